// TStringArray against std::vector<std::vector<std::string>> holding the same
// cells, in the same run:
//   Memory   heap bytes for 1 million cells of 8 characters (10 data columns
//            x 100 000 rows), measured with glibc mallinfo2() before and
//            after building each table; reported as counters.
//   Fill     a fresh table of that size, every cell set.
//   Read     every cell of that table read back (lengths and first bytes
//            summed so the reads cannot be dropped): GetString, which
//            returns a copy, against a reference to the peer's string.
//   Sort     200 000 rows by one key column of random 8-character keys in
//            mixed case: Sort against std::sort of row indices with the same
//            comparison (A to Z lower-cased, ordinal bytes, a proper prefix
//            first). The *_KeyHandler pair gives Sort an OnBeforeSortExchange
//            handler that leaves the key as it is, and the peer UTF-16 keys.
//
// The peer keeps its cells column by column (table[c][r]), the layout that
// costs it the fewest vector headers, so its figures are its best case.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "dstruct/stringarray.h"

namespace {

using kvo::String;
using kvo::TStringArray;
using PeerTable = std::vector<std::vector<std::string>>;

constexpr int32_t kCols = 10;
constexpr int32_t kRows = 100000;
constexpr int32_t kSortRows = 200000;
constexpr size_t kCellLen = 8;

// Random texts of kCellLen letters and digits, mixed case, laid end to end;
// cell i is the i-th run of kCellLen bytes.
std::string MakeTexts(size_t count, uint32_t seed) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::mt19937 rng(seed);
  std::string t(count * kCellLen, ' ');
  for (char& ch : t) ch = kAlphabet[rng() % (sizeof kAlphabet - 1)];
  return t;
}

const std::string& CellTexts() {
  static const std::string texts = MakeTexts(size_t{kCols} * kRows, 7);
  return texts;
}

// Text of data column c (1-based), row r (1-based).
std::string_view Cell(int32_t c, int32_t r) {
  const size_t i = static_cast<size_t>(c - 1) * kRows + static_cast<size_t>(r - 1);
  return std::string_view(CellTexts()).substr(i * kCellLen, kCellLen);
}

std::unique_ptr<TStringArray> BuildOurs() {
  auto t = std::make_unique<TStringArray>();
  t->Resize(kCols, kRows);
  for (int32_t c = 1; c <= kCols; ++c)
    for (int32_t r = 1; r <= kRows; ++r) t->SetString(c, r, Cell(c, r));
  return t;
}

std::unique_ptr<PeerTable> BuildPeer() {
  auto t = std::make_unique<PeerTable>(kCols, std::vector<std::string>(kRows));
  for (int32_t c = 1; c <= kCols; ++c)
    for (int32_t r = 1; r <= kRows; ++r) (*t)[c - 1][r - 1] = Cell(c, r);
  return t;
}

// Bytes the allocator has handed out: the arenas' chunks in use plus the
// blocks it mapped on its own (large vectors go there).
int64_t HeapInUse() {
  const struct mallinfo2 mi = mallinfo2();
  return static_cast<int64_t>(mi.uordblks) + static_cast<int64_t>(mi.hblkhd);
}

// ---- Memory -------------------------------------------------------------------

void BM_Memory_1M_cells(benchmark::State& st) {
  CellTexts();  // made before the first measurement
  int64_t ours = 0, peer = 0;
  for (auto _ : st) {
    int64_t before = HeapInUse();
    auto a = BuildOurs();
    ours = HeapInUse() - before;
    before = HeapInUse();
    auto b = BuildPeer();
    peer = HeapInUse() - before;
    benchmark::DoNotOptimize(a.get());
    benchmark::DoNotOptimize(b.get());
  }
  const double cells = double{kCols} * kRows;
  st.counters["kvo_bytes"] = static_cast<double>(ours);
  st.counters["peer_bytes"] = static_cast<double>(peer);
  st.counters["kvo_B/cell"] = static_cast<double>(ours) / cells;
  st.counters["peer_B/cell"] = static_cast<double>(peer) / cells;
  st.counters["peer/kvo"] = ours > 0 ? static_cast<double>(peer) / static_cast<double>(ours) : 0;
  if (ours <= 0 || peer < 2 * ours) st.SkipWithError("the table is not 2x smaller than the peer");
}

// ---- Fill ---------------------------------------------------------------------

void BM_Fill_kvo(benchmark::State& st) {
  CellTexts();
  for (auto _ : st) benchmark::DoNotOptimize(BuildOurs().get());
  st.SetItemsProcessed(st.iterations() * kCols * kRows);
}

void BM_Fill_peer(benchmark::State& st) {
  CellTexts();
  for (auto _ : st) benchmark::DoNotOptimize(BuildPeer().get());
  st.SetItemsProcessed(st.iterations() * kCols * kRows);
}

// ---- Read ---------------------------------------------------------------------

const TStringArray& OurTable() {
  static const std::unique_ptr<TStringArray> t = BuildOurs();
  return *t;
}

const PeerTable& PeerTableData() {
  static const std::unique_ptr<PeerTable> t = BuildPeer();
  return *t;
}

void BM_Read_kvo(benchmark::State& st) {
  const TStringArray& t = OurTable();
  for (auto _ : st) {
    uint64_t sum = 0;
    for (int32_t c = 1; c <= kCols; ++c)
      for (int32_t r = 1; r <= kRows; ++r) {
        const std::string s = t.GetString(c, r);
        sum += s.size() + static_cast<uint8_t>(s[0]);
      }
    benchmark::DoNotOptimize(sum);
  }
  st.SetItemsProcessed(st.iterations() * kCols * kRows);
}

