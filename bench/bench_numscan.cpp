// ScanStreamFPNum over a memory stream of 10 000 000 numbers, against
// std::from_chars over the same text in memory.
//
// The numbers are mixed: integers, fixed decimals and decimals with an
// exponent, separated by one blank or a line end (CR LF every tenth). The
// peer skips the separator and converts with from_chars; the scanner reads
// the numbers one call at a time from the stream. Both sum the values, and
// the sums are checked to agree before anything is timed. An item is one
// number.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "platform/streams.h"
#include "streams/numscan.h"

namespace {

constexpr int kCount = 10000000;

const std::string& Text() {
  static const std::string text = [] {
    std::mt19937_64 rng(7);
    std::string t;
    t.reserve(static_cast<size_t>(kCount) * 12);
    char buf[64];
    for (int i = 0; i < kCount; ++i) {
      const uint64_t r = rng();
      char* end;
      switch (r % 3) {
        case 0:
          end = std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(r >> 40) - (1 << 23)).ptr;
          break;
        case 1:
          end = std::to_chars(buf, buf + sizeof buf, static_cast<double>(r >> 20) / 1024.0,
                              std::chars_format::fixed, 3)
                    .ptr;
          break;
        default:
          end = std::to_chars(buf, buf + sizeof buf,
                              static_cast<double>(r >> 11) * 0x1p-53 * 1e-5 * ((r & 8) ? -1 : 1),
                              std::chars_format::scientific, 6)
                    .ptr;
          break;
      }
      t.append(buf, end);
      t += i % 10 == 9 ? "\r\n" : " ";
    }
    return t;
  }();
  return text;
}

double SumFromChars(const std::string& t) {
  double sum = 0;
  const char* p = t.data();
  const char* const end = p + t.size();
  while (p < end) {
    while (p < end && (*p == ' ' || *p == '\r' || *p == '\n')) ++p;
    if (p == end) break;
    double v = 0;
    p = std::from_chars(p, end, v).ptr;
    sum += v;
  }
  return sum;
}

double SumScan(kvo::TMemoryStream& m) {
  m.SetPosition(0);
  double sum = 0;
  for (int i = 0; i < kCount; ++i) sum += kvo::ScanStreamFPNum(&m, true, 1);
  return sum;
}

kvo::TMemoryStream& Stream() {
  static kvo::TMemoryStream m;
  static const bool filled = [] {
    m.WriteBuffer(Text().data(), static_cast<int32_t>(Text().size()));
    const double a = SumFromChars(Text()), b = SumScan(m);
    if (a != b) std::abort();  // the two ways must read the same numbers
    return true;
  }();
  (void)filled;
  return m;
}

void BM_ScanStreamFPNum(benchmark::State& state) {
  kvo::TMemoryStream& m = Stream();
  for (auto _ : state) benchmark::DoNotOptimize(SumScan(m));
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ScanStreamFPNum)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FromChars(benchmark::State& state) {
  Stream();  // same setup cost outside the timing
  const std::string& t = Text();
  for (auto _ : state) benchmark::DoNotOptimize(SumFromChars(t));
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FromChars)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
