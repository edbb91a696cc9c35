// Stream helpers: 8-bit text, binary values, whole-stream reads, searching.
#include "streams/streamio.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/ascii.h"
#include "platform/exceptions.h"
#include "streams/internal/byte_reader.h"
#include "streams/internal/extended.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kvo {

namespace internal {

std::array<uint8_t, 10> EncodeExtended(long double x) {
  uint64_t sig = 0;
  unsigned exp = 0;
  if (std::isnan(x)) {
    exp = 0x7FFF;
    sig = 0xC000000000000000ull;
  } else if (std::isinf(x)) {
    exp = 0x7FFF;
    sig = 0x8000000000000000ull;
  } else if (x != 0) {
    const long double a = std::fabs(x);
    int e = 0;
    const long double m = std::frexp(a, &e);  // a = m * 2^e, m in [0.5, 1)
    long e16 = static_cast<long>(e) - 1 + 16383;
    constexpr long double k2p63 = 9223372036854775808.0L;
    if (e16 >= 1) {
      // rint rounds a wider significand to 64 bits; it may carry to 2^64.
      long double s = std::rint(std::ldexp(m, 64));
      if (s >= 2 * k2p63) {
        s = k2p63;
        ++e16;
      }
      sig = static_cast<uint64_t>(s);
    } else {
      // Denormal: the significand counts units of 2^(1 - 16383 - 63).
      const long double s = std::rint(std::ldexp(a, 16382 + 63));
      sig = static_cast<uint64_t>(s);
      e16 = s >= k2p63 ? 1 : 0;
    }
    if (e16 >= 0x7FFF) {
      e16 = 0x7FFF;
      sig = 0x8000000000000000ull;
    }
    exp = static_cast<unsigned>(e16);
  }
  if (std::signbit(x)) exp |= 0x8000;
  std::array<uint8_t, 10> b{};
  for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(sig >> (8 * i));
  b[8] = static_cast<uint8_t>(exp);
  b[9] = static_cast<uint8_t>(exp >> 8);
  return b;
}

long double DecodeExtended(const uint8_t* b) {
  uint64_t sig = 0;
  for (int i = 0; i < 8; ++i) sig |= static_cast<uint64_t>(b[i]) << (8 * i);
  const unsigned se = b[8] | (static_cast<unsigned>(b[9]) << 8);
  const int e = static_cast<int>(se & 0x7FFF);
  const bool integerBit = (sig >> 63) != 0;
  long double v;
  if (e == 0x7FFF) {
    v = (integerBit && (sig << 1) == 0) ? std::numeric_limits<long double>::infinity()
                                        : std::numeric_limits<long double>::quiet_NaN();
  } else if (e == 0) {
    v = std::ldexp(static_cast<long double>(sig), 1 - 16383 - 63);
  } else if (!integerBit) {
    v = std::numeric_limits<long double>::quiet_NaN();  // unnormal: no valid value
  } else {
    v = std::ldexp(static_cast<long double>(sig), e - 16383 - 63);
  }
  return (se & 0x8000) ? -v : v;
}

}  // namespace internal

namespace {

using internal::StreamByteReader;

// Reads Count bytes into a zeroed Buffer; true when a byte was missing. The
// stream's exception is swallowed: a short read is reported by the result.
bool ReadValue(TStream* S, void* Buffer, int32_t Count) {
  std::memset(Buffer, 0, static_cast<size_t>(Count));
  try {
    S->ReadBuffer(Buffer, Count);
    return false;
  } catch (const Exception&) {
    return true;
  }
}

void AppendBytes(String& s, const uint8_t* d, size_t n) {
  AppendLatin1(s, std::string_view(reinterpret_cast<const char*>(d), n));
}

// The index of the first byte in d[from, n) equal to A or B, or n. Lines
// are short, so the search runs inline, sixteen bytes at a time, rather
// than through a library call per line.
size_t FindEither(const uint8_t* d, size_t from, size_t n, uint8_t A, uint8_t B) {
  size_t i = from;
#if defined(__SSE2__)
  const __m128i a = _mm_set1_epi8(static_cast<char>(A)), b = _mm_set1_epi8(static_cast<char>(B));
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const auto mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, a), _mm_cmpeq_epi8(v, b))));
    if (mask != 0) return i + static_cast<size_t>(std::countr_zero(mask));
  }
#endif
  for (; i < n; ++i)
    if (d[i] == A || d[i] == B) return i;
  return n;
}

