// TStringArray: sorting through the sort index, and searching.
#include <algorithm>
#include <cmath>
#include <utility>

#include "dstruct/internal/stringpool.h"
#include "dstruct/stringarray.h"
#include "platform/ascii.h"
#include "platform/convert.h"

namespace kvo {

namespace {

// The cells hold Latin-1 bytes: A to Z fold by the byte table, every other
// byte stays as it is.
constexpr const auto& kLower = AsciiLowerTable;

int CompareUnits(const String& a, const String& b) {
  const int r = a.compare(b);  // char_traits<char16_t> compares code units
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// The next gap of the comb sort: the gap divided by the shrink factor 1.3
// (in extended precision), truncated, at least 1.
int32_t NextGap(int32_t g) {
  g = static_cast<int32_t>(static_cast<long double>(g) / 1.3L);
  return g == 0 ? 1 : g;
}

// The work estimate of a comb sort over n rows: the comparisons of one pass
// per gap down to 1, plus one more pass with gap 1.
int64_t CombSortEstimate(int32_t n) {
  int64_t t = 0;
  int32_t g = n;
  do {
    g = NextGap(g);
    t += n - g;
  } while (g != 1);
  return t + n;
}

// Runs the passes of a comb sort over n rows: pass(g) compares the pairs
// at gap g and says whether it exchanged any; report(k) gets the number of
// comparisons done so far after each pass. The passes end with a pass at
// gap 1 that exchanged nothing.
template <typename Pass, typename Report>
void CombSortPasses(int32_t n, Pass pass, Report report) {
  int64_t k = 0;
  int32_t g = n;
  bool exchanged;
  do {
    g = NextGap(g);
    exchanged = pass(g);
    k += n - g;
    report(k);
  } while (!(g == 1 && !exchanged));
}

// The search text prepared for byte comparison: its Latin-1 bytes,
// lower-cased unless matchCase; false when it holds a character above
// U+00FF, which no cell can hold.
bool SearchBytes(const String& s, bool matchCase, std::string& out) {
  out.resize(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] > 0xFF) return false;
    const auto b = static_cast<uint8_t>(s[i]);
    out[i] = static_cast<char>(matchCase ? b : kLower[b]);
  }
  return true;
}

bool EqualBytes(std::string_view cell, std::string_view key, bool matchCase) {
  if (cell.size() != key.size()) return false;
  if (matchCase) return cell == key;
  for (size_t i = 0; i < cell.size(); ++i)
    if (kLower[static_cast<uint8_t>(cell[i])] != static_cast<uint8_t>(key[i])) return false;
  return true;
}

bool ContainsBytes(std::string_view cell, std::string_view key, bool matchCase) {
  if (key.empty() || key.size() > cell.size()) return false;
  if (matchCase) return cell.find(key) != std::string_view::npos;
  const size_t last = cell.size() - key.size();
  const uint8_t first = static_cast<uint8_t>(key[0]);
  for (size_t i = 0; i <= last; ++i) {
    if (kLower[static_cast<uint8_t>(cell[i])] != first) continue;
    size_t k = 1;
    while (k < key.size() &&
           kLower[static_cast<uint8_t>(cell[i + k])] == static_cast<uint8_t>(key[k]))
      ++k;
    if (k == key.size()) return true;
  }
  return false;
}

// Ordinal comparison of two slots (length byte, then the bytes) with A to
// Z lower-cased.
inline int CompareSlots(const uint8_t* a, const uint8_t* b) {
  const unsigned la = a[0], lb = b[0];
  const unsigned n = la < lb ? la : lb;
  for (unsigned i = 1; i <= n; ++i) {
    const int d = int{kLower[a[i]]} - int{kLower[b[i]]};
    if (d != 0) return d;
  }
  return static_cast<int>(la) - static_cast<int>(lb);
}

}  // namespace

// ---- Sorting ------------------------------------------------------------------

void TStringArray::BeforeSortExchange(const String& InString, String& OutString) {
  OutString = InString;
  if (FOnBefSortExc) FOnBefSortExc(this, InString, OutString);
}

void TStringArray::ReportPercent(int64_t Done, int64_t Estimate) {
  if (!FOnPercentDone) return;
  const long double x = static_cast<long double>(Done) / Estimate * 100;
  FOnPercentDone(this, static_cast<int32_t>(RoundHalfEven(x)));
}

void TStringArray::Sort(int32_t Col, int32_t ColSec, bool Ascending) {
  if (FOnPercentDone) FOnPercentDone(this, 0);
  const int32_t n = FNRow;
  if (n > 1) {
    const int64_t estimate = CombSortEstimate(n);
    if (FOnBefSortExc) SortWithKeys(Col, ColSec, Ascending, estimate);
    else SortPlain(Col, ColSec, Ascending, estimate);
    Changed();
  }
  if (FOnPercentDone) FOnPercentDone(this, 100);
}

