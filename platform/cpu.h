// Processor features: one table that says where the processor reports each
// feature, and one cached detection built on it.
//
// Each row of CpuFeatureTable is one feature: the identification query
// (CPUID leaf and sub-leaf) that reports it, the register and bit of the
// answer, the short name the Linux kernel shows for it in /proc/cpuinfo,
// and the register state the operating system must save for it to be
// usable. Adding a feature is adding one enumerator and one row. The
// detection walks the table once; modules that pick a faster path (the
// CRC-32 and SHA-1 code) ask CpuHasFeature, and code that needs other
// answers of the processor asks CpuId.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/export.h"

namespace kvo {

// The features the table knows; cpfCount is their number, not a feature.
// clang-format off
enum TCpuFeature : uint8_t {
  // leaf 1, EDX
  cpfTSC, cpfCX8, cpfCMOV, cpfCLFLUSH, cpfMMX, cpfFXSR, cpfSSE, cpfSSE2,
  // leaf 1, ECX
  cpfSSE3, cpfPCLMUL, cpfSSSE3, cpfFMA, cpfCX16, cpfSSE41, cpfSSE42, cpfMOVBE, cpfPOPCNT,
  cpfAES, cpfXSAVE, cpfAVX, cpfF16C, cpfRDRAND,
  // leaf 7 sub-leaf 0, EBX
  cpfFSGSBASE, cpfBMI1, cpfAVX2, cpfBMI2, cpfERMS, cpfAVX512F, cpfAVX512DQ, cpfRDSEED, cpfADX,
  cpfAVX512CD, cpfSHA, cpfAVX512BW, cpfAVX512VL,
  // leaf 7 sub-leaf 0, ECX
  cpfAVX512VBMI, cpfGFNI, cpfVAES, cpfVPCLMULQDQ, cpfAVX512VNNI, cpfRDPID,
  // leaf 0x80000001, ECX and EDX
  cpfLAHF, cpfLZCNT, cpfSSE4A, cpfPREFETCHW, cpfNX, cpfRDTSCP, cpfLM,
  cpfCount
};
// clang-format on

// The register of a query's answer.
enum TCpuRegister : uint8_t { crEAX, crEBX, crECX, crEDX };

// Register state the operating system must save and restore (checked with
// XGETBV) before the instructions of a feature may run: none, the AVX
// state (XMM and YMM registers), or the AVX-512 state as well (opmask and
// ZMM registers).
enum TCpuOsState : uint8_t { csNone, csAvx, csAvx512 };

// One row of the feature table.
struct TCpuFeatureInfo {
  TCpuFeature Feature;
  uint32_t Leaf;  // CPUID leaf (EAX); 0x80000000 and up are extended leaves
  uint32_t SubLeaf;  // CPUID sub-leaf (ECX); 0 where the leaf has none
  TCpuRegister Register;
  uint8_t Bit;  // 0 ... 31
  std::string_view Name;  // as in the "flags" line of /proc/cpuinfo
  TCpuOsState OsState;
};

// CpuFeatureTable
//
// One row per feature, in the order of TCpuFeature, so that
// CpuFeatureTable[f].Feature == f.
// clang-format off
inline constexpr std::array<TCpuFeatureInfo, cpfCount> CpuFeatureTable{{
    {cpfTSC, 1, 0, crEDX, 4, "tsc", csNone},
    {cpfCX8, 1, 0, crEDX, 8, "cx8", csNone},
    {cpfCMOV, 1, 0, crEDX, 15, "cmov", csNone},
    {cpfCLFLUSH, 1, 0, crEDX, 19, "clflush", csNone},
    {cpfMMX, 1, 0, crEDX, 23, "mmx", csNone},
    {cpfFXSR, 1, 0, crEDX, 24, "fxsr", csNone},
    {cpfSSE, 1, 0, crEDX, 25, "sse", csNone},
    {cpfSSE2, 1, 0, crEDX, 26, "sse2", csNone},
    {cpfSSE3, 1, 0, crECX, 0, "pni", csNone},
    {cpfPCLMUL, 1, 0, crECX, 1, "pclmulqdq", csNone},
    {cpfSSSE3, 1, 0, crECX, 9, "ssse3", csNone},
    {cpfFMA, 1, 0, crECX, 12, "fma", csAvx},
    {cpfCX16, 1, 0, crECX, 13, "cx16", csNone},
    {cpfSSE41, 1, 0, crECX, 19, "sse4_1", csNone},
    {cpfSSE42, 1, 0, crECX, 20, "sse4_2", csNone},
    {cpfMOVBE, 1, 0, crECX, 22, "movbe", csNone},
    {cpfPOPCNT, 1, 0, crECX, 23, "popcnt", csNone},
    {cpfAES, 1, 0, crECX, 25, "aes", csNone},
    {cpfXSAVE, 1, 0, crECX, 26, "xsave", csNone},
    {cpfAVX, 1, 0, crECX, 28, "avx", csAvx},
    {cpfF16C, 1, 0, crECX, 29, "f16c", csAvx},
    {cpfRDRAND, 1, 0, crECX, 30, "rdrand", csNone},
    {cpfFSGSBASE, 7, 0, crEBX, 0, "fsgsbase", csNone},
    {cpfBMI1, 7, 0, crEBX, 3, "bmi1", csNone},
    {cpfAVX2, 7, 0, crEBX, 5, "avx2", csAvx},
    {cpfBMI2, 7, 0, crEBX, 8, "bmi2", csNone},
    {cpfERMS, 7, 0, crEBX, 9, "erms", csNone},
    {cpfAVX512F, 7, 0, crEBX, 16, "avx512f", csAvx512},
    {cpfAVX512DQ, 7, 0, crEBX, 17, "avx512dq", csAvx512},
    {cpfRDSEED, 7, 0, crEBX, 18, "rdseed", csNone},
    {cpfADX, 7, 0, crEBX, 19, "adx", csNone},
    {cpfAVX512CD, 7, 0, crEBX, 28, "avx512cd", csAvx512},
    {cpfSHA, 7, 0, crEBX, 29, "sha_ni", csNone},
    {cpfAVX512BW, 7, 0, crEBX, 30, "avx512bw", csAvx512},
    {cpfAVX512VL, 7, 0, crEBX, 31, "avx512vl", csAvx512},
    {cpfAVX512VBMI, 7, 0, crECX, 1, "avx512vbmi", csAvx512},
    {cpfGFNI, 7, 0, crECX, 8, "gfni", csNone},
    {cpfVAES, 7, 0, crECX, 9, "vaes", csAvx},
    {cpfVPCLMULQDQ, 7, 0, crECX, 10, "vpclmulqdq", csAvx},
    {cpfAVX512VNNI, 7, 0, crECX, 11, "avx512_vnni", csAvx512},
    {cpfRDPID, 7, 0, crECX, 22, "rdpid", csNone},
    {cpfLAHF, 0x80000001, 0, crECX, 0, "lahf_lm", csNone},
    {cpfLZCNT, 0x80000001, 0, crECX, 5, "abm", csNone},
    {cpfSSE4A, 0x80000001, 0, crECX, 6, "sse4a", csNone},
    {cpfPREFETCHW, 0x80000001, 0, crECX, 8, "3dnowprefetch", csNone},
    {cpfNX, 0x80000001, 0, crEDX, 20, "nx", csNone},
    {cpfRDTSCP, 0x80000001, 0, crEDX, 27, "rdtscp", csNone},
    {cpfLM, 0x80000001, 0, crEDX, 29, "lm", csNone},
}};
// clang-format on

// CpuId
//
// The four registers EAX, EBX, ECX, EDX that the CPUID instruction
// answers for Leaf and SubLeaf, asked afresh on every call.
// A leaf beyond the highest one the processor reports (standard or
// extended range), and every leaf on a processor that is not x86, gives
// four zeros; it never raises.
KVO_API std::array<uint32_t, 4> CpuId(uint32_t Leaf, uint32_t SubLeaf = 0);

// CpuHasFeature
//
// Whether the processor reports the feature and, for features with
// register state of their own (AVX, AVX-512), the operating system saves
// that state too, so the instructions may run. Detected once, at the first
// call, for all features; later calls only read the result (safe from any
// thread). Always false on a processor that is not x86 and for a value
// outside TCpuFeature.
KVO_API bool CpuHasFeature(TCpuFeature Feature);

}  // namespace kvo