// The index of the byte in d[0, n) that ends the line in Mode, or n. Prev is
// the byte read before d[0] within the call.
size_t FindLineEnd(int32_t Mode, uint8_t Prev, const uint8_t* d, size_t n) {
  auto find = [&](uint8_t b, size_t from) { return FindEither(d, from, n, b, b); };
  switch (Mode) {
    case 0: return find(10, 0);
    case 1: return find(13, 0);
    case 2: return FindEither(d, 0, n, 13, 10);
    case 3:
    case 4: {
      // The pair's second byte, then a look at the byte before it.
      const uint8_t last = Mode == 3 ? 13 : 10, first = Mode == 3 ? 10 : 13;
      for (size_t i = find(last, 0); i < n; i = find(last, i + 1))
        if ((i == 0 ? Prev : d[i - 1]) == first) return i;
      return n;
    }
    default: return n;
  }
}

constexpr int32_t kBlock = 65536;

}  // namespace

void WriteStringStream(TStream* S, StringView Text) {
  uint8_t buf[4096];
  size_t k = 0;
  for (Char c : Text) {
    buf[k++] = static_cast<uint8_t>(c);
    if (k == sizeof buf) {
      S->WriteBuffer(buf, static_cast<int32_t>(k));
      k = 0;
    }
  }
  S->WriteBuffer(buf, static_cast<int32_t>(k));
}

void WriteLnStream(TStream* S, StringView Text) {
  WriteStringStream(S, Text);
  static constexpr uint8_t kCRLF[2] = {13, 10};
  S->WriteBuffer(kCRLF, 2);
}

void WriteLongintToStream(TStream* S, int32_t Value) { S->WriteBuffer(&Value, 4); }
void WriteSingleToStream(TStream* S, float Value) { S->WriteBuffer(&Value, 4); }
void WriteDoubleToStream(TStream* S, double Value) { S->WriteBuffer(&Value, 8); }
void WriteExtendedToStream(TStream* S, Extended Value) {
  const auto b = internal::EncodeExtended(Value);
  S->WriteBuffer(b.data(), 10);
}

int32_t ReadLongintFromStream(TStream* S, bool& Error) {
  int32_t v;
  Error = ReadValue(S, &v, 4);
  return v;
}
float ReadSingleFromStream(TStream* S, bool& Error) {
  float v;
  Error = ReadValue(S, &v, 4);
  return v;
}
double ReadDoubleFromStream(TStream* S, bool& Error) {
  double v;
  Error = ReadValue(S, &v, 8);
  return v;
}
Extended ReadExtendedFromStream(TStream* S, bool& Error) {
  uint8_t b[10];
  Error = ReadValue(S, b, 10);
  return internal::DecodeExtended(b);
}

String ReadLnStream(TStream* S, bool& Eos, int32_t EOLMode) {
  String line;
  ReadLnStream(S, line, Eos, EOLMode);
  return line;
}

namespace {

// Reads one line into Line. Line's characters from an earlier line are
// overwritten in place rather than cleared, so that a reused string costs
// no fill of its memory; Used counts the characters of the new line.
class LineCollector {
 public:
  LineCollector(String& Line, int32_t EOLMode) : FLine(Line), FMode(EOLMode) {}
  ~LineCollector() { FLine.resize(FUsed); }  // shrinking fills nothing

  // Takes the block d[0, n) up to its line end, if it holds one, and
  // returns the count of bytes taken (n when the line goes on).
  size_t Take(const uint8_t* d, size_t n) {
    const size_t end = FindLineEnd(FMode, FPrev, d, n);
    FEnded = end < n;
    const size_t took = FEnded ? end + 1 : n;
    FPrev = d[took - 1];
    if (!FEnded) {
      Put(d, n);
      return n;
    }
    // The line end drops up to two CR/LF characters from the line's end:
    // those among these bytes are never copied, any rest is taken back.
    size_t keep = took;
    int dropped = 0;
    for (; dropped < 2 && keep > 0 && (d[keep - 1] == 13 || d[keep - 1] == 10); ++dropped) --keep;
    Put(d, keep);
    if (keep == 0)  // the line's end began in an earlier block
      for (; dropped < 2 && FUsed > 0 && (FLine[FUsed - 1] == 13 || FLine[FUsed - 1] == 10);
           ++dropped)
        --FUsed;
    return took;
  }
  bool Ended() const { return FEnded; }

