// CountLinesInTextFile over a large file, beside its peers in the same run:
//   CountLinesInTextFile (by name, and on an open TTextFile)
//                                    vs `wc -l` on the same file
//                                    vs a TTextFile::ReadLn loop (the count
//                                       the function must agree with)
// The file is 1 GiB of LF-ended lines of 0 to 119 printable bytes in /tmp
// (written once, so it sits in the page cache; removed at exit);
// KVO_BENCH_FILE_MIB sets another size in MiB. Every peer's count is
// checked against the number of lines written before any timing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include "bench/support.h"
#include "filesys/textfiles.h"
#include "platform/strings.h"
#include "platform/textfile.h"

namespace {

size_t FileSize() { return static_cast<size_t>(kvo::bench::FileMiB(1024)) << 20; }

struct TextFile {
  std::string path;
  size_t size = 0;
  int64_t lines = 0;
  TextFile() {
    path = (std::filesystem::temp_directory_path() /
            ("kvo-bench-textfiles-" + std::to_string(getpid())))
               .string();
    std::mt19937 rng(7);
    std::ofstream out(path, std::ios::binary);
    std::string block;
    const size_t want = FileSize();
    while (size < want) {
      block.clear();
      while (block.size() < (1u << 20)) {
        const size_t n = rng() % 120;
        for (size_t i = 0; i < n; ++i) block.push_back(static_cast<char>(' ' + rng() % 95));
        block.push_back('\n');
        ++lines;
      }
      out << block;
      size += block.size();
    }
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
  }
  ~TextFile() { std::remove(path.c_str()); }
};

const TextFile& File() {
  static const TextFile f;
  return f;
}

int64_t WcLines(const std::string& path) {
  const std::string cmd = "wc -l < '" + path + "'";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (p == nullptr) throw std::runtime_error("cannot run wc");
  long long n = -1;
  if (std::fscanf(p, "%lld", &n) != 1) n = -1;
  ::pclose(p);
  return n;
}

int64_t ReadLnLines(const std::string& path) {
  kvo::TTextFile f(kvo::FromUtf8(path));
  f.Reset();
  kvo::String line;
  int64_t n = 0;
  while (!f.Eof()) {
    f.ReadLn(line);
    ++n;
  }
  return n;
}

void Expect(int64_t got, const char* who) {
  if (got != File().lines)
    throw std::runtime_error(std::string(who) + " counted " + std::to_string(got) + " lines, not " +
                             std::to_string(File().lines));
}

void SetBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(File().size));
}

void BM_CountLinesInTextFile_ByName(benchmark::State& state) {
  const kvo::String name = kvo::FromUtf8(File().path);
  Expect(kvo::CountLinesInTextFile(name), "CountLinesInTextFile");
  for (auto _ : state) benchmark::DoNotOptimize(kvo::CountLinesInTextFile(name));
  SetBytes(state);
}

void BM_CountLinesInTextFile_OpenFile(benchmark::State& state) {
  kvo::TTextFile f(kvo::FromUtf8(File().path));
  f.Reset();
  Expect(kvo::CountLinesInTextFile(f), "CountLinesInTextFile (open file)");
  for (auto _ : state) benchmark::DoNotOptimize(kvo::CountLinesInTextFile(f));
  SetBytes(state);
}

void BM_WcL(benchmark::State& state) {
  Expect(WcLines(File().path), "wc -l");
  for (auto _ : state) benchmark::DoNotOptimize(WcLines(File().path));
  SetBytes(state);
}

void BM_ReadLnLoop(benchmark::State& state) {
  Expect(ReadLnLines(File().path), "ReadLn loop");
  for (auto _ : state) benchmark::DoNotOptimize(ReadLnLines(File().path));
  SetBytes(state);
}

}  // namespace

BENCHMARK(BM_CountLinesInTextFile_ByName)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CountLinesInTextFile_OpenFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WcL)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadLnLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
