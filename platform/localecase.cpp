/*
 * Maps single UTF-16 code units through the C library's wide-character case functions, whose
 * results follow the LC_CTYPE category of the current C locale.
 */
#include "platform/localecase.h"

#include <cwctype>

namespace kvo {

Char LocaleUpper(Char c) {
  const wint_t u = std::towupper(static_cast<wint_t>(c));
  return u > 0xFFFF ? c : static_cast<Char>(u);
}

Char LocaleLower(Char c) {
  const wint_t l = std::towlower(static_cast<wint_t>(c));
  return l > 0xFFFF ? c : static_cast<Char>(l);
}

Char LocaleFold(Char c) { return LocaleLower(LocaleUpper(c)); }

void LocaleLowerInPlace(String& s) {
  for (Char& c : s) c = LocaleLower(c);
}

}  // namespace kvo
