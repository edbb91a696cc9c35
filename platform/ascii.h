// ASCII case folding: the one place where the library turns 'A' ... 'Z'
// into 'a' ... 'z' and back.
//
// Only the 26 ASCII letters change case here; every other character,
// including the Latin-1 letters 192 ... 255 and everything above 255, is
// left as it is. The rule never consults the locale, so a comparison that
// ignores case gives the same answer on every machine. (Functions that are
// meant to follow the user's locale, such as ChangeCase, use the C library's
// wide-character case mapping instead.)
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/strings.h"

namespace kvo {

// AsciiToLower, AsciiToUpper
//
// c with an ASCII letter turned to lower (upper) case; any other character,
// and every character above 127, comes back unchanged.
//   AsciiToLower(u'Q') == u'q'; AsciiToLower(u'\u00C4') == u'\u00C4'.
// Written as a range test rather than a table lookup so that loops over
// whole strings vectorise (the compiler turns it into one unsigned compare).
constexpr Char AsciiToLower(Char c) {
  return (c >= u'A' && c <= u'Z') ? static_cast<Char>(c + 32) : c;
}
constexpr Char AsciiToUpper(Char c) {
  return (c >= u'a' && c <= u'z') ? static_cast<Char>(c - 32) : c;
}

// AsciiHexDigitValue
//
// The value 0 ... 15 of an ASCII hexadecimal digit ('0' ... '9', 'a' ... 'f'
// in either case), -1 for any other character.
constexpr int AsciiHexDigitValue(Char c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  const Char l = AsciiToLower(c);
  if (l >= u'a' && l <= u'f') return l - u'a' + 10;
  return -1;
}

// AsciiLowerTable
//
// AsciiLowerTable[b] is AsciiToLower(b) for every byte b: the same folding
// for code that works on 8-bit (Latin-1 or UTF-8) bytes, where an indexed
// load is the cheapest form.
inline constexpr std::array<uint8_t, 256> AsciiLowerTable = [] {
  std::array<uint8_t, 256> t{};
  for (unsigned b = 0; b < 256; ++b)
    t[b] = static_cast<uint8_t>(AsciiToLower(static_cast<Char>(b)));
  return t;
}();

// AsciiEqualIgnoreCase
//
// True when a and b have the same length and agree character by character
// after AsciiToLower: AsciiEqualIgnoreCase(u"Am/Pm", u"am/pm") is true,
// AsciiEqualIgnoreCase(u"\u00C4", u"\u00E4") is false (not ASCII).
constexpr bool AsciiEqualIgnoreCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiToLower(a[i]) != AsciiToLower(b[i])) return false;
  }
  return true;
}

// AsciiLowerInPlace, AsciiLowerCase
//
// Every ASCII letter of s turned to lower case and every other character
// kept; the length and all positions stay the same. AsciiLowerInPlace
// changes s itself (for a buffer reused in a loop), AsciiLowerCase returns
// the folded copy.
inline void AsciiLowerInPlace(String& s) {
  for (Char& c : s) c = AsciiToLower(c);
}
inline String AsciiLowerCase(String s) {
  AsciiLowerInPlace(s);
  return s;
}

}  // namespace kvo
