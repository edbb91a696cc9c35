// The number forms and the functions that choose between them.
//
// Texts are built as ASCII in a std::string (most fit its inline buffer)
// and widened to String once at the end.
#include "stringl/format_number.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/exactdecimal.h"
#include "stringl/replace.h"
#include "stringl/trim.h"

namespace kvo {
namespace {

int64_t ClampLength(int64_t n) { return std::min<int64_t>(n, MaxFormatLength); }

String Widen(const std::string& t) { return String(t.begin(), t.end()); }

bool IsValue(const Decomposed& v) { return v.Class == fcZero || v.Class == fcFinite; }

// Zero padding of strff: leading blanks become "0"; a "-" behind them
// moves to the front.
void ZeroPad(std::string& t) {
  size_t i = 0;
  while (i < t.size() && t[i] == ' ') t[i++] = '0';
  if (i > 0 && i < t.size() && t[i] == '-') {
    t[i] = '0';
    t[0] = '-';
  }
}

}  // namespace

String strff(long double x, int32_t w, int32_t d) {
  const int64_t width = ClampLength(w < 0 ? -static_cast<int64_t>(w) : w);
  const Decomposed v = Decompose(x);
  if (!IsValue(v)) return Widen(NonFiniteFormText(v, width));
  std::string t = d >= 0 ? FixedFormText(v, width, d) : ExponentFormText(v, width, d == -2);
  if (w < 0) ZeroPad(t);
  return Widen(t);
}

String strffForcePlus(long double x, int32_t w, int32_t d) {
  String t = strff(x, w, d);
  // A negative value keeps its text, also when it rounds to zero ("0.00").
  if (x < 0 || t.empty()) return t;
  size_t i = 0;
  while (i + 1 < t.size() && t[i] == u' ') ++i;
  // "NaN" has no sign to show; a "+" would suggest one.
  if (t[i] == u'N') return t;
  if (i > 0) {
    t[i - 1] = u'+';
  } else if (t[0] == u'0' && t.size() > 1 && t[1] != u'.') {
    t[0] = u'+';
  } else {
    t.insert(t.begin(), u'+');
  }
  return t;
}

String FormatData(double x, int32_t w, int32_t d) {
  // (10^9 - 1) / 10^d and 10^-d as the nearest doubles.
  static constexpr double kUpper[9] = {999999999.0, 99999999.9, 9999999.99, 999999.999, 99999.9999,
                                       9999.99999,  999.999999, 99.9999999, 9.99999999};
  static constexpr double kLower[9] = {1.0, 0.1, 0.01, 0.001, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8};
  const Decomposed v = Decompose(x);
  const double a = std::fabs(x);
  if (d >= 0 && d <= 8 && a <= kUpper[d] && (a >= kLower[d] || x == 0))
    return Widen(FixedFormText(v, w, d));
  return Widen(ExponentFormText(v, static_cast<int64_t>(w) + 6, true));
}

String SigDigStr(double x, int32_t w, int32_t n) {
  // n below 1 follows the same steps (0.7 with n = 0 is fixed with no
  // decimals, "1"); only a zero would ask for a negative number of
  // decimals, and gets none.
  const int64_t digits = std::min<int64_t>(n, MaxFormatLength);
  const Decomposed v = Decompose(x);
  if (v.Class == fcZero) return Widen(FixedFormText(v, w, std::max<int64_t>(digits - 1, 0)));
  const int64_t m = std::max<int64_t>(w, digits + 6);
  if (!IsValue(v)) return Widen(NonFiniteFormText(v, m));
  const int64_t e = static_cast<int64_t>(DecimalExponent(v)) + 1;
  if (digits < e) {
    return Widen(e >= w ? ExponentFormText(v, m, true) : FixedFormText(v, w, 0));
  }
  if (e < digits - w + 3) return Widen(ExponentFormText(v, m, true));
  return Widen(FixedFormText(v, w, digits - e));
}

String SigDigStr(double x, int32_t w, int32_t n, bool trim) {
  String t = SigDigStr(x, w, n);
  return trim ? StripLTBlanks(t) : t;
}

String AutoFormatData(double x, int32_t n) {
  n = std::clamp<int32_t>(n, 2, 16);
  const Decomposed v = Decompose(x);
  if (v.Class == fcZero) return strff(x, 1, n - 1);
  // The choice is made on the double log10 |x|, rounding included: values
  // just below a power of ten whose logarithm rounds up to it (999.9999999999999)
  // take the exponent form. NaN and infinities fail both tests.
  const double g = std::log10(std::fabs(x));
  if (n - 1 > g && g > -1) {
    return Widen(FixedFormText(v, 1, n - 1 - static_cast<int64_t>(std::trunc(g))));
  }
  return StripLTBlanks(Widen(ExponentFormText(v, n + 6, true)));
}

String AutoFormatData(double x, int32_t n, bool decimalComma) {
  String t = AutoFormatData(x, n);
  return decimalComma ? ReplaceCharInString(t, u'.', u',') : t;
}

}  // namespace kvo