// Without a key handler the keys are the stored bytes themselves, compared
// in place: no text is copied. Block base pointers are gathered so that
// reaching a slot is one table lookup; address 0 (no slot) maps onto a
// length byte of 0. Everything is gathered afresh for each pass, since an
// OnPercentDone handler between passes may change the table.
void TStringArray::SortPlain(int32_t Col, int32_t ColSec, bool Ascending, int64_t Estimate) {
  static const uint8_t kNoSlot[1] = {0};
  constexpr int32_t kNear = 8, kFar = 16;
  std::vector<const uint8_t*> base;
  auto pass = [&](int32_t g) {
    const int32_t n = FNRow;
    const bool colIn = Col >= 0 && Col <= FNCol;
    const bool secIn = ColSec > 0 && ColSec <= FNCol;
    // Every key empty: the pass compares and never exchanges. A primary
    // column outside the table compares equal everywhere, so the secondary
    // column alone decides.
    if (!colIn && !secIn) return false;
    const uint32_t* prim = FPoiArray[colIn ? Col : ColSec].data();
    const uint32_t* sec = colIn && secIn ? FPoiArray[ColSec].data() : nullptr;
    const int32_t blocks = FPool->NumBlocks();
    base.assign(static_cast<size_t>(blocks) + 1, nullptr);
    base[0] = kNoSlot + 1;  // address 0: base[0] + 0 - 1 is the length byte 0
    for (int32_t b = 1; b <= blocks; ++b) base[b] = FPool->BlockData(b);
    const uint8_t* const* bases = base.data();
    auto slot = [bases](uint32_t a) { return bases[a >> 16] + (a & 0xFFFF) - 1; };
    int32_t* ix = FSortIx.data();
    bool exchanged = false;
    for (int32_t i = 0; i + g < n; ++i) {
      // The rows compared a few steps ahead are fetched early: their cell
      // addresses first, their slots once the addresses are at hand.
      if (i + g + kFar < n) {
        __builtin_prefetch(prim + (ix[i + kFar] - 1));
        __builtin_prefetch(prim + (ix[i + g + kFar] - 1));
        __builtin_prefetch(slot(prim[ix[i + kNear] - 1]));
        __builtin_prefetch(slot(prim[ix[i + g + kNear] - 1]));
      }
      const int32_t p1 = ix[i], p2 = ix[i + g];
      int d = CompareSlots(slot(prim[p1 - 1]), slot(prim[p2 - 1]));
      if (d == 0 && sec != nullptr) d = CompareSlots(slot(sec[p1 - 1]), slot(sec[p2 - 1]));
      if (Ascending ? d > 0 : d < 0) {
        ix[i] = p2;
        ix[i + g] = p1;
        exchanged = true;
      }
    }
    return exchanged;
  };
  CombSortPasses(FNRow, pass, [&](int64_t k) { ReportPercent(k, Estimate); });
}

// With a key handler every comparison builds its keys through
// BeforeSortExchange; the key strings are reused, so a comparison does not
// allocate once they have grown to the longest key. The handler may read or
// even change the table, so the row count, the index and the cells are
// read afresh at every step.
void TStringArray::SortWithKeys(int32_t Col, int32_t ColSec, bool Ascending, int64_t Estimate) {
  String in, a, b;
  auto key = [&](int32_t c, int32_t p, String& out) {
    in.clear();
    if (c >= 0 && c <= FNCol && p <= FNRow) {
      const std::string_view t = CellView(c, p);
      in.assign(t.begin(), t.end());  // each byte its Latin-1 character
    }
    BeforeSortExchange(in, out);
    AsciiLowerInPlace(out);
  };
  auto pass = [&](int32_t g) {
    bool exchanged = false;
    for (int32_t i = 0; i + g < FNRow; ++i) {
      const int32_t p1 = FSortIx[i], p2 = FSortIx[i + g];
      key(Col, p1, a);
      key(Col, p2, b);
      int d = CompareUnits(a, b);
      if (d == 0 && ColSec > 0) {
        key(ColSec, p1, a);
        key(ColSec, p2, b);
        d = CompareUnits(a, b);
      }
      if (i + g >= FNRow) break;  // the handler shrank the table
      if (Ascending ? d > 0 : d < 0) {
        std::swap(FSortIx[i], FSortIx[i + g]);
        exchanged = true;
      }
    }
    return exchanged;
  };
  CombSortPasses(FNRow, pass, [&](int64_t k) { ReportPercent(k, Estimate); });
}

void TStringArray::UnSort() {
  ResetSortIndex();
  Changed();
}

