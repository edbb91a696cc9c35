// TStringArray: inserting, removing and copying rows and columns.
#include <algorithm>
#include <string>
#include <vector>

#include "dstruct/stringarray.h"

namespace kvo {

// ---- Row and column editing ---------------------------------------------------

// The editing operations change the table first and notify last, so that
// an OnChange handler never sees (or disturbs) a half-moved table.

void TStringArray::InsertRow(int32_t r) {
  if (r < 1 || r > FNRow) return;
  const int32_t p = Phys(r);
  const int32_t n = FNRow;
  std::vector<int32_t> kept(FSortIx.begin(), FSortIx.begin() + n);
  bool attempted;
  if (!ResizeIntern(FNCol, n + 1, attempted)) {
    if (attempted) Changed();
    return;
  }
  // Physical rows p .. n move one down; their addresses move with them, so
  // no text is copied and the vacated row simply has no slots.
  for (int32_t c = 0; c <= FNCol; ++c) {
    std::vector<uint32_t>& cells = FPoiArray[c];
    std::move_backward(cells.begin() + (p - 1), cells.begin() + n, cells.begin() + n + 1);
    cells[p - 1] = 0;
  }
  std::move_backward(FRowAttrib.begin() + (p - 1), FRowAttrib.begin() + n,
                     FRowAttrib.begin() + n + 1);
  FRowAttrib[p - 1] = 0;
  // The kept order, with physical rows from p on renumbered, and the new
  // row shown at r.
  for (int32_t& e : kept)
    if (e >= p) ++e;
  kept.insert(kept.begin() + (r - 1), p);
  std::copy(kept.begin(), kept.end(), FSortIx.begin());
  // Once for the resize, once per cell and attribute moved or emptied.
  NotifyTimes(1 + static_cast<int64_t>(n - p + 2) * (FNCol + 2));
}

void TStringArray::RemoveRow(int32_t r) {
  if (r < 1 || r > FNRow) return;
  if (FNRow == 1) {
    for (int32_t c = 0; c <= FNCol; ++c) SetString(c, 1, std::string_view());
    SetRowAttrib(1, 0);
    return;
  }
  const int32_t p = Phys(r);
  const int32_t n = FNRow;
  std::vector<int32_t> kept(FSortIx.begin(), FSortIx.begin() + n);
  for (int32_t c = 0; c <= FNCol; ++c) {
    std::vector<uint32_t>& cells = FPoiArray[c];
    std::move(cells.begin() + p, cells.begin() + n, cells.begin() + (p - 1));
  }
  std::move(FRowAttrib.begin() + p, FRowAttrib.begin() + n, FRowAttrib.begin() + (p - 1));
  kept.erase(kept.begin() + (r - 1));
  for (int32_t& e : kept)
    if (e > p) --e;
  // Shrinking within the allocation reallocates nothing, so it cannot
  // fail; it drops the (now duplicated) last row's addresses without
  // touching the pool.
  bool attempted;
  ResizeIntern(FNCol, n - 1, attempted);
  std::copy(kept.begin(), kept.end(), FSortIx.begin());
  NotifyTimes(1 + static_cast<int64_t>(n - p) * (FNCol + 2));
}

void TStringArray::CopyRow(int32_t Source, int32_t Target) {
  if (Source < 1 || Source > FNRow || Target < 1 || Target > FNRow) return;
  const int32_t ps = Phys(Source), pt = Phys(Target);
  if (ps != pt) {
    for (int32_t c = 0; c <= FNCol; ++c) {
      // Copied through a buffer: the target's new slot may be taken from
      // the block the source text is read from.
      const std::string text(CellView(c, ps));
      StoreText(Addr(c, pt), text);
    }
    FRowAttrib[pt - 1] = FRowAttrib[ps - 1];
  }
  NotifyTimes(FNCol + 2);
}

void TStringArray::InsertColumn(int32_t c) {
  if (c < 1 || c > FNCol) return;
  const int32_t nc = FNCol;
  bool attempted;
  if (!ResizeIntern(nc + 1, FNRow, attempted)) {
    if (attempted) Changed();
    return;
  }
  // Columns c .. nc move one to the right, addresses and attributes.
  for (int32_t k = nc; k >= c; --k) FPoiArray[k + 1].swap(FPoiArray[k]);
  std::fill(FPoiArray[c].begin(), FPoiArray[c].end(), 0u);
  std::move_backward(FColAttrib.begin() + (c - 1), FColAttrib.begin() + nc,
                     FColAttrib.begin() + nc + 1);
  FColAttrib[c - 1] = 0;
  NotifyTimes(1 + static_cast<int64_t>(nc - c + 2) * (FNRow + 1));
}

void TStringArray::RemoveColumn(int32_t c) {
  if (c < 1 || c > FNCol) return;
  if (FNCol == 1) {
    for (int32_t r = 1; r <= FNRow; ++r) SetString(1, r, std::string_view());
    SetColAttrib(1, 0);
    return;
  }
  const int32_t nc = FNCol;
  // Columns c + 1 .. nc move one to the left; column c's addresses go to
  // the end, where the resize drops them.
  for (int32_t k = c; k < nc; ++k) FPoiArray[k].swap(FPoiArray[k + 1]);
  const uint8_t attrib = FColAttrib[c - 1];
  std::move(FColAttrib.begin() + c, FColAttrib.begin() + nc, FColAttrib.begin() + (c - 1));
  bool attempted;
  if (!ResizeIntern(nc - 1, FNRow, attempted)) {
    // No memory for the smaller table: put the column back.
    for (int32_t k = nc; k > c; --k) FPoiArray[k].swap(FPoiArray[k - 1]);
    std::move_backward(FColAttrib.begin() + (c - 1), FColAttrib.begin() + (nc - 1),
                       FColAttrib.begin() + nc);
    FColAttrib[c - 1] = attrib;
    Changed();
    return;
  }
  NotifyTimes(1 + static_cast<int64_t>(nc - c) * (FNRow + 1));
}

}  // namespace kvo
