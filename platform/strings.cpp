/*
 * Converts text between UTF-16 `String`s, UTF-8 and Latin-1 bytes, with no state shared between
 * calls. ToUtf8 joins surrogate pairs into code points and encodes each one through AppendUtf8.
 * FromUtf8Into checks each multi-byte sequence with Utf8SequenceLength and DecodeUtf8Sequence, and
 * takes any byte that fails as its Latin-1 character. The Latin-1 helpers map one byte to one code
 * unit, and CopyLatin1 widens in SSE2 blocks where available.
 */
#include "platform/strings.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kvo {

// The code point's range picks the length; e.g. U+00E9 gives 0xC0|(0xE9>>6)=0xC3 then
// 0x80|(0xE9&0x3F)=0xA9.
void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string ToUtf8(StringView s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t c = s[i];
    // A high surrogate followed by a low one combines; D83D DE00 gives 0x10000 + (0x3D<<10) +
    // 0x200 = 0x1F600, and i steps past the low unit.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

// ASCII bytes, continuation bytes (10xxxxxx) and bytes from 0xF8 up all give 0.
size_t Utf8SequenceLength(unsigned char lead) {
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

bool DecodeUtf8Sequence(const unsigned char* p, size_t len, uint32_t& codePoint) {
  static constexpr uint32_t kLeadMask[5] = {0, 0, 0x1F, 0x0F, 0x07};
  static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  // kMin rejects overlong forms; e.g. C0 80 decodes to 0, which is below 0x80.
  if (len < 2 || len > 4) return false;
  uint32_t cp = p[0] & kLeadMask[len];
  for (size_t k = 1; k < len; ++k) {
    if ((p[k] & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (p[k] & 0x3F);
  }
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  codePoint = cp;
  return true;
}

void FromUtf8Into(std::string_view s, String& out) {
  // Never more code units than bytes: decode straight into that room.
  out.resize(s.size());
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  Char* o = out.data();
  size_t i = 0;
  while (i < n) {
    // Runs of ASCII, the common case, eight bytes at a time.
    while (n - i >= 8) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      // A byte with its top bit set ends the block, and the byte-wise path below takes over at i.
      if ((w & 0x8080808080808080ull) != 0) break;
      for (size_t k = 0; k < 8; ++k) o[k] = p[i + k];
      o += 8;
      i += 8;
    }
    if (i == n) break;
    const unsigned char b = p[i];
    if (b < 0x80) {
      *o++ = b;
      ++i;
      continue;
    }
    const size_t len = Utf8SequenceLength(b);
    uint32_t cp = 0;
    // A sequence cut short by the end of s also falls back, one byte at a time.
    if (len == 0 || i + len > n || !DecodeUtf8Sequence(p + i, len, cp)) {
      *o++ = b;  // Latin-1 fallback for a stray byte
      ++i;
      continue;
    }
    // A four-byte sequence yields only two code units, so the output never outgrows the room
    // reserved.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      *o++ = static_cast<Char>(0xD800 + (cp >> 10));
      *o++ = static_cast<Char>(0xDC00 + (cp & 0x3FF));
    } else {
      *o++ = static_cast<Char>(cp);
    }
    i += len;
  }
  // Trims the unused room, since multi-byte sequences wrote fewer units than bytes.
  out.resize(static_cast<size_t>(o - out.data()));
}

String FromUtf8(std::string_view s) {
  String out;
  FromUtf8Into(s, out);
  return out;
}

std::string ToLatin1(StringView s) {
  std::string out(s.size(), '\0');
  for (size_t i = 0; i < s.size(); ++i) out[i] = static_cast<char>(s[i] & 0xFF);
  return out;
}

String FromLatin1(std::string_view s) {
  String out;
  AppendLatin1(out, s);
  return out;
}

void AppendLatin1(String& Out, std::string_view s) {
  const size_t old = Out.size();
  Out.resize(old + s.size());
  CopyLatin1(s, Out.data() + old);
}

void CopyLatin1(std::string_view s, Char* out) {
  const size_t n = s.size();
  const auto* in = reinterpret_cast<const unsigned char*>(s.data());
  size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time; a tail of 8 or more is done as one last block
  // that overlaps the bytes already done, so short texts (lines, names)
  // take no byte-by-byte loop.
  const __m128i zero = _mm_setzero_si128();
  auto put16 = [&](size_t at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at + 8), _mm_unpackhi_epi8(v, zero));
  };
  auto put8 = [&](size_t at) {
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + at));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_unpacklo_epi8(v, zero));
  };
  // E.g. n=20: one block at 0, then i=16<20, so a block at 4 rewrites units 4 to 15 with the same
  // values.
  if (n >= 16) {
    for (; i + 16 <= n; i += 16) put16(i);
    if (i < n) put16(n - 16);
    return;
  }
  // For n from 8 to 15, two 8-byte blocks at 0 and n-8 cover every byte, overlapping when n<16.
  if (n >= 8) {
    put8(0);
    put8(n - 8);
    return;
  }
#endif
  // Reached only for n below 8 under SSE2, or for every byte without it.
  for (; i < n; ++i) out[i] = in[i];
}

}  // namespace kvo
