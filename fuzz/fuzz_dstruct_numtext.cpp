// Fuzz target for the number texts of dstruct/numtext.h.
//
// Input: byte 0 chooses the decimal-point mode (bits 0-2: 0 .. 3 as named,
// 4 .. 7 stand for modes outside the four, which act as "."), bit 3 whether
// an exponent is allowed; byte 1 is the start position of the scan minus 2
// (so -2 .. 253); the rest is the text, one character per byte (Latin-1).
//
// Checked against references written here from the header's description:
// - IsIntegerLiteral against a plain character test;
// - IsNumberPrefix against a recursive-descent reader of the grammar
//   blanks, [sign], mantissa, [E [sign] digits], where only a well-formed
//   start decides and an exponent value above MaxNumberExponent fails;
// - ScanNumberPrefix: where it leaves Pos, and its value against strtod of
//   the text it consumed (blanks dropped, the point made ".", exponent
//   digits beyond the limit left out), clamped to +/-1.7e308;
// - ReadIntegerAt against strtoll of the same digits, held to 32 bits.
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dstruct/numtext.h"
#include "fuzz/support.h"
#include "univconst/univconst.h"

namespace {

using kvo::Char;
using kvo::String;

bool Digit(Char c) { return c >= u'0' && c <= u'9'; }
bool Sign(Char c) { return c == u'+' || c == u'-'; }
bool ExpLetter(Char c) { return c == u'e' || c == u'E'; }

bool RefIntegerLiteral(const String& s) {
  if (s.empty()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const bool lead = i == 0 && s.size() > 1 && Sign(s[i]);
    if (!Digit(s[i]) && !lead) return false;
  }
  return true;
}

// The reader of the number grammar. Each part returns how the text ends:
// kMore (go on with the next part), kPass or kFail.
enum Outcome { kMore, kPass, kFail };

struct NumberReader {
  const String& s;
  int mode;
  bool exponentAllowed;
  size_t i = 0;
  // Exponent digits dropped by the scanner instead of failing.
  bool skipBigExponent = false;
  std::string consumed;  // the scanned number in ASCII, for strtod

  bool AtEnd() const { return i >= s.size(); }
  bool Point(Char c) const {
    if (mode == 2) return c == u',';
    if (mode == 3) return c == u'.' || c == u',';
    return c == u'.';
  }
  // Whether the character ends the number with a pass: anything that is
  // not a digit, a point or an exponent letter (blanks and signs included).
  bool Ends(Char c) const { return !Digit(c) && !Point(c) && !ExpLetter(c); }

  Outcome Start() {
    while (!AtEnd() && s[i] == u' ') ++i;
    if (AtEnd()) return kFail;
    if (Sign(s[i])) {
      consumed += static_cast<char>(s[i++]);
      if (AtEnd() || !(Digit(s[i]) || Point(s[i]))) return kFail;
    }
    if (!(Digit(s[i]) || Point(s[i]))) return kFail;
    return Mantissa();
  }

  Outcome Mantissa() {
    while (!AtEnd() && Digit(s[i])) consumed += static_cast<char>(s[i++]);
    if (!AtEnd() && Point(s[i])) {
      consumed += '.';
      ++i;
      while (!AtEnd() && Digit(s[i])) consumed += static_cast<char>(s[i++]);
      if (!AtEnd() && Point(s[i])) return kFail;  // a second point
    }
    if (AtEnd() || Ends(s[i])) return kPass;
    // An exponent letter.
    if (!exponentAllowed) return kPass;
    consumed += 'E';
    ++i;
    return Exponent();
  }

  Outcome Exponent() {
    if (AtEnd()) return kPass;
    const Char c = s[i];
    if (Point(c) || c == u' ' || ExpLetter(c)) return kFail;
    if (Sign(c)) {
      consumed += static_cast<char>(c);
      ++i;
      if (AtEnd()) return kPass;
      if (!Digit(s[i]))
        return Point(s[i]) || s[i] == u' ' || Sign(s[i]) || ExpLetter(s[i]) ? kFail : kPass;
    } else if (!Digit(c)) {
      return kPass;
    }
    int32_t value = 0;
    for (; !AtEnd() && Digit(s[i]); ++i) {
      const int32_t next = value * 10 + (s[i] - u'0');
      if (next > kvo::MaxNumberExponent) {
        if (!skipBigExponent) return kFail;
        continue;
      }
      value = next;
      consumed += static_cast<char>(s[i]);
    }
    return kPass;
  }
};

int32_t RefReadInteger(const String& s, int32_t& pos) {
  if (pos < 1) pos = 1;
  if (static_cast<size_t>(pos) > s.size()) return 0;
  size_t i = static_cast<size_t>(pos) - 1;
  while (i + 1 < s.size() && s[i] == u' ') ++i;
  std::string text;
  if (Sign(s[i])) text += static_cast<char>(s[i++]);
  size_t digits = 0;
  for (; i < s.size() && Digit(s[i]); ++i, ++digits) text += static_cast<char>(s[i]);
  pos = static_cast<int32_t>(i + 1);
  if (digits == 0) return 0;
  const long long v = std::strtoll(text.c_str(), nullptr, 10);  // saturates
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int rawMode = data[0] & 7;
  const int32_t mode = rawMode < 4 ? rawMode : 4 + rawMode * 3;  // 4 .. 7 -> 16 .. 25
  const int refMode = rawMode < 4 ? (rawMode == 0 ? 1 : rawMode) : 1;
  const bool exponent = (data[0] & 8) != 0;
  const int32_t start = static_cast<int32_t>(data[1]) - 2;
  const String s = DecodeInput(data + 2, size - 2, false);

  Check(kvo::IsIntegerLiteral(s) == RefIntegerLiteral(s));

  NumberReader test{s, refMode, exponent, 0, false, {}};
  Check(kvo::IsNumberPrefix(s, mode, exponent) == (test.Start() == kPass));

  // The scanner from the start position.
  const int32_t from = start < 1 ? 1 : start;
  int32_t pos = start;
  const double got = kvo::ScanNumberPrefix(s, pos, mode, exponent);
  if (static_cast<size_t>(from) > s.size()) {
    Check(got == 0 && pos == from);
  } else {
    const String rest = s.substr(static_cast<size_t>(from) - 1);
    NumberReader scan{rest, refMode, exponent, 0, false, {}};
    scan.skipBigExponent = true;
    const Outcome o = scan.Start();
    Check(pos == from + static_cast<int32_t>(scan.i));
    if (o == kFail) {
      Check(got == 0);
    } else {
      double want = std::strtod(scan.consumed.c_str(), nullptr);
      const double limit = static_cast<double>(kvo::uc_MaxDouble);
      if (want > limit) want = limit;
      if (want < -limit) want = -limit;
      Check(got == want);
    }
  }

  int32_t ipos = start, rpos = start;
  Check(kvo::ReadIntegerAt(s, ipos) == RefReadInteger(s, rpos));
  Check(ipos == rpos);
  return 0;
}
