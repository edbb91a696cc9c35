// Searching, counting and the set tests.
#include "stringl/search.h"

#include <array>
#include <cwctype>

#include "platform/ascii.h"
#include "platform/localecase.h"
#include "stringl/internal/find.h"

namespace kvo {

namespace {

using internal::FindFrom;
using internal::FindLastEndingBy;
using internal::npos;
using internal::SearchPair;

// One class keyword of a character set and the contiguous code range it
// stands for.
struct SetKeyword {
  StringView name;
  Char first, last;
};

constexpr std::array<SetKeyword, 5> kSetKeywords{{
    {u"//dig", u'0', u'9'},
    {u"//lc", u'a', u'z'},
    {u"//uc", u'A', u'Z'},
    {u"//31dwn", 0, 31},
    {u"//128up", 128, 255},
}};

using CharFlags = std::array<bool, 256>;

// Fills `flags` for the set: `member` for each character of the set (with
// keywords expanded), !member for the others.
//
// Expanding the keywords in repeated passes (first occurrence of each keyword
// per pass, until a pass replaces nothing) gives exactly the keywords that a
// single left-to-right scan finds: the expansions contain no '/', and every
// keyword begins with "//" and ends in a character other than '/', so an
// expansion can neither complete a new keyword with the text around it nor
// can two keyword occurrences overlap. Only membership matters, so the scan
// marks the expansions directly instead of building the expanded text.
void FillSetFlags(StringView set, bool member, CharFlags& flags) {
  flags.fill(!member);
  size_t i = 0;
  while (i < set.size()) {
    bool matched = false;
    if (set[i] == u'/') {
      for (const SetKeyword& k : kSetKeywords) {
        if (set.substr(i, k.name.size()) == k.name) {
          for (unsigned c = k.first; c <= k.last; ++c) flags[c] = member;
          i += k.name.size();
          matched = true;
          break;
        }
      }
    }
    if (matched) continue;
    if (set[i] < 256) flags[set[i]] = member;  // characters above 255 are ignored
    ++i;
  }
}

// True at the first character of `text` whose flag is set; characters above
// 255 count as `above255`.
bool AnyFlagged(StringView text, const CharFlags& flags, bool above255) {
  for (Char c : text) {
    if (c < 256 ? flags[c] : above255) return true;
  }
  return false;
}

}  // namespace

int32_t CountStringInString(StringView search, StringView text, bool caseSensitive) {
  if (search.empty()) return 0;
  SearchPair sp(text, search, !caseSensitive);
  int32_t count = 0;
  for (size_t i = FindFrom(sp.text, sp.pat, 0); i != npos;
       i = FindFrom(sp.text, sp.pat, i + sp.pat.size()))
    ++count;
  return count;
}

int32_t CountCharInString(Char c, StringView text, bool caseSensitive) {
  int32_t count = 0;
  if (caseSensitive) {
    for (Char x : text) count += (x == c);
  } else {
    const Char lc = AsciiToLower(c);
    for (Char x : text) count += (AsciiToLower(x) == lc);
  }
  return count;
}

int32_t NumberedPos(StringView search, StringView text, int32_t start, int32_t n, bool ignoreCase) {
  if (search.empty() || n <= 0) return 0;
  const size_t from = start < 1 ? 0 : static_cast<size_t>(start) - 1;
  if (from >= text.size()) return 0;
  // Only the part from `start` on is searched (and, ignoring case, copied);
  // positions found in it are shifted back into the whole text.
  SearchPair sp(text.substr(from), search, ignoreCase);
  size_t pos = 0;
  for (int32_t k = 1;; ++k) {
    size_t i = FindFrom(sp.text, sp.pat, pos);
    if (i == npos) return 0;
    if (k == n) return static_cast<int32_t>(from + i + 1);
    pos = i + sp.pat.size();
  }
}

int32_t NumberedPosBw(StringView search, StringView text, int32_t start, int32_t n,
                      bool ignoreCase) {
  if (search.empty() || n <= 0 || text.empty()) return 0;
  size_t end = start < 1 ? 1 : static_cast<size_t>(start);
  if (end > text.size()) end = text.size();
  SearchPair sp(text.substr(0, end), search, ignoreCase);
  for (int32_t k = 1;; ++k) {
    size_t i = FindLastEndingBy(sp.text, sp.pat, end);
    if (i == npos) return 0;
    if (k == n) return static_cast<int32_t>(i + 1);
    end = i;  // the next occurrence must end before this one begins
  }
}

int32_t PosLast(StringView search, StringView text) {
  if (search.empty()) return 0;
  size_t found = npos;
  for (size_t i = FindFrom(text, search, 0); i != npos;
       i = FindFrom(text, search, i + search.size()))
    found = i;
  return found == npos ? 0 : static_cast<int32_t>(found + 1);
}

bool TestAllChar(StringView text, Char c) {
  if (text.empty()) return false;
  for (Char x : text) {
    if (x != c) return false;
  }
  return true;
}

bool StringContains(StringView text, StringView set) {
  CharFlags flags;
  FillSetFlags(set, true, flags);
  return AnyFlagged(text, flags, false);
}

bool StringContainsOtherThan(StringView text, StringView set) {
  CharFlags flags;
  FillSetFlags(set, false, flags);
  return AnyFlagged(text, flags, true);
}

bool EqualAnsiStrings(StringView a, StringView b) {
  a = a.substr(0, a.find(u'\0'));
  b = b.substr(0, b.find(u'\0'));
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && LocaleFold(a[i]) != LocaleFold(b[i])) return false;
  }
  return true;
}

}  // namespace kvo
