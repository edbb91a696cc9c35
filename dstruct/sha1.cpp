// SHA-1 (FIPS 180-4): 64-byte blocks, an 80-word schedule, padding with 0x80
// and the 64-bit big-endian bit length.
//
// Blocks are compressed by the processor's SHA instructions (SHA1RNDS4,
// SHA1NEXTE, SHA1MSG1/2) when cpuid reports them, otherwise by portable code
// with the schedule kept in a 16-word ring.
#include "dstruct/sha1.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "dstruct/internal/checksum_accel.h"
#include "kvobase/errors.h"
#include "platform/cpu.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KVO_SHA_X86 1
#endif

namespace kvo {
namespace {

// The five initial state words of SHA-1, copied into FState by Reset.
constexpr uint32_t kInit[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};

// n is only ever 1, 5 or 30 here, so the right shift by 32 - n stays below 32.
inline uint32_t Rol(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

inline uint32_t Load32BE(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Blocks are compressed one after another, each adding its result into st, so st carries the chain
// from block to block.
void CompressPortable(uint32_t st[5], const uint8_t* data, size_t blocks) {
  uint32_t w[16];
  for (; blocks; --blocks, data += 64) {
    for (int i = 0; i < 16; ++i) w[i] = Load32BE(data + 4 * i);
    uint32_t a = st[0], b = st[1], c = st[2], d = st[3], e = st[4];
    // W[t] for t >= 16 is computed in place in the ring w[t mod 16].
    auto next = [&w](int t) {
      // W[t] = rol1(W[t-3] ^ W[t-8] ^ W[t-14] ^ W[t-16]); modulo 16 these are slots t+13, t+8, t+2
      // and t. For t = 16 the slots read are 13, 8, 2 and 0, and the result overwrites slot 0,
      // whose W[0] no later round needs.
      const uint32_t v = Rol(w[(t + 13) & 15] ^ w[(t + 8) & 15] ^ w[(t + 2) & 15] ^ w[t & 15], 1);
      w[t & 15] = v;
      return v;
    };
    auto step = [&](uint32_t f, uint32_t k, uint32_t wt) {
      // The new a is built from the old a to e; the moves below must go from e upwards so each
      // register takes its neighbour's old value.
      const uint32_t tmp = Rol(a, 5) + f + e + k + wt;
      e = d;
      d = c;
      c = Rol(b, 30);
      b = a;
      a = tmp;
    };
    // Rounds 0 to 15 read the loaded words unchanged; from round 16 the schedule must be extended,
    // hence the split within the first 20 rounds.
    for (int t = 0; t < 16; ++t) step((b & c) | (~b & d), 0x5A827999u, w[t]);
    for (int t = 16; t < 20; ++t) step((b & c) | (~b & d), 0x5A827999u, next(t));
    for (int t = 20; t < 40; ++t) step(b ^ c ^ d, 0x6ED9EBA1u, next(t));
    for (int t = 40; t < 60; ++t) step((b & c) | (b & d) | (c & d), 0x8F1BBCDCu, next(t));
    for (int t = 60; t < 80; ++t) step(b ^ c ^ d, 0xCA62C1D6u, next(t));
    st[0] += a;
    st[1] += b;
    st[2] += c;
    st[3] += d;
    st[4] += e;
  }
}

#ifdef KVO_SHA_X86

// The rounds use the SHA extensions with SSSE3 shuffles and SSE4.1 extracts.
const bool kHaveSha = CpuHasFeature(cpfSHA) && CpuHasFeature(cpfSSSE3) && CpuHasFeature(cpfSSE41);

// One group of four rounds. I is the group (0 ... 19), F the round function
// (I / 5). M[I % 4] holds W[4I ... 4I+3]; the other message registers are
// advanced towards the groups ahead: W[j] = msg2(msg1(W[j-4], W[j-3]) xor
// W[j-2], W[j-1]), spread over three groups.
#define KVO_SHA1_GROUP(I, F)                                                                   \
  do {                                                                                         \
    if ((I) == 0) {                                                                            \
      e = _mm_add_epi32(e, m[0]);                                                              \
    } else {                                                                                   \
      e = _mm_sha1nexte_epu32(eprev, m[(I) % 4]);                                              \
    }                                                                                          \
    eprev = abcd;                                                                              \
    if ((I) >= 3 && (I) <= 18)                                                                 \
      m[((I) + 1) % 4] = _mm_sha1msg2_epu32(m[((I) + 1) % 4], m[(I) % 4]);                     \
    abcd = _mm_sha1rnds4_epu32(abcd, e, F);                                                    \
    if ((I) >= 1 && (I) <= 16)                                                                 \
      m[((I) + 3) % 4] = _mm_sha1msg1_epu32(m[((I) + 3) % 4], m[(I) % 4]);                     \
    if ((I) >= 2 && (I) <= 17) m[((I) + 2) % 4] = _mm_xor_si128(m[((I) + 2) % 4], m[(I) % 4]); \
  } while (0)

__attribute__((target("sha,sse4.1"))) void CompressShaNi(uint32_t st[5], const uint8_t* data,
                                                         size_t blocks) {
  // The mask reverses all 16 bytes of a load, which makes each word big-endian and puts the first
  // of the four message words in the highest lane, where the SHA instructions expect it.
  const __m128i kMask = _mm_set_epi64x(0x0001020304050607ll, 0x08090a0b0c0d0e0fll);
  __m128i abcd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(st));
  // Reverses the word order so that a sits in the highest lane, as _mm_sha1rnds4_epu32 takes it.
  abcd = _mm_shuffle_epi32(abcd, 0x1B);
  // e lives in the highest lane; the other lanes are zero.
  __m128i e0 = _mm_set_epi32(static_cast<int>(st[4]), 0, 0, 0);
  for (; blocks; --blocks, data += 64) {
    const __m128i abcdSave = abcd;
    const __m128i eSave = e0;
    __m128i m[4];
    for (int i = 0; i < 4; ++i) {
      m[i] =
          _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), kMask);
    }
    __m128i e = e0;
    __m128i eprev = abcd;
    KVO_SHA1_GROUP(0, 0);
    KVO_SHA1_GROUP(1, 0);
    KVO_SHA1_GROUP(2, 0);
    KVO_SHA1_GROUP(3, 0);
    KVO_SHA1_GROUP(4, 0);
    KVO_SHA1_GROUP(5, 1);
    KVO_SHA1_GROUP(6, 1);
    KVO_SHA1_GROUP(7, 1);
    KVO_SHA1_GROUP(8, 1);
    KVO_SHA1_GROUP(9, 1);
    KVO_SHA1_GROUP(10, 2);
    KVO_SHA1_GROUP(11, 2);
    KVO_SHA1_GROUP(12, 2);
    KVO_SHA1_GROUP(13, 2);
    KVO_SHA1_GROUP(14, 2);
    KVO_SHA1_GROUP(15, 3);
    KVO_SHA1_GROUP(16, 3);
    KVO_SHA1_GROUP(17, 3);
    KVO_SHA1_GROUP(18, 3);
    KVO_SHA1_GROUP(19, 3);
    // The final e comes from the a value four rounds back, rotated by 30 inside
    // _mm_sha1nexte_epu32, which also adds the e saved at the start of the block.
    e0 = _mm_sha1nexte_epu32(eprev, eSave);
    abcd = _mm_add_epi32(abcd, abcdSave);
  }
  abcd = _mm_shuffle_epi32(abcd, 0x1B);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(st), abcd);
  // e is in lane 3, as it was set up before the loop.
  st[4] = static_cast<uint32_t>(_mm_extract_epi32(e0, 3));
}

