/*
 * Implements looking up strings in lists of choices, guessing a CSV line's delimiter, counting
 * words, testing for abbreviations and finding the first non-blank character or digit. The
 * functions share no state and do not call one another, except that the two-argument StringIx
 * forwards to the three-argument one. Found positions are 1-based, and 0 means none.
 */
#include "stringl/parse_words.h"

#include "platform/ascii.h"
#include "stringl/charclass.h"

namespace kvo {

int32_t StringIx(StringView s, std::span<const String> choices) {
  return StringIx(s, true, choices);
}

int32_t StringIx(StringView s, bool caseSensitive, std::span<const String> choices) {
  for (size_t i = 0; i < choices.size(); ++i) {
    const bool equal =
        caseSensitive ? StringView(choices[i]) == s : AsciiEqualIgnoreCase(choices[i], s);
    if (equal) return static_cast<int32_t>(i) + 1;
  }
  return 0;
}

TCSVDelimiters DetectCSVDelimiter(StringView line) {
  // One counter per enumerator, indexed by its value, so counts[d] belongs to CSVDELIMITERS[d].
  int32_t counts[csvTab + 1] = {};
  for (Char c : line) {
    for (int d = csvUnknown; d <= csvTab; ++d) {
      if (c == CSVDELIMITERS[d]) ++counts[d];
    }
  }
  // Strictly greater, so that on equal counts the earlier enumerator wins
  // and a line without any delimiter stays csvUnknown.
  int best = csvUnknown;
  for (int d = csvUnknown + 1; d <= csvTab; ++d) {
    if (counts[d] > counts[best]) best = d;
  }
  return static_cast<TCSVDelimiters>(best);
}

int32_t CountWords(StringView text) {
  int32_t words = 0;
  int32_t run = 0;
  for (Char c : text) {
    if (WordSeps.Contains(c)) {
      // A run counts only when a separator ends it and it is at least 2 long: in u"a bc d" the run
      // 'a' ends at 1 (not counted), 'bc' at 2 (counted), and 'd' reaches the end (not counted),
      // giving 1.
      if (run >= 2) ++words;
      run = 0;
    } else {
      ++run;
    }
  }
  return words;
}

bool IsAbbreviation(StringView text) {
  int32_t run = 0;
  int32_t longest = 0;
  int32_t lowerOrDigit = 0;
  for (Char c : text) {
    if (c >= u'A' && c <= u'Z') {
      // Only upper-case ASCII letters extend a run; any other character resets it to 0.
      if (++run > longest) longest = run;
      continue;
    }
    run = 0;
    if ((c >= u'a' && c <= u'z') || IsDigit(c)) ++lowerOrDigit;
  }
  // u"PCs": longest 2, lowerOrDigit 1, so true; u"GmbH": runs G and H are 1 long each, so false.
  return longest >= 2 && lowerOrDigit < longest;
}

int32_t FindFirstNonBlank(StringView text) {
  size_t p = text.find_first_not_of(u' ');
  return p == StringView::npos ? 0 : static_cast<int32_t>(p) + 1;
}

int32_t FindFirstDigit(StringView text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsDigit(text[i])) return static_cast<int32_t>(i) + 1;
  }
  return 0;
}

}  // namespace kvo
