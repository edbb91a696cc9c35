// The line pass over a feature-matrix file; see featmat_lines.h.
#include "tools/kvo/featmat_lines.h"

#include <string_view>

#include "dstruct/featmatrix.h"
#include "dstruct/numtext.h"
#include "platform/ascii.h"
#include "platform/convert.h"

namespace kvo::tool {
namespace {

// The text without leading and trailing blanks (character 32 only, as the
// loader trims).
StringView TrimBlanks(StringView s) {
  size_t a = 0, b = s.size();
  while (a < b && s[a] == u' ') ++a;
  while (b > a && s[b - 1] == u' ') --b;
  return s.substr(a, b - a);
}

// Splits at the first blank: the text before it and the text after it.
// False when there is no blank.
bool SplitAtBlank(StringView s, StringView& head, StringView& tail) {
  const size_t at = s.find(u' ');
  if (at == StringView::npos) return false;
  head = s.substr(0, at);
  tail = s.substr(at + 1);
  return true;
}

// The number token that begins a property line, read as the text file's
// numeric input reads it: an optional sign, then decimal digits within the
// 32-bit range, or "$", "0x" or "0X" and at most 32 bits of hexadecimal
// digits (a two's complement value); at most 255 characters.
bool IndexToken(StringView t, int32_t& value) {
  if (t.size() > 255) return false;
  size_t i = 0;
  bool neg = false;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) neg = t[i++] == u'-';
  bool hex = false;
  if (i < t.size() && t[i] == u'$') {
    hex = true;
    i += 1;
  } else if (i + 1 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  if (i >= t.size()) return false;
  uint64_t v = 0;
  for (; i < t.size(); ++i) {
    const int d =
        hex ? AsciiHexDigitValue(t[i]) : (t[i] >= u'0' && t[i] <= u'9' ? t[i] - u'0' : -1);
    if (d < 0) return false;
    v = v * (hex ? 16 : 10) + static_cast<uint64_t>(d);
    if (v > (hex ? 0xFFFFFFFFull : 2147483648ull)) return false;
  }
  if (hex) {
    const auto u = static_cast<uint32_t>(v);
    value = static_cast<int32_t>(neg ? 0u - u : u);
    return true;
  }
  if (!neg && v > 2147483647ull) return false;
  value = static_cast<int32_t>(neg ? -static_cast<int64_t>(v) : static_cast<int64_t>(v));
  return true;
}

}  // namespace

void FeatMatLineScanner::Feed(const char* p, size_t n) {
  for (size_t i = 0; i < n && state_ != State::kDone; ++i) {
    const char c = p[i];
    if (c == '\n' && prevCR_) {  // the LF of a CR LF
      prevCR_ = false;
      continue;
    }
    prevCR_ = c == '\r';
    if (c == '\r' || c == '\n') {
      EndLine();
    } else {
      bytes_ += c;
    }
  }
}

void FeatMatLineScanner::Finish() {
  if (!bytes_.empty() && state_ != State::kDone) EndLine();
  if (state_ == State::kProperties && damage_ == 0) {
    damage_ = defLine_;
    reason_ = "the definition section ends before its property lines do";
  }
  state_ = State::kDone;
}

void FeatMatLineScanner::EndLine() {
  ++line_;
  std::string_view b = bytes_;
  // A byte-order mark at the very start of the file is no text.
  if (line_ == 1 && b.substr(0, 3) == "\xEF\xBB\xBF") b.remove_prefix(3);
  FromUtf8Into(b, text_);
  bytes_.clear();
  ScanLine(text_);
}

void FeatMatLineScanner::Damage(const std::string& why) {
  damage_ = line_;
  reason_ = why;
  state_ = State::kDone;
}

void FeatMatLineScanner::ScanLine(const String& s) {
  switch (state_) {
    case State::kBetween:
      if (!s.empty() && s[0] == u'#') Header(s);
      break;
    case State::kProperties: Property(s); break;
    case State::kValues:
      // An empty line or the next header ends the whole load.
      if (s.empty() || s[0] == u'#') {
        state_ = State::kDone;
      } else {
        Value(s);
      }
      break;
    case State::kDone: break;
  }
}

void FeatMatLineScanner::Header(const String& s) {
  StringView keyword, rest;
  if (!SplitAtBlank(StringView(s).substr(1), keyword, rest)) return;
  rest = TrimBlanks(rest);
  if (AsciiEqualIgnoreCase(keyword, u"featdef")) {
    found_ = true;
    const String r(rest);
    int32_t pos = 1;
    const int32_t n = ReadIntegerAt(r, pos);
    const int32_t version = ReadIntegerAt(r, pos);
    if (version != 1) return;  // another version: the lines after it are ordinary lines
    if (n < 0) return Damage("a negative feature count");
    nFeats_ = n;
    defLine_ = line_;
    propsLeft_ = 6 * int64_t{n};
    if (propsLeft_ > 0) state_ = State::kProperties;
  } else if (AsciiEqualIgnoreCase(keyword, u"featvals")) {
    found_ = true;
    StringView fText, mText;
    int32_t f = 0, m = 0;
    if (!SplitAtBlank(rest, fText, mText) || !TryStrToInt(String(fText), f) ||
        !TryStrToInt(String(mText), m))
      return Damage("the value header does not hold two counts");
    if (nFeats_ < 0) return Damage("a value section without a definition section before it");
    if (f != nFeats_)
      return Damage("the value header counts " + std::to_string(f) + " features, the definition " +
                    std::to_string(nFeats_));
    if (m < 0) return Damage("a negative object count");
    if (int64_t{f} * m > MaxFeatureMatrixFileCells)
      return Damage("the value header declares more than 16777216 values");
    nObjs_ = m;
    state_ = State::kValues;
  }
}

void FeatMatLineScanner::Property(const String& s) {
  // The feature index is the next number token, which may follow blank
  // lines; the rest of its line holds the key and the value.
  size_t i = 0;
  while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
  if (i == s.size()) return;  // a blank line before the index
  size_t e = i;
  while (e < s.size() && s[e] != u' ' && s[e] != u'\t') ++e;
  int32_t fix = 0;
  if (!IndexToken(StringView(s).substr(i, e - i), fix))
    return Damage("a property line that does not begin with a number");
  if (fix < 1 || fix > nFeats_)
    return Damage("a property line whose feature index lies outside 1 .. " +
                  std::to_string(nFeats_));
  StringView key, value;
  if (SplitAtBlank(TrimBlanks(StringView(s).substr(e)), key, value) &&
      AsciiEqualIgnoreCase(key, u"fplFeatNum")) {
    int32_t num = 0;
    if (!TryStrToInt(String(value), num)) return Damage("a feature number that is not an integer");
  }
  if (--propsLeft_ == 0) state_ = State::kBetween;
}

void FeatMatLineScanner::Value(const String& s) {
  int32_t pos = 1;
  const int32_t fix = ReadIntegerAt(s, pos);
  const int32_t obj = ReadIntegerAt(s, pos);
  if (fix < 1 || fix > nFeats_ || obj < 1 || obj > nObjs_)
    return Damage("a value line whose feature or object index lies outside the counts");
  if (sink_) sink_(line_, fix, obj, TrimBlanks(StringView(s).substr(static_cast<size_t>(pos) - 1)));
}

}  // namespace kvo::tool