void TStringArray::CommitSorting() {
  std::vector<uint32_t> column(FNRow);
  for (int32_t c = 0; c <= FNCol; ++c) {
    std::vector<uint32_t>& cells = FPoiArray[c];
    for (int32_t i = 0; i < FNRow; ++i) column[i] = cells[FSortIx[i] - 1];
    std::copy(column.begin(), column.end(), cells.begin());
  }
  std::vector<uint8_t> attrib(FNRow);
  for (int32_t i = 0; i < FNRow; ++i) attrib[i] = FRowAttrib[FSortIx[i] - 1];
  std::copy(attrib.begin(), attrib.end(), FRowAttrib.begin());
  ResetSortIndex();
}

int32_t TStringArray::GetSortOrder(int32_t ix) const {
  return ix >= 1 && ix <= FNRow ? FSortIx[ix - 1] : -1;
}

void TStringArray::SetSortOrder(int32_t ix, int32_t position) {
  if (ix >= 1 && ix <= FNRow && position >= 1 && position <= FNRow) FSortIx[ix - 1] = position;
}

// ---- Searching ----------------------------------------------------------------

bool TStringArray::FindCell(const String& FindStr, bool MatchCase, int32_t ColLow, int32_t ColHigh,
                            int32_t RowLow, int32_t RowHigh, int32_t& Col, int32_t& row) const {
  return FindCellIntern(FindStr, MatchCase, ColLow, ColHigh, RowLow, RowHigh, Col, row, false);
}

bool TStringArray::FindCellExact(const String& FindStr, bool MatchCase, int32_t ColLow,
                                 int32_t ColHigh, int32_t RowLow, int32_t RowHigh, int32_t& Col,
                                 int32_t& row) const {
  return FindCellIntern(FindStr, MatchCase, ColLow, ColHigh, RowLow, RowHigh, Col, row, true);
}

bool TStringArray::FindCellIntern(const String& FindStr, bool MatchCase, int32_t ColLow,
                                  int32_t ColHigh, int32_t RowLow, int32_t RowHigh, int32_t& Col,
                                  int32_t& row, bool WholeText) const {
  if (ColLow == -1 || ColHigh == -1) {
    ColLow = 0;
    ColHigh = FNCol;
  }
  if (RowLow == -1 && RowHigh == -1) {
    RowLow = 1;
    RowHigh = FNRow;
  }
  ColLow = std::clamp(ColLow, 0, FNCol);
  ColHigh = std::clamp(ColHigh, 0, FNCol);
  RowLow = std::clamp(RowLow, 1, FNRow);
  RowHigh = std::clamp(RowHigh, 1, FNRow);
  if (ColLow > ColHigh) std::swap(ColLow, ColHigh);
  if (RowLow > RowHigh) std::swap(RowLow, RowHigh);
  std::string key;
  if (!SearchBytes(FindStr, MatchCase, key)) return false;
  for (int32_t r = RowLow; r <= RowHigh; ++r) {
    const int32_t p = Phys(r);
    for (int32_t c = ColLow; c <= ColHigh; ++c) {
      const std::string_view cell = CellView(c, p);
      if (WholeText ? EqualBytes(cell, key, MatchCase) : ContainsBytes(cell, key, MatchCase)) {
        Col = c;
        row = r;
        return true;
      }
    }
  }
  return false;
}

bool TStringArray::FindCellInSortedColumn(const String& FindStr, bool MatchCase, int32_t ColIx,
                                          int32_t RowLow, int32_t RowHigh, bool ColIsAscending,
                                          int32_t& row) const {
  String key = FindStr;
  if (!MatchCase) AsciiLowerInPlace(key);
  if (RowLow == -1 && RowHigh == -1) {
    RowLow = 1;
    RowHigh = FNRow;
  }
  ColIx = std::clamp(ColIx, 0, FNCol);
  RowLow = std::clamp(RowLow, 1, FNRow);
  RowHigh = std::clamp(RowHigh, 1, FNRow);
  if (RowLow > RowHigh) std::swap(RowLow, RowHigh);
  auto text = [&](int32_t r) {
    String t = FromLatin1(CellView(ColIx, Phys(r)));
    if (!MatchCase) AsciiLowerInPlace(t);
    return t;
  };
  bool found = false;
  // Half-open interval [lo, hi): every row from RowLow to RowHigh can be hit.
  int32_t lo = RowLow, hi = RowHigh + 1;
  while (!found && lo < hi) {
    const int32_t m = lo + (hi - lo) / 2;
    row = m;
    const int d = CompareUnits(key, text(m));
    if (d == 0) found = true;
    else if (ColIsAscending ? d < 0 : d > 0) hi = m;
    else lo = m + 1;
  }
  if (found)
    while (row - 1 >= 1 && text(row - 1) == key) --row;
  return found;
}

}  // namespace kvo
