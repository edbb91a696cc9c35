// The checks in front of the library's decoders; see codec_check.h.
#include "tools/kvo/codec_check.h"

#include <cstdint>
#include <string_view>

#include "dstruct/codec.h"
#include "platform/streams.h"

namespace kvo::tool {

int Base64Value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

namespace {

// White space between ASCII85 groups: blank, tab, line ends, form feed,
// vertical tab (in every locale).
bool IsBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The library's decoding of whole Base64 groups.
std::string DecodeGroups(std::string_view text) {
  TStringStream src(text, teLatin1), dst(teLatin1);
  DecodeBase64(&src, &dst);
  return dst.DataString();
}

}  // namespace

bool Base64Checker::Feed(const char* p, size_t n, std::string& valid) {
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (c == '\n' || c == '\r') continue;
    if (ended_) return false;
    if (c == '=') {
      if (pos_ < 2) return false;
      ++pads_;
    } else if (Base64Value(c) < 0 || pads_ > 0) {
      return false;
    }
    valid += static_cast<char>(c);
    pos_ = (pos_ + 1) % 4;
    if (pos_ == 0 && pads_ > 0) ended_ = true;
  }
  return true;
}

std::string CleanASCII85(const std::string& text, bool& ok) {
  std::string out;
  size_t i = 0;
  while (i < text.size() && IsBlank(static_cast<unsigned char>(text[i]))) ++i;
  if (text.compare(i, 2, "<~") == 0) i += 2;
  ok = true;
  size_t groupStart = 0;
  int inGroup = 0;
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (IsBlank(c)) continue;
    if (c == '~') {
      ok = i + 1 < text.size() && text[i + 1] == '>';
      // A lone character at the end cannot hold a byte.
      if (inGroup == 1) ok = false;
      break;
    }
    if (c == 'z' && inGroup == 0) {
      out += 'z';
      groupStart = out.size();
      continue;
    }
    if (c < '!' || c > 'u') {
      ok = false;
      break;
    }
    out += static_cast<char>(c);
    value = value * 85 + (c - '!');
    if (++inGroup == 5) {
      if (value > 0xFFFFFFFFull) {
        ok = false;
        break;
      }
      inGroup = 0;
      value = 0;
      groupStart = out.size();
    }
  }
  if (ok && i == text.size() && inGroup == 1) ok = false;
  if (!ok) out.resize(groupStart);
  // A short last group of k digits stands for k - 1 bytes, so its value
  // must fit in them.
  if (ok && inGroup > 1) {
    if (value >> (8 * (inGroup - 1)) != 0) {
      ok = false;
      out.resize(groupStart);
    }
  }
  return out + "~>";
}

bool Base64Decoder::Feed(const char* p, size_t n, std::string& out) {
  const bool ok = check_.Feed(p, n, valid_);
  // The group in progress waits for more text.
  const size_t whole = valid_.size() - valid_.size() % 4;
  out += DecodeGroups(std::string_view(valid_).substr(0, whole));
  valid_.erase(0, whole);
  return ok;
}

bool Base64Decoder::Finish(std::string& out) {
  if (valid_.size() == 1) return false;
  out += DecodeGroups(valid_);
  valid_.clear();
  return true;
}

}  // namespace kvo::tool
