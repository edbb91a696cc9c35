// Substring search shared by the searching and the replacing functions of
// the string library. Internal: not installed, not part of the API.
#pragma once

#include <cstring>

#include "platform/ascii.h"
#include "platform/strings.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kvo::internal {

inline constexpr size_t npos = StringView::npos;

inline bool SameChars(const Char* a, const Char* b, size_t n) {
  return n == 0 || std::memcmp(a, b, n * sizeof(Char)) == 0;
}

// FindFrom
//
// 0-based index of the first occurrence of `pat` (not empty) in `text` that
// starts at or after `from`, or npos. Candidates are filtered by comparing
// the first and the last character of the pattern at eight positions at once;
// only positions where both match are compared in full.
inline size_t FindFrom(StringView text, StringView pat, size_t from) {
  const size_t n = text.size(), m = pat.size();
  if (m == 0 || m > n || from > n - m) return npos;
  const Char* t = text.data();
  const Char* p = pat.data();
  const size_t last = n - m;  // highest possible start
  const Char p0 = p[0], pl = p[m - 1];
  size_t i = from;
#if defined(__SSE2__)
  const __m128i vfirst = _mm_set1_epi16(static_cast<short>(p0));
  const __m128i vlast = _mm_set1_epi16(static_cast<short>(pl));
  // Starts i ... i+7 are all <= last, so both loads stay inside the text.
  while (i + 8 <= last + 1) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + m - 1));
    unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(a, vfirst), _mm_cmpeq_epi16(b, vlast))));
    while (mask != 0) {
      unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
      size_t k = i + bit / 2;  // two mask bits per 16-bit lane
      if (m <= 2 || SameChars(t + k + 1, p + 1, m - 2)) return k;
      mask &= ~(3u << bit);
    }
    i += 8;
  }
#endif
  for (; i <= last; ++i) {
    if (t[i] == p0 && t[i + m - 1] == pl && (m <= 2 || SameChars(t + i + 1, p + 1, m - 2)))
      return i;
  }
  return npos;
}

// FindLastEndingBy
//
// 0-based start of the rightmost occurrence of `pat` (not empty) that lies
// wholly within text[0, end), or npos.
inline size_t FindLastEndingBy(StringView text, StringView pat, size_t end) {
  const size_t m = pat.size();
  if (m == 0 || end > text.size() || m > end) return npos;
  const Char* t = text.data();
  const Char* p = pat.data();
  for (size_t i = end - m + 1; i-- > 0;) {
    if (t[i + m - 1] == p[m - 1] && t[i] == p[0] && SameChars(t + i, p, m)) return i;
  }
  return npos;
}

// The text and pattern a search runs on: the originals, or lower-cased
// copies for a case-insensitive search. Positions are the same in both.
struct SearchPair {
  String textCopy, patCopy;
  StringView text, pat;
  SearchPair(StringView t, StringView p, bool ignoreCase) {
    if (ignoreCase) {
      textCopy = AsciiLowerCase(String(t));
      patCopy = AsciiLowerCase(String(p));
      text = textCopy;
      pat = patCopy;
    } else {
      text = t;
      pat = p;
    }
  }
};

}  // namespace kvo::internal
