#include "platform/cpu.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define KVO_CPU_X86 1
#endif

namespace kvo {

namespace {

static_assert(cpfCount <= 64, "the detected features are kept in one 64-bit word");

#ifdef KVO_CPU_X86
// XCR0 bits the operating system sets for the register state it saves: SSE
// (1) and AVX (2); for AVX-512 also opmask (5), upper ZMM halves (6) and
// ZMM16-31 (7).
constexpr uint64_t kXcr0Avx = 0x6;
constexpr uint64_t kXcr0Avx512 = 0xE6;

uint64_t ReadXcr0() {
  uint32_t lo = 0, hi = 0;
  __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  return (static_cast<uint64_t>(hi) << 32) | lo;
}
#endif

// Walks the table once: one bit per feature.
uint64_t DetectFeatures() {
  uint64_t found = 0;
#ifdef KVO_CPU_X86
  // XGETBV exists only when the processor has it and the system enabled
  // it (OSXSAVE, leaf 1 ECX bit 27); without it no extended state is saved.
  const bool osxsave = (CpuId(1)[crECX] >> 27) & 1u;
  const uint64_t xcr0 = osxsave ? ReadXcr0() : 0;
  const bool stateOk[] = {true, (xcr0 & kXcr0Avx) == kXcr0Avx, (xcr0 & kXcr0Avx512) == kXcr0Avx512};
  for (const TCpuFeatureInfo& row : CpuFeatureTable) {
    const uint32_t reg = CpuId(row.Leaf, row.SubLeaf)[row.Register];
    if (((reg >> row.Bit) & 1u) != 0 && stateOk[row.OsState]) found |= uint64_t{1} << row.Feature;
  }
#endif
  return found;
}

}  // namespace

std::array<uint32_t, 4> CpuId(uint32_t Leaf, uint32_t SubLeaf) {
  std::array<uint32_t, 4> r{};
#ifdef KVO_CPU_X86
  unsigned a = 0, b = 0, c = 0, d = 0;
  // __get_cpuid_count checks the leaf against the highest one of its range.
  if (__get_cpuid_count(Leaf, SubLeaf, &a, &b, &c, &d)) r = {a, b, c, d};
#else
  (void)Leaf;
  (void)SubLeaf;
#endif
  return r;
}

bool CpuHasFeature(TCpuFeature Feature) {
  static const uint64_t detected = DetectFeatures();
  return Feature < cpfCount && ((detected >> Feature) & 1u) != 0;
}

}  // namespace kvo
