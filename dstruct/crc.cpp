// CRC-16 (polynomial 0x1021, MSB first) and CRC-32 (reflected polynomial
// 0xEDB88320).
//
// Both process 16 bytes per step with slicing tables: table k gives the
// effect of a byte followed by k zero bytes, so the 16 lookups of one step
// are independent of each other and the loop is not bound by the latency of
// one lookup per byte. CRC-32 over longer buffers folds 64 bytes per step
// with the carry-less multiply instruction (PCLMULQDQ) when the processor
// has it; the constants are the bit-reflected x^n mod P(x) values of the
// folding method for this polynomial, with a Barrett reduction at the end.
#include "dstruct/crc.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "dstruct/internal/checksum_accel.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Set only on x86 builds, where the carry-less multiply path is compiled; whether that path runs
// is still decided at run time by kHavePclmul.
#define KVO_CRC_X86 1
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/cpu.h"
#include "platform/fileio.h"

namespace kvo {
namespace {

// ---------------------------------------------------------------- tables

constexpr std::array<std::array<uint16_t, 256>, 16> MakeCRC16Tables() {
  std::array<std::array<uint16_t, 256>, 16> t{};
  // Table 0: the byte i is placed in the high half of the 16-bit register and shifted through
  // eight steps of the MSB-first division by 0x1021.
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i << 8;
    for (int k = 0; k < 8; ++k) c = (c & 0x8000) ? ((c << 1) ^ 0x1021) : (c << 1);
    t[0][i] = static_cast<uint16_t>(c);
  }
  // Each further table advances the previous one by one zero byte: shift the entry left eight bits
  // and fold the byte that leaves the top back in through table 0; the cast keeps 16 bits.
  for (size_t k = 1; k < 16; ++k) {
    for (size_t i = 0; i < 256; ++i) {
      const uint16_t p = t[k - 1][i];
      t[k][i] = static_cast<uint16_t>((p << 8) ^ t[0][p >> 8]);
    }
  }
  return t;
}

constexpr std::array<std::array<uint32_t, 256>, 16> MakeCRC32Tables() {
  std::array<std::array<uint32_t, 256>, 16> t{};
  // Table 0 of the reflected CRC-32: the byte sits in the low bits and shifts right, with the
  // polynomial folded in whenever a 1 leaves bit 0.
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? ((c >> 1) ^ 0xEDB88320u) : (c >> 1);
    t[0][i] = c;
  }
  // Table k advances table k - 1 by one zero byte, the reflected counterpart of the CRC-16 rule:
  // shift right eight bits and fold the low byte back in through table 0.
  for (size_t k = 1; k < 16; ++k) {
    for (size_t i = 0; i < 256; ++i) {
      const uint32_t p = t[k - 1][i];
      t[k][i] = (p >> 8) ^ t[0][p & 0xFF];
    }
  }
  return t;
}

constexpr auto kCRC16 = MakeCRC16Tables();
constexpr auto kCRC32 = MakeCRC32Tables();
// Compile-time checks of the generated tables against the well-known entry for byte 1 of each
// table.
static_assert(kCRC16[0][1] == 0x1021);
static_assert(kCRC32[0][1] == 0x77073096u);

// Reads 4 bytes as a little-endian number on any host, so byte 0 lands in the low bits, where the
// reflected CRC expects the oldest byte.
inline uint32_t Load32LE(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  v = __builtin_bswap32(v);
#endif
  return v;
}

// ---------------------------------------------------------------- portable

uint16_t CRC16Portable(uint16_t crc, const uint8_t* p, size_t n) {
  uint32_t c = crc;
  while (n >= 16) {
    const auto& t = kCRC16;
    // The 16-bit register overlaps the first two bytes: its high byte joins p[0] and its low byte
    // joins p[1]. The byte at offset j is followed by 15 - j bytes in this step, so it goes
    // through table 15 - j.
    c = t[15][p[0] ^ (c >> 8)] ^ t[14][p[1] ^ (c & 0xFF)] ^ t[13][p[2]] ^ t[12][p[3]] ^
        t[11][p[4]] ^ t[10][p[5]] ^ t[9][p[6]] ^ t[8][p[7]] ^ t[7][p[8]] ^ t[6][p[9]] ^
        t[5][p[10]] ^ t[4][p[11]] ^ t[3][p[12]] ^ t[2][p[13]] ^ t[1][p[14]] ^ t[0][p[15]];
    p += 16;
    n -= 16;
  }
  while (n--) c = (kCRC16[0][((c >> 8) ^ *p++) & 0xFF] ^ (c << 8)) & 0xFFFF;
  return static_cast<uint16_t>(c);
}

