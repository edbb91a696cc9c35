// ReadLnStream over a TFileStream, beside its peers in the same run:
//   ReadLnStream (mode 0), both the form that returns a new String and the
//   one that reuses the caller's
//                                    vs std::getline on std::ifstream
//                                    vs a plain read() + memchr line loop
// The file is 100 MiB of lines of 1 to 120 bytes in /tmp (written once,
// so it sits in the page cache; removed at exit); KVO_BENCH_FILE_MIB sets
// another size in MiB. All three count the same lines before timing.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include "bench/support.h"
#include "platform/streams.h"
#include "platform/strings.h"
#include "streams/streamio.h"

namespace {

size_t FileSize() { return static_cast<size_t>(kvo::bench::FileMiB(100)) << 20; }

struct TextFile {
  std::string path;
  size_t size = 0;
  int64_t lines = 0;
  TextFile() {
    path =
        (std::filesystem::temp_directory_path() / ("kvo-bench-lines-" + std::to_string(getpid())))
            .string();
    std::mt19937 rng(3);
    std::string data;
    const size_t want = FileSize();
    data.reserve(want + 128);
    while (data.size() < want) {
      const size_t n = rng() % 120;
      for (size_t i = 0; i < n; ++i) data.push_back(static_cast<char>(' ' + rng() % 95));
      data.push_back('\n');
      ++lines;
    }
    std::ofstream(path, std::ios::binary) << data;
    size = data.size();
  }
  ~TextFile() { std::remove(path.c_str()); }
};

const TextFile& File() {
  static const TextFile f;
  return f;
}

int64_t KvoLines() {
  kvo::TFileStream s(kvo::FromUtf8(File().path), kvo::fmOpenRead);
  bool eos = false;
  int64_t n = 0;
  for (;;) {
    kvo::String line = kvo::ReadLnStream(&s, eos, 0);
    benchmark::DoNotOptimize(line.data());
    if (eos) break;
    ++n;
  }
  return n;
}

int64_t KvoLinesReused() {
  kvo::TFileStream s(kvo::FromUtf8(File().path), kvo::fmOpenRead);
  bool eos = false;
  int64_t n = 0;
  kvo::String line;
  for (;;) {
    kvo::ReadLnStream(&s, line, eos, 0);
    benchmark::DoNotOptimize(line.data());
    if (eos) break;
    ++n;
  }
  return n;
}

int64_t GetlineLines() {
  std::ifstream in(File().path, std::ios::binary);
  std::string line;
  int64_t n = 0;
  while (std::getline(in, line)) {
    benchmark::DoNotOptimize(line.data());
    ++n;
  }
  return n;
}

int64_t ReadMemchrLines() {
  const int fd = open(File().path.c_str(), O_RDONLY);
  if (fd < 0) throw std::runtime_error("open failed");
  static char buf[1 << 16];
  int64_t n = 0;
  ssize_t got;
  while ((got = read(fd, buf, sizeof buf)) > 0) {
    const char* p = buf;
    const char* end = buf + got;
    while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) !=
           nullptr) {
      ++n;
      ++p;
    }
  }
  close(fd);
  return n;
}

void Run(benchmark::State& state, int64_t (*count)()) {
  if (count() != File().lines) {
    state.SkipWithError("line count differs");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(count());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(File().size));
}

void BM_ReadLnStream(benchmark::State& state) { Run(state, KvoLines); }
void BM_ReadLnStreamReused(benchmark::State& state) { Run(state, KvoLinesReused); }
void BM_Peer_Getline(benchmark::State& state) { Run(state, GetlineLines); }
void BM_Peer_ReadMemchr(benchmark::State& state) { Run(state, ReadMemchrLines); }

BENCHMARK(BM_ReadLnStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLnStreamReused)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Peer_Getline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Peer_ReadMemchr)->Unit(benchmark::kMillisecond);

}  // namespace
