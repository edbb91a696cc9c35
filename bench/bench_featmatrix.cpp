// TFeatureMatrix: saving, loading and reading doubles, against plain C++
// doing the same work on the same data.
//
// The matrix has 100 000 objects and 10 features: three of integers, three
// of doubles, two of short strings and two of tri-states, every value
// non-empty, so each of the 1 000 000 cells is one line of the file. An
// item is one cell.
// - Save: SaveToOpenFile into a file in the temporary folder, against the
//   same lines built into a std::string with std::to_chars and written with
//   one write(). The peer's values are the cells' texts as UTF-8.
// - Load: Load of that file, against one read() of the whole file and each
//   value line parsed with std::from_chars into (feature, object, text or
//   double), stored in a fresh table.
// - GetFeatValDouble over every double cell, against std::from_chars of the
//   same texts into a std::vector<double>.
// Each pair is checked to give the same result before it is timed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "dstruct/featmatrix.h"
#include "platform/convert.h"
#include "platform/strings.h"
#include "platform/textfile.h"

namespace {

using kvo::String;
using kvo::TFeatureMatrix;

constexpr int32_t kObjs = 100000;
constexpr int32_t kFeats = 10;
constexpr kvo::TFeatKind kKinds[kFeats] = {
    kvo::fkInteger, kvo::fkInteger, kvo::fkInteger, kvo::fkDouble,   kvo::fkDouble,
    kvo::fkDouble,  kvo::fkString,  kvo::fkString,  kvo::fkTriState, kvo::fkTriState};

struct Data {
  TFeatureMatrix matrix;
  std::vector<std::vector<std::string>> texts;  // [feature][object], UTF-8
  std::string file;  // a path in the temporary folder
};

Data& TheData() {
  // Built once on first call and kept on the heap without being freed, so it stays valid for every
  // later call, including the Cleanup teardowns.
  static Data* d = [] {
    auto* d = new Data;
    // The process id in the name keeps two runs at once from writing to the same file.
    d->file = (std::filesystem::temp_directory_path() /
               ("kvo-bench-featmat-" + std::to_string(::getpid()) + ".fm"))
                  .string();
    // A fixed seed gives the same matrix, texts and file bytes on every run.
    std::mt19937_64 rng(42);
    TFeatureMatrix& m = d->matrix;
    m.Resize(kFeats, kObjs);
    for (int32_t f = 1; f <= kFeats; ++f) {
      m.SetFeatType(f, f, kKinds[f - 1]);
      m.GetFeatProps(f)->SetFeatName(String(u"F").append(kvo::IntToStr(f)));
    }
    static const char16_t* const words[] = {u"red", u"green", u"blue", u"dark grey", u"tall"};
    std::uniform_real_distribution<double> real(-1000.0, 1000.0);
    for (int32_t o = 1; o <= kObjs; ++o) {
      for (int32_t f = 1; f <= kFeats; ++f) {
        switch (kKinds[f - 1]) {
          case kvo::fkInteger:
            // rng() % 2000000 spans 0..1999999, so the integers fall in -1000000..999999.
            m.SetFeatValint(f, o, static_cast<int64_t>(rng() % 2000000) - 1000000);
            break;
          case kvo::fkDouble: m.SetFeatValDouble(f, o, real(rng)); break;
          // "dark grey" holds a blank, so the peer loader must keep the rest of the line whole
          // rather than split it at blanks.
          case kvo::fkString: m.SetFeatValStr(f, o, words[rng() % 5]); break;
          // Only true or false are stored, so no tri-state cell is empty and every one of the 1
          // 000 000 cells gets its own line.
          default: m.SetFeatValTriState(f, o, rng() % 2 ? kvo::tsTrue : kvo::tsFalse); break;
        }
      }
    }
    // The texts come from GetFeatValStr after every value is set, so the double texts are the
    // matrix's own formatting; the peer parses exactly what the matrix writes.
    d->texts.assign(kFeats, std::vector<std::string>(kObjs));
    for (int32_t f = 1; f <= kFeats; ++f)
      for (int32_t o = 1; o <= kObjs; ++o)
        d->texts[f - 1][o - 1] = kvo::ToUtf8(m.GetFeatValStr(f, o));
    return d;
  }();
  return *d;
}

// Takes the size from fstat and reads until it has that many bytes, since read() may return fewer.
// On a read error it stops and keeps what it got; if open fails it returns an empty string.
std::string ReadWhole(const std::string& path) {
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    bytes.resize(done);
  }
  ::close(fd);
  return bytes;
}

