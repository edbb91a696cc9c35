// The integer and floating-point scanners over byte streams.
#include "streams/numscan.h"

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/convert.h"
#include "streams/internal/byte_reader.h"
#include "univconst/univconst.h"

namespace kvo {

using internal::StreamByteReader;

// A number rarely needs more bytes than this; the reader reads blocks of
// this size first, doubling them only for a longer number.
constexpr size_t kFirstBlock = 32;

int32_t ScanStreamDecimal(TStream* S) {
  StreamByteReader r(S, kFirstBlock);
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
enum Cls : uint8_t { kSep, kSign, kDigit, kBlank, kE, kOther, kClassCount };

// States: 1 start (skipping blanks), 2 sign read, 3 integer digits,
// 4 separator read, 5 fraction digits, 6 exponent letter read, 7 exponent
// sign read, 8 exponent digits, 9 complete; 0 is the error state. kE6
// stands for 6 when an exponent is allowed and 9 otherwise.
constexpr uint8_t kErr = 0, kDone = 9, kE6 = 10, kStates = 10;
constexpr uint8_t kTransitions[kStates][kClassCount] = {
    //  sep  sign digit blank   E   other
    {kErr, kErr, kErr, kErr, kErr, kErr},  // error (never left)
    {4, 2, 3, 1, kErr, kErr},  // 1
    {4, kErr, 3, kErr, kErr, kErr},  // 2
    {4, 9, 3, 9, kE6, 9},  // 3
    {kErr, 9, 5, 9, kE6, 9},  // 4
    {kErr, 9, 5, 9, kE6, 9},  // 5
    {kErr, 7, 8, kErr, kErr, kErr},  // 6
    {kErr, kErr, 8, kErr, kErr, kErr},  // 7
    {9, 9, 8, 9, 9, 9},  // 8
    {9, 9, 9, 9, 9, 9},  // complete (never left)
};

// The scanner walks lookup tables rather than a chain of comparisons: the
// classes of a number's bytes follow no pattern a branch predictor could
// learn, and a table costs the same for every byte.
struct Tables {
  // Class of each byte for DecPChar 0 (no separator), 1 ".", 2 ",", 3 both;
  // a-z count as A-Z.
  uint8_t cls[4][256];
  // Next state by [AllowExp][state][class], kE6 resolved.
  uint8_t next[2][kStates][kClassCount];
  // The character a byte adds to the number text: an accepted comma counts
  // as a point; a lower-case e is kept as E.
  char stored[256];
};

constexpr Tables MakeTables() {
  Tables t{};
  for (int sep = 0; sep < 4; ++sep) {
    for (int b = 0; b < 256; ++b) {
      const int c = b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b;
      uint8_t k = kOther;
      if ((c == '.' && (sep == 1 || sep == 3)) || (c == ',' && (sep == 2 || sep == 3))) k = kSep;
      else if (c == '+' || c == '-') k = kSign;
      else if (c >= '0' && c <= '9') k = kDigit;
      else if (c == 9 || c == 10 || c == 13 || c == 32) k = kBlank;
      else if (c == 'E') k = kE;
      t.cls[sep][b] = k;
      t.stored[b] = static_cast<char>(c == ',' ? '.' : c);
    }
  }
  for (int exp = 0; exp < 2; ++exp)
    for (int s = 0; s < kStates; ++s)
      for (int k = 0; k < kClassCount; ++k) {
        const uint8_t n = kTransitions[s][k];
        t.next[exp][s][k] = n == kE6 ? (exp ? 6 : kDone) : n;
      }
  return t;
}
constexpr Tables kTables = MakeTables();

constexpr bool InNumber(uint8_t state) { return state >= 1 && state <= 8; }

// Exponent digits beyond this value are consumed but not kept, so that the
// number text stays within what any double conversion handles at once.
constexpr int32_t kMaxExponent = 4200;

// The number text: inline for any ordinary number, on the heap only for an
// absurdly long one (hundreds of digits), so that a scan allocates nothing.
class NumberText {
 public:
  NumberText() = default;
  NumberText(const NumberText&) = delete;
  NumberText& operator=(const NumberText&) = delete;

  // Appends c when keep is true; written without a branch on keep because
  // whether a byte is kept is as unpredictable as its class.
  void PushIf(char c, bool keep) {
    if (FLen == FCap) Grow();
    FBuf[FLen] = c;
    FLen += keep ? 1 : 0;
  }
  // Appends n bytes that are all kept.
  void Append(const uint8_t* p, size_t n) {
    while (FCap - FLen < n) Grow();
    std::memcpy(FBuf + FLen, p, n);
    FLen += n;
  }
  std::string_view View() const { return {FBuf, FLen}; }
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
  void Grow() {
    const bool inline_ = FBuf == FSmall;
    FBig.resize(2 * FCap);
    if (inline_) std::memcpy(FBig.data(), FSmall, FLen);
    FBuf = FBig.data();
    FCap = FBig.size();
  }

  char FSmall[96];
  char* FBuf = FSmall;
  size_t FCap = sizeof FSmall;
  size_t FLen = 0;
  std::string FBig;
};

}  // namespace

double ScanStreamFPNum(TStream* S, bool AllowExp, int32_t DecPChar) {
  const uint8_t* const cls = kTables.cls[DecPChar >= 1 && DecPChar <= 3 ? DecPChar : 0];
  const auto& next = kTables.next[AllowExp ? 1 : 0];
  StreamByteReader r(S, kFirstBlock);
  NumberText text;
  uint8_t state = 1;
  int32_t exponent = 0;  // exact value of the exponent digits while <= kMaxExponent
  bool mantissaDigit = false;
  do {
    uint8_t c = 0;  // the end of the stream counts as other, and is never kept
    const uint8_t n = r.Next(c) ? next[state][cls[c]] : next[state][kOther];
    if (n == 8) {
      const int32_t d = c - '0';
      // Once above the limit the exponent only grows, so it need not be
      // followed any further (and cannot overflow).
      if (state != 8) exponent = d;
      else if (exponent <= kMaxExponent) exponent = exponent * 10 + d;
    }
    text.PushIf(kTables.stored[c], InNumber(n) && c > 32 && exponent <= kMaxExponent);
    state = n;
    if (n == 3 || n == 5) {
      // In the mantissa digits every further digit keeps the state and is
      // kept: take the buffered run of them at once.
      mantissaDigit = true;
      const uint8_t* p = r.Data();
      const size_t avail = r.Available();
      size_t k = 0;
      while (k < avail && static_cast<uint8_t>(p[k] - '0') < 10) ++k;
      text.Append(p, k);
      r.Advance(k);
    }
  } while (InNumber(state));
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
  // The text is known to be a number: from_chars converts it (correctly
  // rounded) without checking its shape again; it takes no "+". Only a
  // value beyond the double range, which from_chars does not deliver, goes
  // through ScanDecimal, which tells an overflow (+/-inf) from an underflow
  // (+/-0).
  double value = 0;
  const std::string_view u = t[0] == '+' ? t.substr(1) : t;
  const auto res = std::from_chars(u.data(), u.data() + u.size(), value);
  if (res.ec != std::errc() || res.ptr != u.data() + u.size()) {
    const DecimalScan d = ScanDecimal(t);
    // The text always has the scanner's number shape, so this cannot
    // fail; should it, the result is that of a text that is no number.
    if (!d.Ok || d.End != t.size()) return 0.0;
    value = d.Value;
  }
  // value is the correctly rounded double of the text. Comparing it with
  // the double nearest uc_MaxDouble clamps exactly as comparing the exact
  // value with uc_MaxDouble would: both give that double.
  constexpr double kMax = static_cast<double>(uc_MaxDouble);
  if (value > kMax) return kMax;
  if (value < -kMax) return -kMax;
  return value;
}

}  // namespace kvo
