/*
 * Answers system-folder questions with fixed paths that count only when they exist, looks up
 * environment variables with case-insensitive names, and builds pronounceable passwords. The
 * three-argument InventPassword starts from the one-argument form and then alters characters in
 * place, drawing from the shared random generator.
 */
#include "filesys/sysfolders.h"

#include <algorithm>
#include <vector>

#include "platform/ascii.h"
#include "platform/random.h"
#include "stringl/search.h"

namespace kvo {
namespace {

String ExistingFolder(const String& folder) { return DirectoryExists(folder) ? folder : String(); }

// Random(n) gives an index below n, so each character of the alphabet is equally likely.
Char Draw(StringView from) { return from[Random(static_cast<int32_t>(from.size()))]; }

}  // namespace

String GetSystemDir() { return ExistingFolder(u"/usr/lib/"); }

String GetWindowsDir() { return ExistingFolder(u"/etc/"); }

String GetEnviroVar(const String& Name) {
  String value;
  for (const String& entry : GetEnvironmentStrings()) {
    // A match needs "=" right after the name's length. Later matches overwrite value, so the last
    // matching entry wins.
    if (entry.size() > Name.size() && entry[Name.size()] == u'=' &&
        EqualAnsiStrings(StringView(entry).substr(0, Name.size()), Name))
      value = entry.substr(Name.size() + 1);
  }
  return value;
}

String InventPassword(int32_t Len) {
  // With Len 9: n is odd, so one vowel, then 9/2 - 1 = 3 consonant-vowel pairs give 7 letters, and
  // the two digits go in at index 6, making 9 characters.
  const int32_t n = std::clamp(Len, 4, 14);
  String word;
  if (n % 2 == 1) word += Draw(PasswordVowels);
  for (int32_t i = 0; i < n / 2 - 1; ++i) {
    word += Draw(PasswordConsonants);
    word += Draw(PasswordVowels);
  }
  const int32_t number = Random(100);
  const Char digits[2] = {static_cast<Char>(u'0' + number / 10),
                          static_cast<Char>(u'0' + number % 10)};
  word.insert(std::min<size_t>(word.size(), 6), digits, 2);
  return word;
}

String InventPassword(int32_t Len, bool MixedCase, bool SpecialChars) {
  String pw = InventPassword(Len);
  // Capping at the built password's length keeps a Len above 14 inside the string. A Len below 1
  // runs no loop.
  const int32_t last = std::min<int32_t>(Len, static_cast<int32_t>(pw.size()));
  if (MixedCase) {
    for (int32_t i = 0; i < last; ++i) {
      // The draw is made for every position, letter or not, so the number
      // of draws depends only on the length.
      if (Random() > 0.5 && pw[i] >= u'a' && pw[i] <= u'z') pw[i] = AsciiToUpper(pw[i]);
    }
  }
  if (SpecialChars) {
    for (int32_t i = 0; i < last; ++i) {
      if (Random() > 0.8) {
        const int32_t k = Random(16) + 1;
        // k runs from 1 to 16: values 1 to 6 pick from PasswordSpecialChars, and values 7 to 16
        // give the digits "0" to "9".
        pw[i] = k <= 6 ? PasswordSpecialChars[k - 1] : static_cast<Char>(u'0' + (k - 7));
      }
    }
  }
  return pw;
}

}  // namespace kvo