 private:
  void Put(const uint8_t* d, size_t n) {
    if (FLine.size() < FUsed + n) FLine.resize(FUsed + n);
    CopyLatin1(std::string_view(reinterpret_cast<const char*>(d), n), FLine.data() + FUsed);
    FUsed += n;
  }

  String& FLine;
  const int32_t FMode;
  size_t FUsed = 0;
  uint8_t FPrev = 0;  // the byte taken last within the call
  bool FEnded = false;
};

}  // namespace

void ReadLnStream(TStream* S, String& Line, bool& Eos, int32_t EOLMode) {
  Eos = false;
  LineCollector line(Line, EOLMode);
  const uint8_t* d = nullptr;
  int32_t n = 0;
  if (S->ReadAhead(d, n)) {
    // The stream's own buffer, taken block by block: no copy, and one call
    // for the view and one to move over it per block.
    for (;;) {
      if (n <= 0) {
        Eos = true;  // ran out: the line keeps its trailing characters
        return;
      }
      S->Seek(static_cast<int64_t>(line.Take(d, static_cast<size_t>(n))), soCurrent);
      if (line.Ended()) return;
      S->ReadAhead(d, n);
    }
  }
  StreamByteReader r(S);
  while (!line.Ended()) {
    if (!r.Fill()) {
      Eos = true;
      break;
    }
    r.Advance(line.Take(r.Data(), r.Available()));
  }
  r.Finish();
}

String StreamAsString(TStream* S) {
  String s;
  std::string block(kBlock, '\0');
  for (;;) {
    const int32_t n = S->Read(block.data(), kBlock);
    for (int32_t i = 0; i + 1 < n; i += 2)
      s.push_back(static_cast<Char>(static_cast<uint8_t>(block[i]) |
                                    (static_cast<uint8_t>(block[i + 1]) << 8)));
    if (n < kBlock) break;  // a block even in size never splits a pair
  }
  return s;
}

String StreamAsByteString(TStream* S) {
  String s;
  std::string block(kBlock, '\0');
  for (;;) {
    const int32_t n = S->Read(block.data(), kBlock);
    if (n > 0)
      AppendBytes(s, reinterpret_cast<const uint8_t*>(block.data()), static_cast<size_t>(n));
    if (n < kBlock) break;
  }
  return s;
}

String ReadStreamUntil(TStream* S, StringView Target, int32_t& ErrorCode) {
  ErrorCode = -1;
  const int64_t start = S->Position();
  // A target character above 255 can never equal a byte: not found.
  std::string target;
  bool possible = !Target.empty();
  for (Char c : Target) {
    if (c > 255) possible = false;
    target.push_back(static_cast<char>(AsciiLowerTable[static_cast<uint8_t>(c)]));
  }
  std::string raw, lower;
  size_t searched = 0;  // occurrences starting before this index are excluded
  size_t found = std::string::npos;
  std::string block(kBlock, '\0');
  for (;;) {
    const int32_t n = S->Read(block.data(), kBlock);
    if (n <= 0) break;
    raw.append(block.data(), static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
      lower.push_back(static_cast<char>(AsciiLowerTable[static_cast<uint8_t>(block[i])]));
    if (possible) {
      found = lower.find(target, searched);
      if (found != std::string::npos) break;
      if (lower.size() >= target.size()) searched = lower.size() - target.size() + 1;
    }
    if (n < kBlock) break;
  }
  if (found == std::string::npos) return FromLatin1(raw);
  ErrorCode = 0;
  raw.resize(found + target.size());
  S->SetPosition(start + static_cast<int64_t>(raw.size()));
  return FromLatin1(raw);
}

int32_t CountLinesInStream(TStream* S) {
  int64_t count = 0;
  std::string block(kBlock, '\0');
  for (;;) {
    const int32_t n = S->Read(block.data(), kBlock);
    if (n > 0) count += std::count(block.data(), block.data() + n, '\n');
    if (n < kBlock) break;
  }
  return static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
}

bool FindInStream(TStream* S, uint8_t B) {
  StreamByteReader r(S);
  while (r.Fill()) {
    const uint8_t* d = r.Data();
    const size_t n = r.Available();
    if (const void* p = std::memchr(d, B, n)) {
      r.Advance(static_cast<size_t>(static_cast<const uint8_t*>(p) - d) + 1);
      r.Finish();
      return true;
    }
    r.Advance(n);
  }
  r.Finish();
  return false;
}

}  // namespace kvo
