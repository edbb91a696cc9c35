// Colours as hexadecimal text.
#include "kvocolors/hextext.h"

#include <cstdint>

#include "platform/ascii.h"

namespace kvo {

String ColorToHexStr(TColor Color) { return ColorToHexStr(Color, 8); }

// Digits are clamped to 1 .. 8 and filled with upper-case nibbles from the right, so short results
// keep the low-order digits.
String ColorToHexStr(TColor Color, int32_t Digits) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  if (Digits > 8) Digits = 8;
  if (Digits < 1) Digits = 1;
  String s(static_cast<size_t>(Digits), u'0');
  uint32_t v = static_cast<uint32_t>(Color);
  for (int32_t i = Digits - 1; i >= 0; --i) {
    s[static_cast<size_t>(i)] = kHex[v & 15u];
    v >>= 4;
  }
  return s;
}

// Spaces are trimmed and one optional '$' is skipped. Digits are then read until
// AsciiHexDigitValue gives a negative value, so "1F zz" gives 0x1F and blank text gives 0.
TColor HexStrToColor(StringView HexStr) {
  size_t lo = 0, hi = HexStr.size();
  while (lo < hi && HexStr[lo] == u' ') ++lo;
  while (hi > lo && HexStr[hi - 1] == u' ') --hi;
  if (lo == hi) return 0;
  size_t i = lo;
  if (HexStr[i] == u'$') ++i;
  while (i < hi && HexStr[i] == u' ') ++i;
  uint32_t value = 0;
  for (; i < hi; ++i) {
    const int digit = AsciiHexDigitValue(HexStr[i]);
    if (digit < 0) break;
    // Each shift discards the highest nibble, so only the last eight digits survive.
    value = (value << 4) | static_cast<uint32_t>(digit);
  }
  return static_cast<TColor>(value);
}

}  // namespace kvo
