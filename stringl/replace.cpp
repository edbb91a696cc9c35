/*
 * Builds new strings from views by replacing, removing and reversing characters, changing case,
 * spelling out German umlauts, sharp s and micro sign, reducing text to safe character sets, and
 * decoding backslash escapes. The compile-time tables kFileNameSafe and kDiphthongs feed
 * ReduceStringToFN83CompliantChars and ExpandDiphthongs. No state is kept between calls.
 */
#include "stringl/replace.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <string_view>

#include "platform/ascii.h"
#include "platform/localecase.h"
#include "stringl/charclass.h"
#include "stringl/hexread.h"
#include "stringl/internal/find.h"

namespace kvo {

namespace {

// File-name-safe flags for the codes 0 ... 127: 33 ... 126 except the
// characters that file systems reserve or shells split on.
constexpr std::array<bool, 128> MakeFileNameSafe() {
  std::array<bool, 128> safe{};
  for (int c = 33; c <= 126; ++c) safe[c] = true;
  // The reserved characters are cleared after the whole printable range is set, so this order
  // decides the result.
  for (char c : std::string_view("\"*+,/:;<=>?[\\]|")) safe[static_cast<unsigned char>(c)] = false;
  return safe;
}
constexpr std::array<bool, 128> kFileNameSafe = MakeFileNameSafe();

// One spelled-out character of ExpandDiphthongs: `from` becomes `letter`
// followed by `second` (0 for none); with `caseByNext`, `second` is the
// upper-case letter and turns lower case before an ASCII lower-case letter.
struct Diphthong {
  Char from, letter, second;
  bool caseByNext;
};

// Entries are keyed by Latin-1 code; all of them lie in 181 ... 252, the range ExpandDiphthongs
// checks before searching this table.
constexpr std::array<Diphthong, 8> kDiphthongs{{
    {228, u'a', u'e', false},  // ä
    {246, u'o', u'e', false},  // ö
    {252, u'u', u'e', false},  // ü
    {223, u's', u's', false},  // ß
    {196, u'A', u'E', true},  // Ä
    {214, u'O', u'E', true},  // Ö
    {220, u'U', u'E', true},  // Ü
    {181, u'u', 0, false},  // µ
}};

constexpr bool IsAsciiLower(Char c) { return c >= u'a' && c <= u'z'; }

}  // namespace

String ReplaceCharInString(StringView text, Char oldChar, Char newChar) {
  String r(text);
  std::replace(r.begin(), r.end(), oldChar, newChar);
  return r;
}

String ReplaceStringInString(StringView text, StringView search, StringView replacement,
                             bool ignoreCase) {
  if (search.empty()) return String(text);
  // Matches are found in sp.text and sp.pat, but their positions are used to copy from the
  // original `text`.
  internal::SearchPair sp(text, search, ignoreCase);
  String result;
  size_t copied = 0;  // text[0, copied) has been handled
  size_t i = internal::FindFrom(sp.text, sp.pat, 0);
  if (i == internal::npos) return String(text);
  result.reserve(text.size());
  for (; i != internal::npos; i = internal::FindFrom(sp.text, sp.pat, copied)) {
    result.append(text.substr(copied, i - copied));
    result.append(replacement);
    // The search resumes behind the match, so matches never overlap and inserted text is not
    // searched again: u"aaa" with u"aa" -> u"b" gives u"ba".
    copied = i + search.size();
  }
  result.append(text.substr(copied));
  return result;
}

String RemoveCharInString(StringView text, Char c) {
  String r;
  r.reserve(text.size());
  for (Char x : text) {
    if (x != c) r.push_back(x);
  }
  return r;
}

String RemoveMultiChars(StringView text, Char c) {
  String r;
  r.reserve(text.size());
  for (Char x : text) {
    // Keeps the first character of each run of `c`: u"a,,,b" with ',' gives u"a,b".
    if (x == c && !r.empty() && r.back() == c) continue;
    r.push_back(x);
  }
  return r;
}

String RemoveControlChars(StringView text) {
  String r;
  r.reserve(text.size());
  for (Char x : text) {
    // Drops codes 0 ... 31 only; 127 and everything above stay.
    if (x >= 32) r.push_back(x);
  }
  return r;
}

String ReverseString(StringView text) { return String(text.rbegin(), text.rend()); }

String CapitalizeString(StringView text) {
  String r(text);
  bool wordStart = true;
  for (Char& c : r) {
    // Characters above 127 count as word characters, and digits continue a word without starting
    // one: u"x 2nd-way" becomes u"X 2nd-Way".
    if (IsLetter(c) || c > 127) {
      if (wordStart) c = AsciiToUpper(c);
      wordStart = false;
    } else if (IsDigit(c)) {
      wordStart = false;
    } else {
      wordStart = true;
    }
  }
  return r;
}

String ChangeCase(StringView text) {
  String r(text);
  for (Char& c : r) {
    Char u = LocaleUpper(c);
    // When upper-casing changes nothing, the character is lower-cased instead, which swaps the
    // case of letters.
    c = (u == c) ? LocaleLower(c) : u;
  }
  return r;
}

String ExpandDiphthongs(StringView text) {
  String r;
  r.reserve(text.size() + text.size() / 4);
  for (size_t i = 0; i < text.size(); ++i) {
    const Char c = text[i];
    const Diphthong* d = nullptr;
    if (c >= 181 && c <= 252) {
      for (const Diphthong& x : kDiphthongs) {
        if (x.from == c) {
          d = &x;
          break;
        }
      }
    }
    if (d == nullptr) {
      r.push_back(c);
      continue;
    }
    r.push_back(d->letter);
    // The micro sign has no second letter.
    if (d->second == 0) continue;
    Char second = d->second;
    // The second letter follows the case of the next character: u"Äpfel" gives u"Aepfel", u"ÄRGER"
    // gives u"AERGER".
    if (d->caseByNext && i + 1 < text.size() && IsAsciiLower(text[i + 1]))
      second = AsciiToLower(second);
    r.push_back(second);
  }
  return r;
}

String ReduceStringToAZ09(StringView text) {
  String r(text);
  for (Char& c : r) {
    // The length is kept; each rejected character becomes one '_'.
    if (!IsDigitLetter(c)) c = u'_';
  }
  return r;
}

String ReduceStringToFN83CompliantChars(StringView text) {
  String r(text);
  for (Char& c : r) {
    // Codes 128 and above are tested first, so the table is indexed only within 0 ... 127.
    if (c >= 128 || !kFileNameSafe[c]) c = u'_';
  }
  return r;
}

String ProcessHexChars(StringView text) {
  String r;
  r.reserve(text.size());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const Char c = text[i];
    // A backslash in the last position, or one followed by any character other than '#' or '\', is
    // copied as it is.
    if (c == u'\\' && i + 1 < n) {
      if (text[i + 1] == u'#') {
        // At most two characters after '#' are taken, so the code is 0 ... 255.
        const size_t take = std::min<size_t>(2, n - (i + 2));
        r.push_back(static_cast<Char>(ReadHexNumber(text.substr(i + 2, take))));
        i += 2 + take;
        continue;
      }
      if (text[i + 1] == u'\\') {
        // A doubled backslash gives one, so u"\\#41" keeps a literal backslash followed by u"#41".
        r.push_back(u'\\');
        i += 2;
        continue;
      }
    }
    r.push_back(c);
    ++i;
  }
  return r;
}

}  // namespace kvo
