// The line pass over a feature-matrix file; see featmat_lines.h.
#include "tools/kvo/featmat_lines.h"

#include <string>
#include <string_view>

#include "dstruct/featmatrix.h"
#include "dstruct/numtext.h"
#include "platform/ascii.h"
#include "platform/convert.h"
#include "platform/textfile.h"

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

// The number token that begins a property line, read by the text file's
// own rule for numeric input; characters outside ASCII are never part of a
// number.
bool IndexToken(StringView t, int32_t& value) {
  std::string token(t.size(), '\x01');
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i] < 0x80) token[i] = static_cast<char>(t[i]);
  return ParseIntegerToken(token, value);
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
