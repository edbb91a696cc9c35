// TStringArray storage: cells, resizing, attributes, copying.
#include "dstruct/stringarray.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numeric>
#include <stdexcept>

#include "dstruct/internal/stringpool.h"
#include "kvobase/errors.h"
#include "platform/convert.h"
#include "platform/exceptions.h"
#include "stringl/replace.h"
#include "stringl/trim.h"

namespace kvo {

namespace {

constexpr int32_t kMaxShortString = 255;

// The Latin-1 bytes of a UTF-16 text, "?" for a character above U+00FF, cut
// to `limit` characters.
std::string CellBytes(StringView s, size_t limit) {
  // n caps the output at `limit` code units, so a 300-character input gives 255 bytes; the
  // std::string_view SetString and Fill pass their bytes on without this step.
  const size_t n = std::min(s.size(), limit);
  std::string out(n, '\0');
  for (size_t i = 0; i < n; ++i) out[i] = s[i] <= 0xFF ? static_cast<char>(s[i]) : '?';
  return out;
}

// The message carries the column and logical row as passed and the raw, untrimmed bytes;
// [[noreturn]] lets GetAsNumber fall through to its return without an else.
[[noreturn]] void RaiseNumeric(int32_t c, int32_t r, std::string_view text) {
  throw EKVODStructError(u"Class TStringArray: invalid numeric string: [" + IntToStr(c) + u"," +
                         IntToStr(r) + u"]: " + FromLatin1(text));
}

}  // namespace

TStringArray::TStringArray(TComponent* AOwner) : TComponent(AOwner) {
  try {
    // FRAllocated is set first because every later step sizes by it: with the defaults, 2 address
    // columns (0 and 1) of 10 rows, and sort index entries 1..10.
    FRAllocated = FAllocRowsBy;
    // Address 0 means "no slot", so every cell starts reading as "".
    FPoiArray.assign(FNCol + 1, std::vector<uint32_t>(FRAllocated, 0));
    FSortIx.resize(FRAllocated);
    ResetSortIndex();
    FRowAttrib.assign(FRAllocated, 0);
    FColAttrib.assign(FNCol, 0);
    FPool = std::make_unique<internal::TShortStringPool>();
  } catch (const std::bad_alloc&) {
    throw EKVODStructError(u"Class TStringArray: failed to initialize (out of memory)");
  }
}

// Defaulted here rather than in the header because the unique_ptr's pool type is only
// forward-declared there and must be complete where it is destroyed.
TStringArray::~TStringArray() = default;

int32_t TStringArray::NumBuffers() const { return FPool->NumBlocks(); }

int32_t TStringArray::FirstFreePosition(int32_t Block) const { return FPool->FirstFree(Block); }

void TStringArray::Changed() {
  if (FOnChange) FOnChange(this);
}

void TStringArray::NotifyTimes(int64_t n) {
  if (!FOnChange) return;
  for (int64_t i = 0; i < n; ++i) FOnChange(this);
}

// The whole allocation is covered, not just FNRow entries, so rows that a later Resize brings in
// within the allocation already map to themselves.
void TStringArray::ResetSortIndex() {
  std::iota(FSortIx.begin(), FSortIx.begin() + FRAllocated, 1);
}

// Addr does no bounds check; every caller validates c and the physical row p first.
std::string_view TStringArray::CellView(int32_t c, int32_t p) const {
  return FPool->Text(Addr(c, p));
}

// ---- Cells ------------------------------------------------------------------

std::string TStringArray::GetString(int32_t c, int32_t r) const {
  // InTable comes first because Phys and Addr index the vectors unchecked.
  if (!InTable(c, r)) return {};
  return std::string(CellView(c, Phys(r)));
}

String TStringArray::GetUnicodeString(int32_t c, int32_t r) const {
  if (!InTable(c, r)) return {};
  return FromLatin1(CellView(c, Phys(r)));
}

// The address is in/out: the pool rewrites it when the text needs a new slot and leaves it alone
// when it is overwritten in place.
void TStringArray::StoreText(uint32_t& a, std::string_view s) { FPool->Store(a, s); }

void TStringArray::SetString(int32_t c, int32_t r, std::string_view s) {
  if (!InTable(c, r)) return;
  StoreText(Addr(c, Phys(r)), s);
  // Fires only after the store returns, so a pool-full exception leaves both the cell and the
  // handler untouched.
  Changed();
}

void TStringArray::SetString(int32_t c, int32_t r, StringView s) {
  if (!InTable(c, r)) return;
  // The range check here skips the conversion for cells outside the table; the byte overload
  // checks again and fires OnChange.
  SetString(c, r, std::string_view(CellBytes(s, kMaxShortString)));
}

double TStringArray::GetAsNumber(int32_t c, int32_t r) const {
  // Outside the table raw is empty and the result is 0. Example: " 3,5 " is stripped to "3,5",
  // becomes "3.5" and reads 3.5.
  const std::string_view raw = InTable(c, r) ? CellView(c, Phys(r)) : std::string_view();
  const String text = ReplaceCharInString(StripLTBlanks(FromLatin1(raw)), u',', u'.');
  if (text.empty()) return 0;
  double v = 0;
  if (!TryStrToFloat(text, v)) RaiseNumeric(c, r, raw);
  return v;
}

int32_t TStringArray::GetAsInteger(int32_t c, int32_t r) const {
  const double v = GetAsNumber(c, r);
  if (std::isnan(v)) return 0;  // not produced by the reader; kept safe all the same
  // Clamping before the cast keeps it in range: 3e9 and +infinity give 2147483647; -2.5 rounds to
  // -2.
  if (v < -2147483647.0) return -2147483647;
  if (v > 2147483647.0) return 2147483647;
  return static_cast<int32_t>(RoundHalfEven(v));
}

// ---- Size and bulk operations -------------------------------------------------

bool TStringArray::Resize(int32_t Nc, int32_t Nr) {
  bool attempted = false;
  const bool ok = ResizeIntern(Nc, Nr, attempted);
  // Fires after ResizeIntern returns, whether or not it succeeded, so a handler never sees the
  // storage mid-swap.
  if (attempted) Changed();
  return ok;
}

bool TStringArray::ResizeIntern(int32_t Nc, int32_t Nr, bool& Attempted) {
  Attempted = false;
  // Same dimensions return before the validity test, so Resize fires nothing.
  if (Nc == FNCol && Nr == FNRow) return true;
  if (Nc <= 0 || Nr <= 0) return false;
  Attempted = true;
  if (Nc != FNCol || Nr > FRAllocated) {
    const int64_t by = std::max<int32_t>(FAllocRowsBy, 1);
    // Rounds Nr up to a multiple of `by`: with by 10, Nr 23 gives 30 and Nr 20 gives 20.
    const int64_t alloc = by * ((Nr - 1) / by + 1);
    // Computed in 64 bits and counted with column 0 (Nc + 1), so the product cannot overflow
    // before the limit test.
    bool ok = alloc <= INT32_MAX && (int64_t{Nc} + 1) * alloc <= MaxStringArrayCells;
    // Everything is built aside first, so a failure leaves the table as it
    // was.
    std::vector<std::vector<uint32_t>> poi;
    std::vector<int32_t> sortIx;
    std::vector<uint8_t> rowAttrib, colAttrib;
    if (ok) {
      try {
        const int32_t A = static_cast<int32_t>(alloc);
        // Copies physical rows 1..keepRows of the old columns 0..FNCol; with no sort index
        // applied, attributes stay with their texts.
        const int32_t keepRows = std::min(FNRow, std::min(Nr, A));
        poi.resize(static_cast<size_t>(Nc) + 1);
        for (int32_t c = 0; c <= Nc; ++c) {
          poi[c].assign(A, 0);
          if (c <= FNCol) std::copy_n(FPoiArray[c].begin(), keepRows, poi[c].begin());
        }
        sortIx.resize(A);
        rowAttrib.assign(A, 0);
        std::copy_n(FRowAttrib.begin(), keepRows, rowAttrib.begin());
        colAttrib.assign(Nc, 0);
        std::copy_n(FColAttrib.begin(), std::min(FNCol, Nc), colAttrib.begin());
      } catch (const std::bad_alloc&) {
        ok = false;
      } catch (const std::length_error&) {
        ok = false;
      }
    }
    // Returning before any swap leaves the old storage, sort index included, untouched.
    if (!ok) return false;
    FPoiArray.swap(poi);
    FSortIx.swap(sortIx);
    FRowAttrib.swap(rowAttrib);
    FColAttrib.swap(colAttrib);
    FRAllocated = static_cast<int32_t>(alloc);
  } else if (Nr < FNRow) {
    // Rows that leave the table are emptied, so that they read empty when
    // they come back.
    for (int32_t c = 0; c <= FNCol; ++c)
      std::fill(FPoiArray[c].begin() + Nr, FPoiArray[c].begin() + FNRow, 0u);
    std::fill(FRowAttrib.begin() + Nr, FRowAttrib.begin() + FNRow, uint8_t{0});
  }
  FNCol = Nc;
  FNRow = Nr;
  // sortIx from the reallocation is still all zeros here; this call is what fills it.
  ResetSortIndex();
  return true;
}

int32_t TStringArray::AddRow() {
  // The guard keeps FNRow + 1 from overflowing.
  if (FNRow < INT32_MAX) Resize(FNCol, FNRow + 1);
  return FNRow;
}

void TStringArray::Clear() {
  // Only rows 1..FNRow are cleared; the rest are already 0 by Resize's invariant.
  for (int32_t c = 0; c <= FNCol; ++c) std::fill_n(FPoiArray[c].begin(), FNRow, 0u);
  ResetSortIndex();
  std::fill_n(FRowAttrib.begin(), FNRow, uint8_t{0});
  std::fill(FColAttrib.begin(), FColAttrib.end(), uint8_t{0});
  FPool->Clear();
}

void TStringArray::Fill(std::string_view s) {
  // An empty s takes the Clear path, which fires nothing, unlike the per-cell path: 2 columns (0
  // and 1) by 3 rows fire OnChange 6 times.
  if (s.empty()) {
    Clear();
    return;
  }
  for (int32_t c = 0; c <= FNCol; ++c)
    for (int32_t r = 1; r <= FNRow; ++r) SetString(c, r, s);
}

void TStringArray::Fill(StringView s) { Fill(std::string_view(CellBytes(s, kMaxShortString))); }

void TStringArray::GarbageCollection() {
  // Each block is packed in the order columns 0 .. NrOfColumns, physical
  // rows 1 .. NrOfRows.
  FPool->Compact([this](auto&& cell) {
    for (int32_t c = 0; c <= FNCol; ++c) {
      uint32_t* cells = FPoiArray[c].data();
      for (int32_t p = 0; p < FNRow; ++p) cell(cells[p]);
    }
  });
}

// ---- Attributes and emptiness -------------------------------------------------

uint8_t TStringArray::GetRowAttrib(int32_t r) const {
  // Indexed by physical row, so the byte moves with its texts when the sort index changes.
  return r >= 1 && r <= FNRow ? FRowAttrib[Phys(r) - 1] : 0;
}

void TStringArray::SetRowAttrib(int32_t r, uint8_t b) {
  if (r < 1 || r > FNRow) return;
  FRowAttrib[Phys(r) - 1] = b;
  Changed();
}

uint8_t TStringArray::GetColAttrib(int32_t c) const {
  return c >= 1 && c <= FNCol ? FColAttrib[c - 1] : 0;
}

void TStringArray::SetColAttrib(int32_t c, uint8_t b) {
  if (c < 1 || c > FNCol) return;
  FColAttrib[c - 1] = b;
  Changed();
}

namespace {
// An empty view yields npos and counts as blank; only code 32 is a blank, not a tab.
bool BlanksOnly(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }
}  // namespace

bool TStringArray::ColumnEmpty(int32_t ACol) const {
  if (ACol < 0 || ACol > FNCol) return true;
  // Walks physical rows directly, since the order does not matter for an all-empty test.
  for (int32_t p = 1; p <= FNRow; ++p)
    if (!BlanksOnly(CellView(ACol, p))) return false;
  return true;
}

bool TStringArray::RowEmpty(int32_t ARow) const {
  if (ARow < 1 || ARow > FNRow) return true;
  const int32_t p = Phys(ARow);
  for (int32_t c = 1; c <= FNCol; ++c)
    if (!BlanksOnly(CellView(c, p))) return false;
  return true;
}

// ---- Copying --------------------------------------------------------------------

void TStringArray::SwapContents(TStringArray& Other) {
  // Handlers are not swapped and nothing fires.
  std::swap(FNCol, Other.FNCol);
  std::swap(FNRow, Other.FNRow);
  std::swap(FAllocRowsBy, Other.FAllocRowsBy);
  std::swap(FRAllocated, Other.FRAllocated);
  FPoiArray.swap(Other.FPoiArray);
  FSortIx.swap(Other.FSortIx);
  FPool.swap(Other.FPool);
  FRowAttrib.swap(Other.FRowAttrib);
  FColAttrib.swap(Other.FColAttrib);
}

void TStringArray::Assign(const TPersistent* Source) {
  // A nullptr Source also fails the cast and goes to the base class.
  const auto* src = dynamic_cast<const TStringArray*>(Source);
  if (src == nullptr) {
    TComponent::Assign(Source);
    return;
  }
  if (src == this) return;
  try {
    // The copies are built into locals first; copying a std::function may allocate too, and any
    // bad_alloc here leaves this table unchanged.
    auto pool = std::make_unique<internal::TShortStringPool>(*src->FPool);
    std::vector<std::vector<uint32_t>> poi = src->FPoiArray;
    std::vector<int32_t> sortIx = src->FSortIx;
    std::vector<uint8_t> rowAttrib = src->FRowAttrib, colAttrib = src->FColAttrib;
    TNotifyEvent onChange = src->FOnChange;
    TBeforeSortExchgEvent onBef = src->FOnBefSortExc;
    TOnPercentDoneEvent onPercent = src->FOnPercentDone;
    // Nothing below can fail.
    FNCol = src->FNCol;
    FNRow = src->FNRow;
    FAllocRowsBy = src->FAllocRowsBy;
    FRAllocated = src->FRAllocated;
    FPoiArray.swap(poi);
    FSortIx.swap(sortIx);
    FPool.swap(pool);
    FRowAttrib.swap(rowAttrib);
    FColAttrib.swap(colAttrib);
    // Swapping moves this table's old handlers into the locals, which destroy them when the block
    // ends.
    FOnChange.swap(onChange);
    FOnBefSortExc.swap(onBef);
    FOnPercentDone.swap(onPercent);
  } catch (const std::bad_alloc&) {
    throw EKVODStructError(u"Class TStringArray: not enough memory to copy");
  }
}

void TStringArray::AssignTo(TPersistent* Dest) const {
  if (auto* dst = dynamic_cast<TStringArray*>(Dest)) {
    dst->Assign(this);
    return;
  }
  TComponent::AssignTo(Dest);
}

}  // namespace kvo
