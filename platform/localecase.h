// Letter case by the user's locale: the C library's current locale
// (towupper/towlower), for the operations whose rule is "by the user's
// locale" rather than ASCII only (platform/ascii.h). A mapping whose result
// lies beyond the 16-bit range of a UTF-16 code unit keeps the character
// unchanged, so lengths and positions never change. In the "C" locale only
// ASCII letters change.
#pragma once

#include "platform/export.h"
#include "platform/strings.h"

namespace kvo {

// LocaleUpper, LocaleLower: one character in upper or lower case.
KVO_API Char LocaleUpper(Char c);
KVO_API Char LocaleLower(Char c);

// LocaleFold: the case-folded form used to compare without regard to case,
// LocaleLower(LocaleUpper(c)), so that characters with several lower-case
// forms of one upper-case letter compare equal.
KVO_API Char LocaleFold(Char c);

// LocaleLowerInPlace: every character of s by LocaleLower.
KVO_API void LocaleLowerInPlace(String& s);

}  // namespace kvo