uint32_t CRC32Portable(uint32_t c, const uint8_t* p, size_t n) {
  while (n >= 16) {
    const auto& t = kCRC32;
    // The 32-bit register is xored into the first four bytes, because a reflected CRC consumes the
    // oldest byte from its low end; byte j then goes through table 15 - j.
    const uint32_t a = Load32LE(p) ^ c;
    const uint32_t b = Load32LE(p + 4);
    const uint32_t d = Load32LE(p + 8);
    const uint32_t e = Load32LE(p + 12);
    c = t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][a >> 24] ^
        t[11][b & 0xFF] ^ t[10][(b >> 8) & 0xFF] ^ t[9][(b >> 16) & 0xFF] ^ t[8][b >> 24] ^
        t[7][d & 0xFF] ^ t[6][(d >> 8) & 0xFF] ^ t[5][(d >> 16) & 0xFF] ^ t[4][d >> 24] ^
        t[3][e & 0xFF] ^ t[2][(e >> 8) & 0xFF] ^ t[1][(e >> 16) & 0xFF] ^ t[0][e >> 24];
    p += 16;
    n -= 16;
  }
  while (n--) c = kCRC32[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
  return c;
}

// ---------------------------------------------------------------- PCLMUL

#ifdef KVO_CRC_X86

// The folding uses PCLMULQDQ and the SSE4.1 extract.
const bool kHavePclmul = CpuHasFeature(cpfPCLMUL) && CpuHasFeature(cpfSSE41);

// Folds n bytes (n >= 64, a multiple of 16) into the running CRC c.
__attribute__((target("pclmul,sse4.1"))) uint32_t CRC32Pclmul(uint32_t crc, const uint8_t* buf,
                                                              size_t len) {
  alignas(16) static const uint64_t k1k2[2] = {0x0154442bd4ull, 0x01c6e41596ull};
  alignas(16) static const uint64_t k3k4[2] = {0x01751997d0ull, 0x00ccaa009eull};
  alignas(16) static const uint64_t k5k0[2] = {0x0163cd6124ull, 0x0000000000ull};
  alignas(16) static const uint64_t poly[2] = {0x01db710641ull, 0x01f7011641ull};

  __m128i x0, x1, x2, x3, x4, x5, x6, x7, x8, y5, y6, y7, y8;
  x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + 0x00));
  x2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + 0x10));
  x3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + 0x20));
  x4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + 0x30));
  // The running CRC enters as the low 32 bits of the first 16 bytes, the same place where the
  // portable code xors it in.
  x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(static_cast<int>(crc)));
  x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(k1k2));
  buf += 64;
  len -= 64;

  // Four independent 128-bit lanes, each folded 512 bits forward per step.
  while (len >= 64) {
    // The low and high 64-bit halves of each lane are multiplied by the two fold constants, and
    // the products are xored with the next 64 bytes, which keeps the four lanes independent.
    x5 = _mm_clmulepi64_si128(x1, x0, 0x00);
    x6 = _mm_clmulepi64_si128(x2, x0, 0x00);
    x7 = _mm_clmulepi64_si128(x3, x0, 0x00);
    x8 = _mm_clmulepi64_si128(x4, x0, 0x00);
    x1 = _mm_clmulepi64_si128(x1, x0, 0x11);
    x2 = _mm_clmulepi64_si128(x2, x0, 0x11);
    x3 = _mm_clmulepi64_si128(x3, x0, 0x11);
    x4 = _mm_clmulepi64_si128(x4, x0, 0x11);
    y5 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + 0x00));
    y6 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + 0x10));
    y7 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + 0x20));
    y8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + 0x30));
    x1 = _mm_xor_si128(_mm_xor_si128(x1, x5), y5);
    x2 = _mm_xor_si128(_mm_xor_si128(x2, x6), y6);
    x3 = _mm_xor_si128(_mm_xor_si128(x3, x7), y7);
    x4 = _mm_xor_si128(_mm_xor_si128(x4, x8), y8);
    buf += 64;
    len -= 64;
  }

  // The four lanes into one, 128 bits forward each time.
  x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(k3k4));
  x5 = _mm_clmulepi64_si128(x1, x0, 0x00);
  x1 = _mm_clmulepi64_si128(x1, x0, 0x11);
  x1 = _mm_xor_si128(_mm_xor_si128(x1, x2), x5);
  x5 = _mm_clmulepi64_si128(x1, x0, 0x00);
  x1 = _mm_clmulepi64_si128(x1, x0, 0x11);
  x1 = _mm_xor_si128(_mm_xor_si128(x1, x3), x5);
  x5 = _mm_clmulepi64_si128(x1, x0, 0x00);
  x1 = _mm_clmulepi64_si128(x1, x0, 0x11);
  x1 = _mm_xor_si128(_mm_xor_si128(x1, x4), x5);

  // Any 16-byte blocks left after the last full 64-byte step are folded in one at a time with the
  // 128-bit constants.
  while (len >= 16) {
    x2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf));
    x5 = _mm_clmulepi64_si128(x1, x0, 0x00);
    x1 = _mm_clmulepi64_si128(x1, x0, 0x11);
    x1 = _mm_xor_si128(_mm_xor_si128(x1, x2), x5);
    buf += 16;
    len -= 16;
  }

  // 128 -> 64 bits.
  x2 = _mm_clmulepi64_si128(x1, x0, 0x10);
  // Mask that keeps the low 32 bits of each 64-bit half.
  x3 = _mm_setr_epi32(~0, 0, ~0, 0);
  x1 = _mm_srli_si128(x1, 8);
  x1 = _mm_xor_si128(x1, x2);
  x0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(k5k0));
  x2 = _mm_srli_si128(x1, 4);
  x1 = _mm_and_si128(x1, x3);
  x1 = _mm_clmulepi64_si128(x1, x0, 0x00);
  x1 = _mm_xor_si128(x1, x2);

  // Barrett reduction to 32 bits.
  x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(poly));
  x2 = _mm_and_si128(x1, x3);
  x2 = _mm_clmulepi64_si128(x2, x0, 0x10);
  x2 = _mm_and_si128(x2, x3);
  x2 = _mm_clmulepi64_si128(x2, x0, 0x00);
  x1 = _mm_xor_si128(x1, x2);
  // After the Barrett step, the 32-bit remainder sits in lane 1 of the register.
  return static_cast<uint32_t>(_mm_extract_epi32(x1, 1));
}

