// SearchAndReplace on arbitrary bytes against a simple model: the input
// splits into a header (flags, counts, search text, replacement, mark) and
// the text; the model finds occurrences by comparing byte by byte and
// expands modifiers with plain string operations.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/support.h"
#include "platform/streams.h"
#include "streams/streamsearch.h"

namespace {

using kvo::String;

// Case mapping covers only ASCII letters, so bytes above 127 compare and convert unchanged.
char Low(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
char Up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
std::string Lower(std::string s) {
  for (char& c : s) c = Low(c);
  return s;
}

// Wraps the command in angle brackets; ModelExpand's handler branch predicts exactly this text.
void Handler(const String& Command, String& Substring) { Substring = u"<" + Command + u">"; }

// Copies rep, replacing each text between a pair of marks by its command, compared
// case-insensitively; e.g. mark "%", rep "a%N%b", n 2 gives "a2b".
std::string ModelExpand(const std::string& rep, const std::string& mark, const std::string& match,
                        int n, bool handler) {
  std::string out;
  size_t i = 0;
  while (i < rep.size()) {
    size_t open = mark.empty() ? std::string::npos : rep.find(mark, i);
    size_t close = open == std::string::npos ? open : rep.find(mark, open + mark.size());
    // An empty mark or an unpaired opening mark leaves the rest of rep as plain text.
    if (close == std::string::npos) return out + rep.substr(i);
    out += rep.substr(i, open - i);
    const std::string cmd = rep.substr(open + mark.size(), close - open - mark.size());
    const std::string low = Lower(cmd);
    // Two adjacent marks stand for one literal mark.
    if (low.empty()) out += mark;
    else if (low == "match") out += match;
    else if (low == "upper")
      for (char c : match) out += Up(c);
    else if (low == "lower")
      for (char c : match) out += Low(c);
    else if (low == "n") out += std::to_string(n);
    else if (handler) out += "<" + cmd + ">";
    else out += mark + cmd + mark;
    i = close + mark.size();
  }
  return out;
}

// Occurrences are numbered from 1 and never overlap; those numbered below first are kept, and max
// 0 means no limit. E.g. "aaa", search "a", first 2, max 1: the first is kept, the second replaced
// with n 1, the third copied.
std::string Model(const std::string& in, const std::string& search, const std::string& rep, bool ic,
                  int first, int max, const std::string& mark, bool handler) {
  if (search.empty()) return in;
  std::string out;
  size_t i = 0;
  int number = 0, replaced = 0;
  while (i < in.size()) {
    // Once max replacements are done, no further match is tried, so the rest is copied.
    bool hit = (max <= 0 || replaced < max) && i + search.size() <= in.size();
    for (size_t k = 0; hit && k < search.size(); ++k)
      hit = ic ? Low(in[i + k]) == Low(search[k]) : in[i + k] == search[k];
    if (!hit) {
      out += in[i++];
      continue;
    }
    ++number;
    const std::string match = in.substr(i, search.size());
    if (number < first) {
      out += match;
    } else {
      out += ModelExpand(rep, mark, match, ++replaced, handler);
    }
    i += search.size();
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  const bool ic = data[0] & 1, handler = data[0] & 2;
  const int first = data[1] % 5, max = data[2] % 4;
  // The search text is at most 4 bytes, the replacement 11, the mark 2.
  const size_t ls = data[3] % 5, lr = data[4] % 12, lm = data[5] % 3;
  size_t at = 6;
  if (size < at + ls + lr + lm) return 0;
  auto take = [&](size_t n) {
    std::string s(reinterpret_cast<const char*>(data + at), n);
    at += n;
    return s;
  };
  const std::string search = take(ls), rep = take(lr), mark = take(lm);
  // Everything after the header is the text.
  const std::string text = take(size - at);
  kvo::TMemoryStream in;
  in.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
  in.SetPosition(0);
  kvo::TMemoryStream* pin = &in;
  kvo::TMemoryStream* out = nullptr;
  // out starts null and is read afterwards, so the call must leave it pointing at a stream, which
  // owned then frees.
  kvo::SearchAndReplace(pin, out, kvo::FromLatin1(search), kvo::FromLatin1(rep), ic, first, max,
                        kvo::FromLatin1(mark), handler ? Handler : nullptr);
  std::unique_ptr<kvo::TMemoryStream> owned(out);
  const std::string got(reinterpret_cast<const char*>(out->Memory()),
                        static_cast<size_t>(out->Size()));
  // Latin-1 conversion maps each byte to one character, so the byte model applies.
  Check(got == Model(text, search, rep, ic, first, max, mark, handler));
  // Both streams must be left at their end.
  Check(in.Position() == in.Size() && out->Position() == out->Size());
  return 0;
}
