// Searching streams: tags by name, target lists, line extraction and
// search-and-replace.
#include "streams/streamsearch.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/ascii.h"
#include "platform/exceptions.h"
#include "streams/internal/byte_reader.h"
#include "streams/internal/tag_text.h"

namespace kvo {

namespace {

using internal::StreamByteReader;

uint8_t Lower(uint8_t b) { return AsciiLowerTable[b]; }

// Text as lower-cased bytes; false when a character above 255 can never
// equal a byte.
bool LowerBytes(StringView s, std::string& out) {
  // out is cleared first, but on false it still holds the bytes lowered before the character above
  // 255; every caller here treats false as never matching and does not use that prefix.
  out.clear();
  for (Char c : s) {
    if (c > 255) return false;
    out.push_back(static_cast<char>(Lower(static_cast<uint8_t>(c))));
  }
  return true;
}

// lowTarget must already be lowered; only the bytes of text are folded here. For example, text
// 'a<TR>' and target '<tr>' are compared from offset 1 and match.
bool EndsWithLower(const std::string& text, const std::string& lowTarget) {
  if (lowTarget.size() > text.size()) return false;
  const size_t off = text.size() - lowTarget.size();
  for (size_t i = 0; i < lowTarget.size(); ++i)
    if (Lower(static_cast<uint8_t>(text[off + i])) != static_cast<uint8_t>(lowTarget[i]))
      return false;
  return true;
}

void WriteBytes(TStream* S, std::string_view b) {
  S->WriteBuffer(b.data(), static_cast<int32_t>(b.size()));
}

}  // namespace

bool ScanStreamForXMLTag(TStream* S, StringView TagName, String& Attributes, String& Contents) {
  Attributes.clear();
  Contents.clear();
  std::string want;
  const bool possible = LowerBytes(TagName, want);
  StreamByteReader r(S);
  std::string tag, name;
  String attrs;
  for (;;) {
    if (!internal::ReadTagText(r, tag)) return false;  // the stream ended first
    attrs.clear();
    name.clear();
    internal::SplitTag(tag, attrs, name);
    const bool closing = !name.empty() && name[0] == '/';
    // When TagName has no byte form, no tag matches and the loop runs until ReadTagText reports
    // the stream's end. An empty TagName matches any tag whose name is non-empty and does not
    // start with '/'.
    if (!possible || (want.empty() ? closing || name.empty() : name != want)) continue;
    Attributes = std::move(attrs);
    // CollectContents reads from the same reader, so the contents start right behind the tag's
    // '>'.
    if (internal::WantsContents(tag, name)) {
      std::string body;
      internal::CollectContents(r, name, body);
      Contents = FromLatin1(body);
    }
    // Finish hands back what the reader read ahead, so the stream stands right behind the last
    // byte consumed.
    r.Finish();
    return true;
  }
}

String ReadStreamUntilTagList(TStream* S, const std::vector<String>& TagList, int32_t& TagIndex) {
  TagIndex = -1;
  std::vector<std::string> targets(TagList.size());
  // A target holding a character above 255 is emptied, and empty targets are left out both of
  // lastBytes and of the match loop.
  for (size_t i = 0; i < TagList.size(); ++i)
    if (!LowerBytes(TagList[i], targets[i])) targets[i].clear();  // can never match
  // Which targets end with a given byte: only those are tested after it.
  std::vector<uint8_t> lastBytes(256, 0);
  // Targets are already lowered, so their last byte indexes the table directly, while each stream
  // byte is looked up after Lower.
  for (const std::string& t : targets)
    if (!t.empty()) lastBytes[static_cast<uint8_t>(t.back())] = 1;
  StreamByteReader r(S);
  std::string text;
  uint8_t b = 0;
  // text keeps every byte read, so memory grows with the distance to the match. Testing the
  // targets in list order after each byte makes the earliest end win, and among targets ending at
  // the same byte the lowest index wins.
  while (r.Next(b)) {
    text.push_back(static_cast<char>(b));
    if (!lastBytes[Lower(b)]) continue;
    for (size_t i = 0; i < targets.size(); ++i) {
      if (!targets[i].empty() && EndsWithLower(text, targets[i])) {
        TagIndex = static_cast<int32_t>(i);
        r.Finish();
        return FromLatin1(text);
      }
    }
  }
  r.Finish();
  return FromLatin1(text);
}

int32_t ExtractFromStream(TStream* S, TMemoryStream*& Dest, const TStringList& Keys) {
  if (Dest == nullptr) Dest = new TMemoryStream();
  // This is checked before any read or write, so both streams are left as they were; a Dest
  // created just above can never equal S.
  if (static_cast<TStream*>(Dest) == S) throw EStreamError(u"Cannot extract a stream into itself");
  std::vector<std::string> keys;
  bool any = false;  // an empty key matches every line
  for (int32_t i = 0; i < Keys.Count(); ++i) {
    std::string k;
    // A key with a character above 255 is dropped, so a list holding only such keys copies no
    // line.
    if (!LowerBytes(Keys.Strings(i), k)) continue;
    if (k.empty()) any = true;
    keys.push_back(std::move(k));
  }
  int32_t copied = 0;
  StreamByteReader r(S);
  std::string line, low;
  bool more = true;
  while (more) {
    line.clear();
    more = false;
    // Each block is taken up to and including its first LF; a block without an LF is taken whole
    // and the next one filled, so a line may span blocks.
    while (r.Fill()) {
      const uint8_t* d = r.Data();
      const size_t n = r.Available();
      const void* p = std::memchr(d, '\n', n);
      const size_t take = p ? static_cast<size_t>(static_cast<const uint8_t*>(p) - d) + 1 : n;
      line.append(reinterpret_cast<const char*>(d), take);
      r.Advance(take);
      if (p) {
        more = true;
        break;
      }
    }
    // An empty line here means the stream ended right behind the previous LF (or held nothing), so
    // no extra line is counted.
    if (line.empty()) break;
    size_t body = line.size();
    // Only the body, without the LF and a CR before it, is searched; the line written keeps its
    // end. For example, 'Key x\r\n' is searched as 'key x'.
    if (body > 0 && line[body - 1] == '\n') --body;
    if (body > 0 && line[body - 1] == '\r') --body;
    low.resize(body);
    for (size_t i = 0; i < body; ++i)
      low[i] = static_cast<char>(Lower(static_cast<uint8_t>(line[i])));
    bool hit = any;
    for (size_t i = 0; !hit && i < keys.size(); ++i) hit = low.find(keys[i]) != std::string::npos;
    if (hit) {
      WriteBytes(Dest, line);
      ++copied;
    }
  }
  r.Finish();
  return copied;
}

namespace {

// Expands ReplaceText for one occurrence (Match) as the N-th replacement.
void Expand(std::string& out, StringView Replace, StringView Mark, const std::string& Match,
            int32_t N, TSRUnknownModifierEvent Handler) {
  // Each character is written as its low 8 bits, like the module's other text writers.
  auto put = [&](StringView s) {
    for (Char c : s) out.push_back(static_cast<char>(c));
  };
  size_t i = 0;
  while (i < Replace.size()) {
    // When an opening mark has no closing mark, close is npos and the rest from i is copied as
    // plain text.
    const size_t open = Mark.empty() ? StringView::npos : Replace.find(Mark, i);
    const size_t close = open == StringView::npos ? open : Replace.find(Mark, open + Mark.size());
    if (close == StringView::npos) {
      put(Replace.substr(i));
      return;
    }
    put(Replace.substr(i, open - i));
    // For example, replace '<%upper%>' with mark '%' and match 'Cat': open is 1 and close is 7,
    // and command 'upper' gives '<CAT'; then i becomes 8 and '>' follows as plain text.
    const StringView cmd = Replace.substr(open + Mark.size(), close - open - Mark.size());
    const String low = AsciiLowerCase(String(cmd));
    if (low.empty()) {
      put(Mark);
    } else if (low == u"match" || low == u"upper" || low == u"lower") {
      for (char c : Match) {
        const Char ch = static_cast<uint8_t>(c);
        out.push_back(static_cast<char>(low == u"upper"   ? AsciiToUpper(ch)
                                        : low == u"lower" ? AsciiToLower(ch)
                                                          : ch));
      }
    } else if (low == u"n") {
      out += std::to_string(N);
    } else if (Handler != nullptr) {
      // The handler gets the command as written, not lowered, and Substring starts as the match.
      String sub = FromLatin1(Match);
      Handler(String(cmd), sub);
      put(sub);
    } else {
      put(Replace.substr(open, close + Mark.size() - open));
    }
    i = close + Mark.size();
  }
}

}  // namespace

void SearchAndReplace(TMemoryStream*& InStream, TMemoryStream*& OutStream, StringView SearchText,
                      StringView ReplaceText, bool IgnoreCase, int32_t FirstOccurrence,
                      int32_t MaxReplacements, StringView ModifierMark,
                      TSRUnknownModifierEvent OnUnknownModifier) {
  std::string_view in;
  int64_t inStart = 0;
  if (InStream != nullptr) {
    // The position is clamped to Size, so a position past the end gives an empty input; in views
    // InStream's memory directly.
    inStart = std::min(InStream->Position(), InStream->Size());
    in = std::string_view(reinterpret_cast<const char*>(InStream->Memory()) + inStart,
                          static_cast<size_t>(InStream->Size() - inStart));
  }
  std::string search;
  const bool possible = LowerBytes(SearchText, search) && !search.empty();
  // When case matters, the search text is rebuilt from the characters' low bytes, but possible
  // still comes from the lowered check, so an empty text or one above 255 still disables the
  // search.
  if (!IgnoreCase) {
    search.clear();
    for (Char c : SearchText) search.push_back(static_cast<char>(c));
  }
  std::string lowIn;
  std::string_view hay = in;
  // hay has the same length and offsets as in, so a hit found in the folded copy is taken from in
  // with its own case.
  if (possible && IgnoreCase) {
    lowIn.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i)
      lowIn[i] = static_cast<char>(Lower(static_cast<uint8_t>(in[i])));
    hay = lowIn;
  }
  std::string out;
  out.reserve(in.size());
  size_t done = 0;  // bytes of the input handled
  int32_t number = 0, replaced = 0;
  // number counts every occurrence and replaced only the replaced ones, so occurrences skipped by
  // FirstOccurrence do not use up MaxReplacements. For example, with FirstOccurrence 2 and
  // MaxReplacements 1 over three hits: hit 1 is copied, hit 2 is replaced with N 1, and hit 3 is
  // copied by the final append.
  while (possible && (MaxReplacements <= 0 || replaced < MaxReplacements)) {
    const size_t at = hay.find(search, done);
    if (at == std::string_view::npos) break;
    ++number;
    out.append(in.substr(done, at - done));
    const std::string match(in.substr(at, search.size()));
    if (number < FirstOccurrence) {
      out += match;
    } else {
      ++replaced;
      Expand(out, ReplaceText, ModifierMark, match, replaced, OnUnknownModifier);
    }
    done = at + search.size();
  }
  out.append(in.substr(done));
  if (InStream != nullptr) InStream->Seek(0, soEnd);
  if (OutStream == nullptr) OutStream = new TMemoryStream();
  // out is complete at this point, so cutting the shared stream back to inStart cannot affect the
  // input view, which is no longer read.
  if (OutStream == InStream) {
    OutStream->SetSize(inStart);
    OutStream->SetPosition(inStart);
  }
  WriteBytes(OutStream, out);
}

}  // namespace kvo