// ---- Save ----------------------------------------------------------------------

void SaveOurs(const Data& d) {
  kvo::TTextFile f(kvo::FromUtf8(d.file));
  f.Rewrite();
  d.matrix.SaveToOpenFile(f);
  f.Close();
}

// 24 bytes hold any int64_t: at most 19 digits plus a sign.
void AppendNum(std::string& out, int64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// Rebuilds byte for byte what SaveToOpenFile writes for this matrix, with CRLF line ends; SameFile
// checks that before any timing.
std::string PeerLines(const Data& d) {
  std::string out;
  // About 24 bytes per cell, so 24 MB for 1 000 000 cells; this keeps appends from reallocating.
  out.reserve(24 * static_cast<size_t>(kObjs) * kFeats);
  // Indexed by the TFeatKind value, so this order has to follow the enum's values.
  static const char* const kinds[] = {"fkUndefined", "fkInteger", "fkDouble", "fkString",
                                      "fkTriState"};
  out += "#featdef ";
  AppendNum(out, kFeats);
  out += " 1\r\n";
  for (int32_t f = 1; f <= kFeats; ++f) {
    const std::string n = std::to_string(f);
    // Six property lines per feature, each led by the feature number, for example "3 fplFeatKind
    // fkInteger".
    const std::string lines[] = {
        " fplFeatNum 0", " fplFeatName F" + n, std::string(" fplFeatKind ") + kinds[kKinds[f - 1]],
        " fplComment ",  " fplPresets ",       " fplSorted FALSE"};
    for (const std::string& l : lines) out.append(n).append(l).append("\r\n");
  }
  out += "#featvals ";
  AppendNum(out, kFeats);
  out += ' ';
  AppendNum(out, kObjs);
  out += "\r\n";
  for (int32_t o = 1; o <= kObjs; ++o) {
    for (int32_t f = 1; f <= kFeats; ++f) {
      const std::string& v = d.texts[f - 1][o - 1];
      // No cell is empty here, but the skip keeps the layout SameFile expects.
      if (v.empty()) continue;
      AppendNum(out, f);
      out += ' ';
      AppendNum(out, o);
      out += ' ';
      out += v;
      out += "\r\n";
    }
  }
  out += "#featend\r\n";
  return out;
}

void SavePeer(const Data& d) {
  const std::string out = PeerLines(d);
  const int fd = ::open(d.file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::write(fd, out.data() + done, out.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

// Writes our file and reads it back, then overwrites it with the peer's output and compares the
// bytes. Afterwards the file holds the peer's bytes, which equal ours whenever it returns true.
bool SameFile(benchmark::State& state, const Data& d) {
  SaveOurs(d);
  const std::string ours = ReadWhole(d.file);
  SavePeer(d);
  if (ours != ReadWhole(d.file)) {
    state.SkipWithError("the two files differ");
    return false;
  }
  return true;
}

void BM_Save(benchmark::State& state) {
  const Data& d = TheData();
  if (!SameFile(state, d)) return;
  for (auto _ : state) SaveOurs(d);
  // One item is one cell: iterations × 100 000 × 10.
  state.SetItemsProcessed(state.iterations() * kObjs * kFeats);
}

void BM_Save_ToCharsWrite(benchmark::State& state) {
  const Data& d = TheData();
  // Each iteration rebuilds the whole string and then writes it, so both steps are timed.
  for (auto _ : state) SavePeer(d);
  state.SetItemsProcessed(state.iterations() * kObjs * kFeats);
}

// ---- Load ----------------------------------------------------------------------

struct PeerTable {
  // Cell (f, o) sits at (f - 1) × objects + (o - 1); for f = 2, o = 1 that is 100 000. For double
  // features only `doubles` is filled and the text stays empty.
  std::vector<std::string> texts;  // [feature - 1][object - 1], flat
  std::vector<double> doubles;
};

// Skips leading blanks and leaves p behind the number. With no digits it returns false, and p has
// already moved past the blanks.
bool ParseInt(const char*& p, const char* end, int32_t& v) {
  while (p < end && *p == ' ') ++p;
  const auto r = std::from_chars(p, end, v);
  if (r.ec != std::errc()) return false;
  p = r.ptr;
  return true;
}

// Reads the file in one go and parses the value lines.
bool LoadPeer(const std::string& path, PeerTable& t) {
  const std::string bytes = ReadWhole(path);
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  const std::string_view start = "#featvals ";
  // Jumps over the #featdef block straight to the value header, whose two numbers size the tables.
  const size_t at = bytes.find(start);
  if (at == std::string::npos) return false;
  p += at + start.size();
  int32_t nf = 0, no = 0;
  if (!ParseInt(p, end, nf) || !ParseInt(p, end, no)) return false;
  t.texts.assign(static_cast<size_t>(nf) * no, std::string());
  t.doubles.assign(static_cast<size_t>(nf) * no, 0.0);
  while (p < end && *p != '\n') ++p;
  while (++p < end && *p != '#') {
    const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    if (eol == nullptr) eol = end;
    int32_t f = 0, o = 0;
    // A malformed line or an index outside the header's bounds fails the whole load.
    if (!ParseInt(p, eol, f) || !ParseInt(p, eol, o) || f < 1 || f > nf || o < 1 || o > no)
      return false;
    const char* vb = p;
    const char* ve = eol;
    while (vb < ve && *vb == ' ') ++vb;
    while (ve > vb && (ve[-1] == ' ' || ve[-1] == '\r')) --ve;
    const size_t cell = static_cast<size_t>(f - 1) * no + (o - 1);
    if (kKinds[f - 1] == kvo::fkDouble) std::from_chars(vb, ve, t.doubles[cell]);
    else t.texts[cell].assign(vb, ve);
    p = eol;
  }
  return true;
}

// Loads our saved file with both loaders and compares every cell. It also compares the loaded
// matrix with the original in text form, so a round trip that loses data is caught too.
bool SameLoad(benchmark::State& state, const Data& d) {
  SaveOurs(d);
  TFeatureMatrix m;
  PeerTable t;
  if (m.Load(kvo::FromUtf8(d.file)) != 0 || !LoadPeer(d.file, t)) {
    state.SkipWithError("a load failed");
    return false;
  }
  for (int32_t f = 1; f <= kFeats; ++f)
    for (int32_t o = 1; o <= kObjs; ++o) {
      const size_t cell = static_cast<size_t>(f - 1) * kObjs + (o - 1);
      // Doubles must match exactly, not within a tolerance.
      const bool same = kKinds[f - 1] == kvo::fkDouble
                            ? m.GetFeatValDouble(f, o) == t.doubles[cell]
                            : kvo::ToUtf8(m.GetFeatValStr(f, o)) == t.texts[cell];
      if (!same || m.GetFeatValStr(f, o) != d.matrix.GetFeatValStr(f, o)) {
        state.SkipWithError("the loads differ");
        return false;
      }
    }
  return true;
}

void BM_Load(benchmark::State& state) {
  const Data& d = TheData();
  if (!SameLoad(state, d)) return;
  const String name = kvo::FromUtf8(d.file);
  TFeatureMatrix m;
  // One matrix object is reused, so each timed call loads into the same object.
  for (auto _ : state) benchmark::DoNotOptimize(m.Load(name));
  state.SetItemsProcessed(state.iterations() * kObjs * kFeats);
}

void BM_Load_ReadFromChars(benchmark::State& state) {
  const Data& d = TheData();
  // Cleanup removes the file after every benchmark, so each one that reads it writes it again
  // first.
  SaveOurs(d);
  for (auto _ : state) {
    // A fresh table each iteration, so the allocations in assign are part of the timing.
    PeerTable t;
    benchmark::DoNotOptimize(LoadPeer(d.file, t));
  }
  state.SetItemsProcessed(state.iterations() * kObjs * kFeats);
}

// How much of our load the text file's own line reading takes: every line
// read with TTextFile::ReadLn and nothing else done.
void BM_Load_TTextFileReadLnOnly(benchmark::State& state) {
  const Data& d = TheData();
  SaveOurs(d);
  const String name = kvo::FromUtf8(d.file);
  for (auto _ : state) {
    kvo::TTextFile f(name);
    f.Reset();
    size_t chars = 0;
    kvo::String line;
    while (!f.Eof()) {
      f.ReadLn(line);
      // The character count is kept so the reads can't be optimized away.
      chars += line.size();
    }
    benchmark::DoNotOptimize(chars);
  }
  // Counted per cell like BM_Load, so the rates compare directly.
  state.SetItemsProcessed(state.iterations() * kObjs * kFeats);
}

// How much of our save the text file's own writing takes: the whole text
// handed to TTextFile::Write at once.
void BM_Save_TTextFileWriteOnly(benchmark::State& state) {
  const Data& d = TheData();
  // Converted once, outside the loop; because SameFile shows these are our own saved bytes, only
  // the file's writing is timed.
  const String text = kvo::FromUtf8(PeerLines(d));
  for (auto _ : state) {
    kvo::TTextFile f(kvo::FromUtf8(d.file));
    f.Rewrite();
    f.Write(text);
    f.Close();
  }
  state.SetItemsProcessed(state.iterations() * kObjs * kFeats);
}

// ---- Reading doubles -------------------------------------------------------------

double SumOurs(const TFeatureMatrix& m) {
  double sum = 0;
  for (int32_t f = 1; f <= kFeats; ++f) {
    // Only the three double features are summed.
    if (kKinds[f - 1] != kvo::fkDouble) continue;
    for (int32_t o = 1; o <= kObjs; ++o) sum += m.GetFeatValDouble(f, o);
  }
  return sum;
}

double SumPeer(const Data& d, std::vector<double>& out) {
  // clear() keeps the capacity, so the caller's reserve spares every iteration a reallocation.
  out.clear();
  for (int32_t f = 1; f <= kFeats; ++f) {
    if (kKinds[f - 1] != kvo::fkDouble) continue;
    for (const std::string& s : d.texts[f - 1]) {
      double v = 0;
      std::from_chars(s.data(), s.data() + s.size(), v);
      out.push_back(v);
    }
  }
  double sum = 0;
  for (double v : out) sum += v;
  return sum;
}

// Three double features × 100 000 objects = 300 000 cells.
constexpr int64_t kDoubleCells = int64_t{kObjs} * 3;

void BM_GetFeatValDouble(benchmark::State& state) {
  const Data& d = TheData();
  std::vector<double> v;
  // Both sums add in the same order, feature then object, so identical parsed values give
  // bit-equal sums.
  if (SumOurs(d.matrix) != SumPeer(d, v)) {
    state.SkipWithError("the sums differ");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(SumOurs(d.matrix));
  state.SetItemsProcessed(state.iterations() * kDoubleCells);
}

void BM_GetFeatValDouble_FromCharsVector(benchmark::State& state) {
  const Data& d = TheData();
  std::vector<double> v;
  v.reserve(kDoubleCells);
  for (auto _ : state) benchmark::DoNotOptimize(SumPeer(d, v));
  state.SetItemsProcessed(state.iterations() * kDoubleCells);
}

// Runs after each benchmark it is registered on. TheData() builds the data first if nothing has
// yet.
void Cleanup(const benchmark::State&) { std::filesystem::remove(TheData().file); }

BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Teardown(Cleanup);
BENCHMARK(BM_Save_ToCharsWrite)->Unit(benchmark::kMillisecond)->Teardown(Cleanup);
BENCHMARK(BM_Save_TTextFileWriteOnly)->Unit(benchmark::kMillisecond)->Teardown(Cleanup);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Teardown(Cleanup);
BENCHMARK(BM_Load_ReadFromChars)->Unit(benchmark::kMillisecond)->Teardown(Cleanup);
BENCHMARK(BM_Load_TTextFileReadLnOnly)->Unit(benchmark::kMillisecond)->Teardown(Cleanup);
// No teardown here: these two never touch the file.
BENCHMARK(BM_GetFeatValDouble)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetFeatValDouble_FromCharsVector)->Unit(benchmark::kMillisecond);

}  // namespace