void BM_Read_peer(benchmark::State& st) {
  const PeerTable& t = PeerTableData();
  for (auto _ : st) {
    uint64_t sum = 0;
    for (int32_t c = 1; c <= kCols; ++c)
      for (int32_t r = 1; r <= kRows; ++r) {
        const std::string& s = t[c - 1][r - 1];
        sum += s.size() + static_cast<uint8_t>(s[0]);
      }
    benchmark::DoNotOptimize(sum);
  }
  st.SetItemsProcessed(st.iterations() * kCols * kRows);
}

// ---- Sort ---------------------------------------------------------------------

const std::string& SortKeys() {
  static const std::string keys = MakeTexts(kSortRows, 11);
  return keys;
}

std::string_view SortKey(int32_t r) {
  return std::string_view(SortKeys()).substr(static_cast<size_t>(r - 1) * kCellLen, kCellLen);
}

// One data column of keys in random order; the table is copied with Assign
// for each benchmark, so the key handler of one does not reach the other.
const TStringArray& SortTable() {
  static const std::unique_ptr<TStringArray> t = [] {
    auto a = std::make_unique<TStringArray>();
    a->Resize(1, kSortRows);
    for (int32_t r = 1; r <= kSortRows; ++r) a->SetString(1, r, SortKey(r));
    return a;
  }();
  return *t;
}

const std::vector<std::string>& PeerSortColumn() {
  static const std::vector<std::string> col = [] {
    std::vector<std::string> v(kSortRows);
    for (int32_t r = 1; r <= kSortRows; ++r) v[r - 1] = SortKey(r);
    return v;
  }();
  return col;
}

constexpr uint8_t Lower(uint8_t b) {
  return b >= 'A' && b <= 'Z' ? static_cast<uint8_t>(b + 32) : b;
}

// The comparison Sort applies: A to Z lower-cased, ordinal, prefix first.
bool LessLowered(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const uint8_t x = Lower(static_cast<uint8_t>(a[i])), y = Lower(static_cast<uint8_t>(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

bool LessLoweredUnits(const String& a, const String& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char16_t x = a[i] >= u'A' && a[i] <= u'Z' ? a[i] + 32 : a[i];
    const char16_t y = b[i] >= u'A' && b[i] <= u'Z' ? b[i] + 32 : b[i];
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

// True when the table, in its logical order, lists the keys ascending
// under the comparison; used once per benchmark to make sure both sides
// order by the same rule.
bool SortedAscending(const TStringArray& t) {
  for (int32_t r = 2; r <= t.NrOfRows(); ++r)
    if (LessLowered(t.GetString(1, r), t.GetString(1, r - 1))) return false;
  return true;
}

void RunOurSort(benchmark::State& st, TStringArray& t) {
  for (auto _ : st) {
    st.PauseTiming();
    t.UnSort();  // back to the random physical order
    st.ResumeTiming();
    t.Sort(1, 0, true);
  }
  if (!SortedAscending(t)) st.SkipWithError("Sort left the keys out of order");
  st.SetItemsProcessed(st.iterations() * kSortRows);
}

void BM_Sort_kvo(benchmark::State& st) {
  TStringArray t;
  t.Assign(&SortTable());
  RunOurSort(st, t);
}

// Times sortOnce(ix) on row indices reset to 0 .. n - 1 before each run.
template <typename SortOnce>
void RunPeerSort(benchmark::State& st, SortOnce sortOnce) {
  std::vector<int32_t> ix(kSortRows);
  for (auto _ : st) {
    st.PauseTiming();
    std::iota(ix.begin(), ix.end(), 0);
    st.ResumeTiming();
    sortOnce(ix);
    benchmark::DoNotOptimize(ix.data());
  }
  st.SetItemsProcessed(st.iterations() * kSortRows);
}

void BM_Sort_peer_std_sort(benchmark::State& st) {
  const std::vector<std::string>& col = PeerSortColumn();
  RunPeerSort(st, [&col](std::vector<int32_t>& ix) {
    std::sort(ix.begin(), ix.end(),
              [&col](int32_t a, int32_t b) { return LessLowered(col[a], col[b]); });
  });
}

void BM_Sort_KeyHandler_kvo(benchmark::State& st) {
  TStringArray t;
  t.Assign(&SortTable());
  // The key stays the cell text: what is measured is the cost of having a
  // handler at all.
  t.SetOnBeforeSortExchange(
      [](kvo::TObject*, const String&, String& out) { benchmark::DoNotOptimize(out); });
  RunOurSort(st, t);
}

// The peer with UTF-16 keys: each key made once from the cell text, then
// sorted by the same comparison on code units.
void BM_Sort_KeyHandler_peer_std_sort(benchmark::State& st) {
  const std::vector<std::string>& col = PeerSortColumn();
  RunPeerSort(st, [&col](std::vector<int32_t>& ix) {
    std::vector<String> keys(col.size());
    for (size_t i = 0; i < col.size(); ++i) keys[i] = kvo::FromLatin1(col[i]);
    std::sort(ix.begin(), ix.end(),
              [&keys](int32_t a, int32_t b) { return LessLoweredUnits(keys[a], keys[b]); });
  });
}

}  // namespace

BENCHMARK(BM_Memory_1M_cells)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill_kvo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill_peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_kvo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort_kvo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort_peer_std_sort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort_KeyHandler_kvo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort_KeyHandler_peer_std_sort)->Unit(benchmark::kMillisecond);