#else
const bool kHavePclmul = false;
#endif

// When true, CRC32Run takes the portable path even where the processor allows folding; it is set
// through internal::ForcePortable.
bool gForcePortable = false;

// Below this length the setup of the folding does not pay.
constexpr size_t kPclmulMin = 128;

uint32_t CRC32Run(uint32_t c, const uint8_t* p, size_t n) {
#ifdef KVO_CRC_X86
  // The folding needs at least 64 bytes in a multiple of 16, so only the largest multiple of 16 is
  // folded and the remaining 0 to 15 bytes go to the portable loop. For n = 200: bulk 192, tail 8.
  if (n >= kPclmulMin && kHavePclmul && !gForcePortable) {
    const size_t bulk = n & ~size_t{15};
    c = CRC32Pclmul(c, p, bulk);
    p += bulk;
    n -= bulk;
  }
#endif
  return CRC32Portable(c, p, n);
}

// Bytes 0 ... n-1 of a buffer whose caller gave a count that may be wrong.
size_t ClampCount(const TBytes& buffer, int32_t count) {
  // Example: count 10 on a 4-byte buffer gives 4; count -3 gives 0.
  if (count <= 0) return 0;
  return std::min(static_cast<size_t>(count), buffer.size());
}

}  // namespace

namespace internal {
void ForcePortable(bool force) { gForcePortable = force; }
bool PortableForced() { return gForcePortable; }
// True only when the processor has both features and the portable path is not forced; it does not
// tell whether a given length is long enough to be folded.
bool CRC32UsesCarrylessMultiply() { return kHavePclmul && !gForcePortable; }
}  // namespace internal

uint16_t CalcNextCRC16(uint8_t b, uint16_t crc) {
  // The cast drops the bits that crc << 8 pushes above bit 15.
  return static_cast<uint16_t>(kCRC16[0][((crc >> 8) ^ b) & 0xFF] ^ (crc << 8));
}

uint16_t CRC16Update(uint16_t crc, const void* data, size_t size) {
  return CRC16Portable(crc, static_cast<const uint8_t*>(data), size);
}

uint16_t CRC16ofBuffer(const TBytes& buffer, int32_t count, TCRC16Mode mode) {
  // Any mode other than crcCCITT starts from 0.
  const uint16_t start = mode == crcCCITT ? 0xFFFF : 0;
  return CRC16Portable(start, buffer.data(), ClampCount(buffer, count));
}

uint32_t CalcNextCRC32(uint8_t b, uint32_t crc) { return kCRC32[0][(crc ^ b) & 0xFF] ^ (crc >> 8); }

uint32_t CRC32Update(uint32_t crc, const void* data, size_t size) {
  return CRC32Run(crc, static_cast<const uint8_t*>(data), size);
}

uint32_t CRC32ofBuffer(const TBytes& buffer, int32_t count) {
  // The register starts at all ones and is complemented at the end, so with no bytes the result is
  // ~0xFFFFFFFF = 0.
  return ~CRC32Run(0xFFFFFFFFu, buffer.data(), ClampCount(buffer, count));
}

uint32_t CalcCRC32ofFile(const String& fileName) {
  const int fd = OpenFileByName(fileName, O_RDONLY);
  // A failure to open gives 0, the same result as an empty file.
  if (fd < 0) return 0;
  constexpr size_t kBlock = 256 * 1024;
  // A failed allocation closes the file and returns 0 instead of throwing.
  std::unique_ptr<uint8_t[]> buf(new (std::nothrow) uint8_t[kBlock]);
  if (!buf) {
    ::close(fd);
    return 0;
  }
  uint32_t c = 0xFFFFFFFFu;
  for (;;) {
    // A read interrupted by a signal is retried; any other read error closes the file and gives 0.
    const ssize_t n = ::read(fd, buf.get(), kBlock);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return 0;
    }
    // Blocks are fed into the uncomplemented register, so the result equals CRC32ofBuffer over the
    // whole file contents.
    c = CRC32Run(c, buf.get(), static_cast<size_t>(n));
  }
  ::close(fd);
  // The register is complemented once, after the last block.
  return ~c;
}

}  // namespace kvo
