// System folders, the environment, and pronounceable passwords.
//
// The temporary folder is GetTempDir of platform/os.h (included here): the
// folder for temporary files with a trailing "/", TMPDIR when it names an
// existing folder, otherwise "/tmp/".
#pragma once

#include <cstdint>

#include "platform/export.h"
#include "platform/os.h"
#include "platform/strings.h"

namespace kvo {

// GetSystemDir
//
// The folder of the system's shared libraries, "/usr/lib/", with a trailing
// "/"; empty when it does not exist. This system has no single folder of
// system files; the shared libraries that every program loads are the
// closest to one.
KVO_API String GetSystemDir();

// GetWindowsDir
//
// The folder of the system's own settings, "/etc/", with a trailing "/";
// empty when it does not exist. The operating system's files are spread
// over several folders; its configuration folder is the one that belongs to
// the system as a whole.
KVO_API String GetWindowsDir();

// GetEnviroVar
//
// The value of environment variable Name, or an empty string when it is not
// set. Unlike GetEnvironmentVariable, the name compares without regard to
// letter case (case folded as EqualAnsiStrings does, by the C library's
// current locale; in the "C" locale the ASCII letters): an entry matches
// when it begins with Name so compared, followed by "=". When several
// entries match (say "Path" and "PATH"), the last in the environment's
// order wins. An empty Name matches only an entry that begins with "=".
KVO_API String GetEnviroVar(const String& Name);

// Password alphabets.
inline constexpr StringView PasswordVowels = u"aeiouy";
inline constexpr StringView PasswordConsonants = u"bcdfghjklmnpqrstvwxz";
inline constexpr StringView PasswordSpecialChars = u"_!$%#=";

// InventPassword
//
// A pronounceable password of Len characters, Len clamped to 4 ... 14:
// letters alternating consonant and vowel (an odd length starts with a
// vowel) with two digits (00 ... 99) inserted before the seventh letter, or
// appended when there are fewer than seven letters.
//   a length of 9 gives vowel, consonant, vowel, consonant, vowel,
//   consonant, digit, digit, vowel.
// Draws from the process-wide generator (platform/random.h) in this order:
// the first vowel (odd lengths), each consonant and vowel, then the number.
// The library never seeds the generator: seed RandSeed (or call Randomize)
// for a repeatable (or a fresh) sequence. Not cryptographically strong.
KVO_API String InventPassword(int32_t Len);

// InventPassword (mixed case, special characters)
//
// A password of the first form, then, over positions 1 ... min(Len,
// length) (Len as given, not clamped): with MixedCase, one Random() per
// position, and a lower-case letter becomes upper case when the draw is
// above 0.5; after that, with SpecialChars, one Random() per position, and
// when it is above 0.8, a draw k = Random(16) + 1 makes the character one of
// "_!$%#=" (k = 1 ... 6) or a digit "0" ... "9" (k = 7 ... 16). So a Len
// below 1 changes nothing.
KVO_API String InventPassword(int32_t Len, bool MixedCase, bool SpecialChars);

}  // namespace kvo
