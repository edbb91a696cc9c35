// The integer and floating-point scanners over byte streams.
#include "streams/numscan.h"

#include <string>
#include <string_view>

#include "platform/convert.h"
#include "streams/internal/byte_reader.h"
#include "univconst/univconst.h"

namespace kvo {

using internal::StreamByteReader;

int32_t ScanStreamDecimal(TStream* S) {
  StreamByteReader r(S);
  uint8_t c = ' ';
  // Each step reads one byte; `got` tells whether the last read delivered
  // one, `c` keeps the last byte delivered (a blank before the first).
  bool got = true;
  auto next = [&] {
    uint8_t b;
    got = r.Next(b);
    if (got) c = b;
  };
  do next();
  while (got && (c == ' ' || c == 10 || c == 13));
  bool negative = false;
  if (got && c == '-') {
    negative = true;
    next();
  } else if (got && c == '+') {
    next();
  }
  // Unsigned arithmetic wraps modulo 2^32 by definition.
  uint32_t v = 0;
  while (got && c >= '0' && c <= '9') {
    v = v * 10u + static_cast<uint32_t>(c - '0');
    next();
  }
  r.Finish();
  if (negative) v = 0u - v;
  return static_cast<int32_t>(v);
}

namespace {

// Character classes of the floating-point scanner, in their order of
// precedence.
enum Cls : uint8_t { kSep, kSign, kDigit, kBlank, kE, kOther };

// States: 1 start (skipping blanks), 2 sign read, 3 integer digits,
// 4 separator read, 5 fraction digits, 6 exponent letter read, 7 exponent
// sign read, 8 exponent digits, 9 complete; 0 is the error state. kE6
// stands for 6 when an exponent is allowed and 9 otherwise.
constexpr uint8_t kErr = 0, kDone = 9, kE6 = 10;
constexpr uint8_t kNext[9][6] = {
    //  sep  sign digit blank   E   other
    {kErr, kErr, kErr, kErr, kErr, kErr},  // (no state 0 row is used)
    {4, 2, 3, 1, kErr, kErr},              // 1
    {4, kErr, 3, kErr, kErr, kErr},        // 2
    {4, 9, 3, 9, kE6, 9},                  // 3
    {kErr, 9, 5, 9, kE6, 9},               // 4
    {kErr, 9, 5, 9, kE6, 9},               // 5
    {kErr, 7, 8, kErr, kErr, kErr},        // 6
    {kErr, kErr, 8, kErr, kErr, kErr},     // 7
    {9, 9, 8, 9, 9, 9},                    // 8
};

// Exponent digits beyond this value are consumed but not kept, so that the
// number text stays within what any double conversion handles at once.
constexpr int32_t kMaxExponent = 4200;

// The number text: inline for any ordinary number, on the heap only for an
// absurdly long one (thousands of digits), so that a scan allocates nothing.
class NumberText {
 public:
  void Push(char c) {
    if (FLen < sizeof FSmall) {
      FSmall[FLen++] = c;
      return;
    }
    if (FBig.empty()) FBig.assign(FSmall, FLen);
    FBig.push_back(c);
    ++FLen;
  }
  std::string_view View() const {
    return FBig.empty() ? std::string_view(FSmall, FLen) : std::string_view(FBig);
  }
  // A copy with the mantissa completed where it has no digit before the
  // exponent or ends with the point: "." -> ".0", "5." -> "5.0",
  // ".E3" -> "0.E3", "-.E3" -> "-0.E3".
  std::string Completed(bool mantissaDigit) const {
    std::string t(View());
    if (!mantissaDigit) {
      const size_t at = !t.empty() && (t[0] == '+' || t[0] == '-') ? 1 : 0;
      t.insert(at, 1, '0');
    }
    if (!t.empty() && t.back() == '.') t.push_back('0');
    return t;
  }

 private:
  char FSmall[96];
  size_t FLen = 0;
  std::string FBig;
};

}  // namespace

double ScanStreamFPNum(TStream* S, bool AllowExp, int32_t DecPChar) {
  const bool pointSep = DecPChar == 1 || DecPChar == 3;
  const bool commaSep = DecPChar == 2 || DecPChar == 3;
  StreamByteReader r(S);
  NumberText text;
  uint8_t state = 1;
  int32_t exponent = 0;  // exact value of the exponent digits while <= kMaxExponent
  bool mantissaDigit = false;
  do {
    uint8_t c = 0;
    Cls cls = kOther;
    if (r.Next(c)) {
      if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
      if ((c == '.' && pointSep) || (c == ',' && commaSep)) cls = kSep;
      else if (c == '+' || c == '-') cls = kSign;
      else if (c >= '0' && c <= '9') cls = kDigit;
      else if (c == 9 || c == 10 || c == 13 || c == 32) cls = kBlank;
      else if (c == 'E') cls = kE;
    }
    uint8_t next = kNext[state][cls];
    if (next == kE6) next = AllowExp ? 6 : kDone;
    if (next == 8) {
      const int32_t d = c - '0';
      // Once above the limit the exponent only grows, so it need not be
      // followed any further (and cannot overflow).
      if (state != 8) exponent = d;
      else if (exponent <= kMaxExponent) exponent = exponent * 10 + d;
    } else if (next == 3 || next == 5) {
      mantissaDigit = true;
    }
    if (next >= 1 && next <= 8) {
      if (c == ',') c = '.';
      if (c > 32 && exponent <= kMaxExponent) text.Push(static_cast<char>(c));
    }
    state = next;
  } while (state >= 1 && state <= 8);
  r.Finish();
  if (state != kDone) return 0.0;

  // Only a mantissa without digits or ending with the point needs a
  // completed copy; any other text converts as it stands.
  std::string completed;
  std::string_view t = text.View();
  if (!mantissaDigit || t.back() == '.') {
    completed = text.Completed(mantissaDigit);
    t = completed;
  }
  const DecimalScan d = ScanDecimal(t);
  // The text always has the scanner's number shape, so this cannot fail;
  // should it, the result is that of a text that is no number.
  if (!d.Ok || d.End != t.size()) return 0.0;
  const long double v = d.Value;  // correctly rounded: +/-inf beyond the range
  if (v > uc_MaxDouble) return static_cast<double>(uc_MaxDouble);
  if (v < -uc_MaxDouble) return static_cast<double>(-uc_MaxDouble);
  return d.Value;
}

}  // namespace kvo