#undef KVO_SHA1_GROUP

#else
const bool kHaveSha = false;
#endif

void Compress(uint32_t st[5], const uint8_t* data, size_t blocks) {
#ifdef KVO_SHA_X86
  // kHaveSha is fixed once at start-up, while PortableForced is consulted on every call.
  if (kHaveSha && !internal::PortableForced()) {
    CompressShaNi(st, data, blocks);
    return;
  }
#endif
  CompressPortable(st, data, blocks);
}

// Overwrites memory in a way the compiler may not drop as a dead store.
void Wipe(void* p, size_t n) {
  std::memset(p, 0, n);
  // The empty asm takes p as input and clobbers memory, so the compiler must assume the zeroed
  // bytes are read and cannot drop the memset.
  __asm__ __volatile__("" : : "r"(p) : "memory");
}

}  // namespace

// Reports the same condition that Compress tests.
bool internal::SHA1UsesShaInstructions() { return kHaveSha && !internal::PortableForced(); }

TSHA1Context::~TSHA1Context() { Wipe(this, sizeof(*this)); }

void TSHA1Context::Reset() {
  std::memcpy(FState, kInit, sizeof(FState));
  FCount = 0;
  FBufLen = 0;
}

void TSHA1Context::Update(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  // The count covers every byte fed, before any of it is compressed; Final turns it into the bit
  // length.
  FCount += size;
  // A partly filled buffer is topped up first; when the new data cannot complete it, everything
  // has been copied and the call ends.
  if (FBufLen > 0) {
    const size_t take = std::min(size, 64 - FBufLen);
    std::memcpy(FBuffer + FBufLen, p, take);
    FBufLen += take;
    p += take;
    size -= take;
    if (FBufLen < 64) return;
    Compress(FState, FBuffer, 1);
    FBufLen = 0;
  }
  // Whole blocks are compressed straight from the caller's memory without copying them.
  if (size >= 64) {
    Compress(FState, p, size / 64);
    // size & ~63 is the byte count of those blocks: for size 150, 128 bytes are consumed and 22
    // remain.
    p += size & ~size_t{63};
    size &= 63;
  }
  // FBufLen is 0 here, either from the start or after the flush above, so the remainder of fewer
  // than 64 bytes starts a new buffer.
  if (size > 0) {
    std::memcpy(FBuffer, p, size);
    FBufLen = size;
  }
}

