// File copying and counting, each beside a standard command in the same run:
//   FileCopyFeedBk of one large file        vs cp SRC DST
//   CopyFileTree of many small files        vs cp -r SRC DST and, as it also
//                                              keeps the times, cp -rp SRC DST
//   CountFiles over a tree of many files    vs sh -c 'find DIR -type f | wc -l'
// The fixtures live in a fresh folder under /tmp, removed at exit. The file
// is 512 MiB and the trees hold 10 000 and 100 000 files; KVO_BENCH_FILE_MIB
// sets another file size in MiB and scales the file counts with it
// (value / 512, at least 200 and 2000 files). Each function's result is
// checked once before it is timed. The commands are started per iteration
// (the process start is part of what a command costs its user).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support.h"
#include "filesys/filecopy.h"
#include "filesys/filescan.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

long Mib() {
  static const long mib = kvo::bench::FileMiB(512);
  return mib;
}

int Scaled(int full, int floor) {
  const long n = static_cast<long>(full) * Mib() / 512;
  return static_cast<int>(n < floor ? floor : n);
}

// The fixture folder, made on first use and removed at exit.
struct Fixture {
  std::string root;
  Fixture() {
    char tmpl[] = "/tmp/kvo-bench-filecopy-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) std::abort();
    root = tmpl;
  }
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};
Fixture& Root() {
  static Fixture f;
  return f;
}

const std::string& BigFile() {
  static const std::string name = [] {
    const std::string n = Root().root + "/big.bin";
    std::ofstream out(n, std::ios::binary);
    std::vector<char> block(1 << 20);
    uint64_t x = 42;
    for (long m = 0; m < Mib(); ++m) {
      for (char& c : block) {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        c = static_cast<char>(x >> 56);
      }
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    return n;
  }();
  return name;
}

// A tree of `files` small files (100 to 4000 bytes) in folders of 100.
std::string MakeTree(const std::string& name, int files) {
  const std::string dir = Root().root + "/" + name;
  std::string body(4000, 'k');
  for (int i = 0; i < files; ++i) {
    const std::string sub = dir + "/d" + std::to_string(i / 100);
    if (i % 100 == 0) fs::create_directories(sub);
    std::ofstream(sub + "/f" + std::to_string(i) + ".txt", std::ios::binary)
        .write(body.data(), 100 + (i * 37) % 3900);
  }
  return dir;
}

const std::string& SmallTree() {
  static const std::string dir = MakeTree("small", Scaled(10000, 200));
  return dir;
}
const std::string& CountTree() {
  static const std::string dir = MakeTree("count", Scaled(100000, 2000));
  return dir;
}

// Runs a command with its output discarded; true when it exits with 0.
bool Run(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  int status = 0;
  if (rc != 0 || ::waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Remove(const std::string& name) {
  std::error_code ec;
  fs::remove_all(name, ec);
}

size_t FilesIn(const std::string& dir) {
  size_t n = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir)) n += e.is_regular_file();
  return n;
}

void BM_FileCopyFeedBk(benchmark::State& state) {
  const std::string& src = BigFile();
  const std::string dst = Root().root + "/copy.bin";
  int32_t last = 0;
  const kvo::TFileCopyFeedBack fb = [&](int32_t b, int32_t) { last = b; };
  if (kvo::FileCopyFeedBk(kvo::FromUtf8(src), kvo::FromUtf8(dst), false, fb) != 0 ||
      fs::file_size(dst) != fs::file_size(src) ||
      last != static_cast<int32_t>(fs::file_size(src))) {
    state.SkipWithError("the copy is wrong");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    Remove(dst);
    state.ResumeTiming();
    kvo::FileCopyFeedBk(kvo::FromUtf8(src), kvo::FromUtf8(dst), false, fb);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(src)));
  Remove(dst);
}

void BM_Peer_Cp(benchmark::State& state) {
  const std::string& src = BigFile();
  const std::string dst = Root().root + "/cp.bin";
  for (auto _ : state) {
    state.PauseTiming();
    Remove(dst);
    state.ResumeTiming();
    if (!Run({"cp", src, dst})) {
      state.SkipWithError("cp failed");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(src)));
  Remove(dst);
}

void BM_CopyFileTree(benchmark::State& state) {
  const std::string& src = SmallTree();
  const std::string dst = Root().root + "/tree-copy";
  kvo::CopyFileTree(kvo::FromUtf8(src), kvo::FromUtf8(dst), false, nullptr);
  if (FilesIn(dst) != FilesIn(src)) {
    state.SkipWithError("the tree copy is wrong");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    Remove(dst);
    state.ResumeTiming();
    kvo::CopyFileTree(kvo::FromUtf8(src), kvo::FromUtf8(dst), false, nullptr);
  }
  state.counters["files"] = static_cast<double>(FilesIn(src));
  Remove(dst);
}

// A tree copy by the command `cp FLAG SRC DST`.
void PeerTreeCopy(benchmark::State& state, const char* flag) {
  const std::string& src = SmallTree();
  const std::string dst = Root().root + "/tree-cp";
  for (auto _ : state) {
    state.PauseTiming();
    Remove(dst);
    state.ResumeTiming();
    if (!Run({"cp", flag, src, dst})) {
      state.SkipWithError("cp failed");
      return;
    }
  }
  Remove(dst);
}

void BM_Peer_CpR_Tree(benchmark::State& state) { PeerTreeCopy(state, "-r"); }
void BM_Peer_CpRp_Tree(benchmark::State& state) { PeerTreeCopy(state, "-rp"); }

void BM_CountFiles(benchmark::State& state) {
  const std::string& dir = CountTree();
  const kvo::String mask = kvo::FromUtf8(dir + "/*.*");
  if (kvo::CountFiles(mask, true, nullptr) != static_cast<int32_t>(FilesIn(dir))) {
    state.SkipWithError("the count is wrong");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(kvo::CountFiles(mask, true, nullptr));
  state.counters["files"] = static_cast<double>(FilesIn(dir));
}

void BM_Peer_FindWc(benchmark::State& state) {
  const std::string& dir = CountTree();
  const std::vector<std::string> cmd = {"sh", "-c", "find '" + dir + "' -type f | wc -l"};
  for (auto _ : state) {
    if (!Run(cmd)) {
      state.SkipWithError("find failed");
      return;
    }
  }
}

BENCHMARK(BM_FileCopyFeedBk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Peer_Cp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyFileTree)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Peer_CpR_Tree)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Peer_CpRp_Tree)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CountFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Peer_FindWc)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
