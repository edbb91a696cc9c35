// Stream helpers: 8-bit text, binary values, whole-stream reads, searching.
#include "streams/streamio.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/ascii.h"
#include "platform/exceptions.h"
#include "streams/internal/byte_reader.h"
#include "streams/internal/extended.h"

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
  const size_t old = s.size();
  s.resize(old + n);
  Char* out = s.data() + old;
  for (size_t i = 0; i < n; ++i) out[i] = d[i];
}

// The index of the byte in d[0, n) that ends the line in Mode, or n. Prev is
// the byte read before d[0] within the call.
size_t FindLineEnd(int32_t Mode, uint8_t Prev, const uint8_t* d, size_t n) {
  auto find = [&](uint8_t b, size_t from) -> size_t {
    const void* p = std::memchr(d + from, b, n - from);
    return p ? static_cast<size_t>(static_cast<const uint8_t*>(p) - d) : n;
  };
  switch (Mode) {
    case 0: return find(10, 0);
    case 1: return find(13, 0);
    case 2:
      for (size_t i = 0; i < n; ++i)
        if (d[i] == 13 || d[i] == 10) return i;
      return n;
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
  Eos = false;
  StreamByteReader r(S);
  uint8_t prev = 0;
  for (;;) {
    if (!r.Fill()) {
      Eos = true;  // ran out: the line keeps its trailing characters
      break;
    }
    const uint8_t* d = r.Data();
    const size_t n = r.Available();
    const size_t end = FindLineEnd(EOLMode, prev, d, n);
    const size_t take = end < n ? end + 1 : n;
    AppendBytes(line, d, take);
    prev = d[take - 1];
    r.Advance(take);
    if (end < n) {
      for (int k = 0; k < 2 && !line.empty() && (line.back() == 13 || line.back() == 10); ++k)
        line.pop_back();
      break;
    }
  }
  r.Finish();
  return line;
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
