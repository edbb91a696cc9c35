// Fuzz target for the checks of `kvo base64 -d` and `kvo ascii85 -d`
// (tools/kvo/codec_check.h) in front of the library's decoders.
//
// The first input byte steers the run: bit 0 chooses Base64 or ASCII85,
// and the bits above it seed the sizes of the pieces in which the Base64
// text arrives (as from a pipe). The rest is the text.
//
// Base64: the text is checked and decoded piece by piece as the command
// does (whole groups as they come, the last short group at the end; a last
// group of one character is invalid). Checked against a reference written
// here from the rules: the text is valid exactly when, CR and LF left out,
// it is groups of four alphabet characters, the last of which may be
// padded ("XX==", "XXX=") or short ("XX", "XXX", "XX="); nothing follows a
// padded group. Valid text decodes through the library to the reference's
// RFC 4648 bytes; invalid text gives the bytes of the whole groups before
// the first fault. The split into pieces changes nothing.
//
// ASCII85: CleanASCII85 is checked against a reference decoder written
// here: white space left out, an optional "<~" first, groups of five
// characters "!" ... "u" (a value below 2^32) or "z" for four zero bytes,
// a short last group of k characters standing for the k - 1 bytes of its
// value (which must fit them), and the end of the text or "~>" (anything
// after it is ignored). The library's decoder, given the cleaned text, must
// give the reference's bytes (all of them when valid, the whole groups
// before the fault otherwise) and report no bad character; valid bytes
// encoded again by the library must clean and decode back to themselves.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dstruct/codec.h"
#include "fuzz/support.h"
#include "platform/streams.h"
#include "tools/kvo/codec_check.h"

namespace {

using kvo::TStringStream;

int B64(char c) {
  static const std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const size_t at = kAlphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Decodes one group of 2 to 4 characters, '=' standing for no character.
// Empty when the group is not a valid one: alphabet characters first, then
// '=' (at most two, and not before the third place).
std::optional<std::string> RefGroup(std::string_view g) {
  size_t n = 0;
  while (n < g.size() && g[n] != '=') ++n;
  for (size_t k = 0; k < n; ++k)
    if (B64(g[k]) < 0) return std::nullopt;
  for (size_t k = n; k < g.size(); ++k)
    if (g[k] != '=') return std::nullopt;
  if (n < 2) return std::nullopt;
  uint32_t v = 0;
  for (size_t k = 0; k < 4; ++k) v = v << 6 | static_cast<uint32_t>(k < n ? B64(g[k]) : 0);
  std::string out;
  for (size_t k = 0; k + 1 < n; ++k) out += static_cast<char>(v >> (16 - 8 * k) & 0xFF);
  return out;
}

// The reference: whether the text is valid, and the bytes the command
// must write.
std::pair<bool, std::string> RefBase64(std::string_view text) {
  std::string t;
  for (const char c : text)
    if (c != '\r' && c != '\n') t += c;
  std::string out;
  size_t at = 0;
  for (; at + 4 <= t.size(); at += 4) {
    const std::string_view g = std::string_view(t).substr(at, 4);
    const auto bytes = RefGroup(g);
    if (!bytes) return {false, out};
    out += *bytes;
    if (g.find('=') != std::string_view::npos) return {at + 4 == t.size(), out};
  }
  if (at == t.size()) return {true, out};
  const auto bytes = RefGroup(std::string_view(t).substr(at));
  if (!bytes) return {false, out};
  return {true, out + *bytes};
}

void FuzzBase64(uint8_t steer, std::string_view text) {
  // The command's decoder, fed in pieces of 1 to 16 bytes as the steering
  // byte says.
  kvo::tool::Base64Decoder decoder;
  std::string out;
  bool ok = true;
  uint32_t seed = steer | 1u;
  for (size_t at = 0; ok && at < text.size();) {
    seed = seed * 1103515245u + 12345u;
    const size_t n = std::min<size_t>(text.size() - at, 1 + (seed >> 16) % 16);
    ok = decoder.Feed(text.data() + at, n, out);
    at += n;
  }
  if (ok) ok = decoder.Finish(out);

  const auto [refOk, refOut] = RefBase64(text);
  Check(ok == refOk);
  Check(out == refOut);
}

// Reference ASCII85 decoding: whether the text is valid, and the bytes of
// the groups before the fault (all of them when valid).
std::pair<bool, std::string> RefASCII85(std::string_view text) {
  const auto space = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  };
  size_t i = 0;
  while (i < text.size() && space(text[i])) ++i;
  if (text.substr(i, 2) == "<~") i += 2;
  std::string out, group;
  bool ended = false, ok = true;
  for (; i < text.size() && ok; ++i) {
    const char c = text[i];
    if (space(c)) continue;
    if (c == '~') {
      ended = true;
      ok = text.substr(i, 2) == "~>";
      break;
    }
    if (c == 'z' && group.empty()) {
      out.append(4, '\0');
      continue;
    }
    if (c < '!' || c > 'u') {
      ok = false;
      break;
    }
    group += c;
    if (group.size() == 5) {
      uint64_t v = 0;
      for (const char d : group) v = v * 85 + static_cast<uint64_t>(d - '!');
      if (v > 0xFFFFFFFFu) {
        ok = false;
        break;
      }
      for (int k = 3; k >= 0; --k) out += static_cast<char>(v >> (8 * k) & 0xFF);
      group.clear();
    }
  }
  (void)ended;
  if (!ok) return {false, out};
  if (group.size() == 1) return {false, out};
  if (!group.empty()) {
    uint64_t v = 0;
    for (const char d : group) v = v * 85 + static_cast<uint64_t>(d - '!');
    const size_t bytes = group.size() - 1;
    if (v >> (8 * bytes) != 0) return {false, out};
    for (size_t k = bytes; k-- > 0;) out += static_cast<char>(v >> (8 * k) & 0xFF);
  }
  return {true, out};
}

std::string LibDecodeASCII85(std::string_view text, int32_t& result) {
  TStringStream src(text, kvo::teLatin1), dst(kvo::teLatin1);
  result = kvo::DecodeASCII85(&src, &dst);
  return dst.DataString();
}

void FuzzASCII85(std::string_view text) {
  bool ok = false;
  const std::string clean = kvo::tool::CleanASCII85(std::string(text), ok);
  int32_t result = 0;
  const std::string out = LibDecodeASCII85(clean, result);
  const auto [refOk, refOut] = RefASCII85(text);
  Check(result == 0);
  Check(ok == refOk);
  Check(out == refOut);
  if (!ok) return;
  // The library's own text of the same bytes is valid and decodes back.
  for (const bool lines : {false, true}) {
    TStringStream src(out, kvo::teLatin1), coded(kvo::teLatin1);
    kvo::EncodeASCII85(&src, &coded, lines);
    bool again = false;
    const std::string clean2 = kvo::tool::CleanASCII85(coded.DataString(), again);
    Check(again);
    Check(LibDecodeASCII85(clean2, result) == out && result == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    FuzzASCII85(text);
  } else {
    FuzzBase64(data[0], text);
  }
  return 0;
}