TSHACode TSHA1Context::Final() {
  // Taken before the padding is fed, because that Update adds the padding bytes to FCount too.
  const uint64_t bits = FCount * 8;
  uint8_t pad[128] = {0x80};
  // The 0x80 byte and zeros reach offset 56 of a block, leaving 8 bytes for the length; from
  // FBufLen 56 upward there is no room, so padding runs into a second block. FBufLen 0 gives 56 +
  // 8 = 64 bytes; FBufLen 60 gives 60 + 8, for 128 bytes in all.
  const size_t padLen = (FBufLen < 56 ? 56 : 120) - FBufLen;
  for (int i = 0; i < 8; ++i) pad[padLen + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
  Update(pad, padLen + 8);
  TSHACode out;
  for (int i = 0; i < 5; ++i) {
    out[4 * i] = static_cast<uint8_t>(FState[i] >> 24);
    out[4 * i + 1] = static_cast<uint8_t>(FState[i] >> 16);
    out[4 * i + 2] = static_cast<uint8_t>(FState[i] >> 8);
    out[4 * i + 3] = static_cast<uint8_t>(FState[i]);
  }
  Wipe(FState, sizeof(FState));
  Wipe(FBuffer, sizeof(FBuffer));
  // Reset puts the initial state back, so the context can be used again after the wipe.
  Reset();
  return out;
}

TSHACode SHA1FromString(const String& text) {
  TSHA1Context ctx;
  // Two bytes are stored per character and the buffer size is even, so n reaches it exactly and
  // the test below cannot be skipped over.
  uint8_t buf[4096];
  size_t n = 0;
  for (Char ch : text) {
    buf[n++] = static_cast<uint8_t>(ch & 0xFF);
    buf[n++] = static_cast<uint8_t>(ch >> 8);
    if (n == sizeof(buf)) {
      ctx.Update(buf, n);
      n = 0;
    }
  }
  // For an empty text n is 0 and this Update changes nothing.
  ctx.Update(buf, n);
  return ctx.Final();
}

TSHACode SHA1FromStream(TStream* stream) {
  if (!stream) throw EKVODStructError(u"SHA1FromStream: no stream");
  constexpr int32_t kBlock = 64 * 1024;
  // The 64 KiB buffer goes on the heap, not on the stack.
  std::unique_ptr<uint8_t[]> buf(new uint8_t[kBlock]);
  TSHA1Context ctx;
  for (;;) {
    const int32_t n = stream->Read(buf.get(), kBlock);
    // A read of 0 or a negative count ends the input.
    if (n <= 0) break;
    ctx.Update(buf.get(), static_cast<size_t>(n));
  }
  return ctx.Final();
}

TSHACode SHA1FromFile(const String& fileName) {
  // fs is a local object, so it is destroyed when the function leaves, also when SHA1FromStream
  // throws.
  TFileStream fs(fileName, fmOpenRead | fmShareDenyNone);
  return SHA1FromStream(&fs);
}

String SHA1DigestToHex(const TSHACode& digest) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  String s;
  s.reserve(40);
  for (uint8_t b : digest) {
    // The high nibble is written first, matching the byte order of the digest.
    s += kHex[b >> 4];
    s += kHex[b & 15];
  }
  return s;
}

}  // namespace kvo
