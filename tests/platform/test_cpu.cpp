#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "platform/cpu.h"

namespace kvo {
namespace {

TEST(CpuFeatureTable, RowsAreConsistent) {
  std::set<std::string_view> names;
  std::set<std::tuple<uint32_t, uint32_t, int, int>> places;
  for (size_t i = 0; i < CpuFeatureTable.size(); ++i) {
    const TCpuFeatureInfo& row = CpuFeatureTable[i];
    SCOPED_TRACE(std::string(row.Name));
    EXPECT_EQ(row.Feature, i) << "rows follow the enumeration";
    EXPECT_LT(row.Bit, 32);
    EXPECT_LE(row.Register, crEDX);
    EXPECT_FALSE(row.Name.empty());
    EXPECT_TRUE(names.insert(row.Name).second) << "duplicate name";
    EXPECT_TRUE(places.insert({row.Leaf, row.SubLeaf, row.Register, row.Bit}).second)
        << "two features on one bit";
    // Features with their own register state are exactly the AVX family.
    const bool avxFamily = row.Name.starts_with("avx") || row.Name == "fma" || row.Name == "f16c" ||
                           row.Name == "vaes" || row.Name == "vpclmulqdq";
    EXPECT_EQ(row.OsState != csNone, avxFamily);
    EXPECT_EQ(row.OsState == csAvx512, row.Name.starts_with("avx512"));
  }
  EXPECT_FALSE(CpuHasFeature(static_cast<TCpuFeature>(cpfCount)));
}

// The flags the kernel lists for the first processor in /proc/cpuinfo.
std::set<std::string> KernelFlags() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("flags", 0) != 0) continue;
    std::istringstream words(line.substr(line.find(':') + 1));
    std::set<std::string> flags;
    for (std::string w; words >> w;) flags.insert(w);
    return flags;
  }
  return {};
}

// The kernel checks the same bits (and clears the AVX features when it does
// not save their state), so each feature of the table is present in both
// or in neither.
TEST(CpuHasFeature, AgreesWithTheKernel) {
#if defined(__x86_64__) || defined(__i386__)
  const std::set<std::string> flags = KernelFlags();
  if (flags.empty()) GTEST_SKIP() << "no flags line in /proc/cpuinfo";
  for (const TCpuFeatureInfo& row : CpuFeatureTable) {
    SCOPED_TRACE(std::string(row.Name));
    EXPECT_EQ(CpuHasFeature(row.Feature), flags.count(std::string(row.Name)) == 1);
  }
  // Every x86-64 processor has SSE2, and the leaf-0 answer names a vendor.
  EXPECT_TRUE(CpuHasFeature(cpfSSE2));
  EXPECT_GE(CpuId(0)[crEAX], 1u);
  EXPECT_EQ(CpuId(0xFFFFFFF0u), (std::array<uint32_t, 4>{}));  // beyond the range
#else
  for (const TCpuFeatureInfo& row : CpuFeatureTable) EXPECT_FALSE(CpuHasFeature(row.Feature));
#endif
}

}  // namespace
}  // namespace kvo
