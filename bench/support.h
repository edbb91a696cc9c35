// What the file benchmarks share: the size of their fixture.
#pragma once

#include <cstdlib>

namespace kvo::bench {

// The fixture size in MiB: KVO_BENCH_FILE_MIB when set (at least 1), else
// the benchmark's own full size. The CI smoke run sets a small value.
inline long FileMiB(long FullSize) {
  const char* env = std::getenv("KVO_BENCH_FILE_MIB");
  const long mib = env ? std::strtol(env, nullptr, 10) : FullSize;
  return mib < 1 ? 1 : mib;
}

}  // namespace kvo::bench
