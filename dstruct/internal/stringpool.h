// The string pool behind TStringArray (internal, not installed).
//
// Short texts (at most 255 bytes) are packed into blocks of StringPoolSize
// bytes. A text lives in a slot: a length byte followed by its bytes. It is
// reached through a 32-bit address: the 1-based block number in the upper
// 16 bits and the 1-based position of the slot inside the block in the lower
// 16; address 0 means "no slot" and reads as the empty text. The pool owns
// the blocks; the addresses belong to whoever stores them (the cells of a
// table), so the pool is told about them only when they change (Store) or
// move (Compact). Everything is inline: the class is compiled into each
// user, so it needs no exported symbols.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "dstruct/stringarray.h"
#include "kvobase/errors.h"

namespace kvo::internal {

// Copies n (at most 255) bytes. Texts are short, and a general memcpy of a
// variable length compiles to a string move whose start-up costs more than
// the copy; fixed-size pieces that may overlap do not.
inline void CopyShort(uint8_t* dst, const char* src, uint32_t n) {
  if (n >= 8) {
    uint32_t i = 0;
    for (; i + 8 < n; i += 8) std::memcpy(dst + i, src + i, 8);
    std::memcpy(dst + n - 8, src + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(dst, src, 4);
    std::memcpy(dst + n - 4, src + n - 4, 4);
  } else {
    for (uint32_t i = 0; i < n; ++i) dst[i] = static_cast<uint8_t>(src[i]);
  }
}

class TShortStringPool {
 public:
  // The longest text a slot holds; longer texts keep their first 255 bytes.
  static constexpr uint32_t MaxLength = 255;

  // One empty block. Running out of memory raises std::bad_alloc.
  TShortStringPool();
  // Copies are deep (every block is copied); a failed copy raises
  // std::bad_alloc and leaves the target as it was.
  TShortStringPool(const TShortStringPool& Other);
  TShortStringPool& operator=(const TShortStringPool& Other);
  TShortStringPool(TShortStringPool&&) noexcept = default;
  TShortStringPool& operator=(TShortStringPool&&) noexcept = default;

  void swap(TShortStringPool& Other) noexcept;

  // The number of blocks, at least 1.
  int32_t NumBlocks() const { return static_cast<int32_t>(FStgPool.size()); }

  // The 1-based position of the first unused byte of block Block (1 ..
  // NumBlocks()), 1 .. StringPoolSize; 0 for another block number.
  int32_t FirstFree(int32_t Block) const {
    return Block >= 1 && Block <= NumBlocks() ? FFirstFree[Block - 1] : 0;
  }

  // The bytes of block Block (1 .. NumBlocks()), for callers that reach
  // many slots and want one lookup per slot.
  const uint8_t* BlockData(int32_t Block) const { return FStgPool[Block - 1]->data(); }

  // The text at address a: empty for 0, otherwise a view into the block,
  // valid until the slot is rewritten or the pool compacted or cleared. The
  // address must be one that Store or Compact gave.
  std::string_view Text(uint32_t a) const {
    if (a == 0) return {};
    const uint8_t* slot = FStgPool[(a >> 16) - 1]->data() + ((a & 0xFFFF) - 1);
    return {reinterpret_cast<const char*>(slot + 1), slot[0]};
  }

  // Store
  //
  // Stores s (cut to MaxLength bytes) for the holder of address a and
  // updates a. A text no longer than the one at a is written over it in
  // place (the address stays, the surplus bytes become garbage); any other
  // text, also an empty one when a is 0, takes a new slot in the first block
  // that has room for it without touching the block's last byte (first
  // fit), or in a new block at the end. The old slot then becomes garbage
  // until Compact. Raises EKVODStructError "Class TStringArray: string pool
  // is full" when a new block would be needed beyond MaxStringPoolBlocks,
  // and std::bad_alloc when memory runs out; a is then unchanged. s must
  // not point into this pool.
  void Store(uint32_t& a, std::string_view s) {
    const uint32_t L = static_cast<uint32_t>(s.size() < MaxLength ? s.size() : MaxLength);
    if (a != 0) {
      uint8_t* slot = FStgPool[(a >> 16) - 1]->data() + ((a & 0xFFFF) - 1);
      if (slot[0] >= L) {
        slot[0] = static_cast<uint8_t>(L);
        CopyShort(slot + 1, s.data(), L);
        return;
      }
    }
    // First fit: the first block whose first free position f leaves room
    // for the slot without touching the block's last byte (size - f > L).
    const int32_t blocks = NumBlocks();
    int32_t k = FFitFrom[L];
    while (k < blocks && StringPoolSize - FFirstFree[k] <= static_cast<int32_t>(L)) ++k;
    FFitFrom[L] = k;
    if (k == blocks) AddBlock();
    const int32_t f = FFirstFree[k];
    uint8_t* slot = FStgPool[k]->data() + (f - 1);
    slot[0] = static_cast<uint8_t>(L);
    CopyShort(slot + 1, s.data(), L);
    FFirstFree[k] = f + static_cast<int32_t>(L) + 1;
    a = (static_cast<uint32_t>(k + 1) << 16) + static_cast<uint32_t>(f);
  }

  // Clear
  //
  // Drops every text and every block but the first, which becomes empty.
  // Addresses given out before are no longer valid.
  void Clear();

  // Compact
  //
  // Packs each block on its own: its live slots are moved to its start, in
  // the order VisitCells names them, and its first free position becomes
  // one more than their total size. Texts never move between blocks and no
  // block is released (NumBlocks() does not change).
  //
  // VisitCells(f) must call f(uint32_t& a) for every address holder, in
  // the packing order, the same way each time it is called (it is called
  // twice); holders with address 0 are passed over. Each live address must
  // be held once. The addresses are rewritten to the new positions.
  //
  // One pass buckets the live cells by block (a counting sort that keeps
  // their order), so the work is one visit per cell, not one per cell and
  // block.
  template <typename VisitCells>
  void Compact(VisitCells&& Visit) {
    std::vector<int64_t> start(FStgPool.size() + 1, 0);
    Visit([&](uint32_t& a) {
      if (a != 0) ++start[a >> 16];
    });
    for (size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
    // start[b - 1] .. start[b] - 1 will hold block b's cells.
    std::vector<uint32_t*> cells(static_cast<size_t>(start.back()));
    std::vector<int64_t> next(start.begin(), start.end() - 1);
    Visit([&](uint32_t& a) {
      if (a != 0) cells[static_cast<size_t>(next[(a >> 16) - 1]++)] = &a;
    });
    CompactBlocks(start, cells);
  }

 private:
  // Appends an empty block, or raises "string pool is full".
  void AddBlock();
  // Packs every block b through one scratch block, taking its cells from
  // cells[start[b - 1] .. start[b] - 1].
  void CompactBlocks(const std::vector<int64_t>& start, const std::vector<uint32_t*>& cells);

  // One entry per block in both lists; their length is NumBlocks().
  std::vector<int32_t> FFirstFree;
  std::vector<std::unique_ptr<TStringPool>> FStgPool;
  // FFitFrom[L]: no block below this index (0-based) has room for a slot of
  // length L. Free room only shrinks between compactions, so the first-fit
  // walk for length L can start here and still find the first block that
  // fits, at O(1) cost on average. Reset whenever blocks are compacted or
  // cleared.
  std::array<int32_t, MaxLength + 1> FFitFrom{};
};

inline TShortStringPool::TShortStringPool() {
  FStgPool.push_back(std::make_unique<TStringPool>());
  FFirstFree.assign(1, 1);
}

inline TShortStringPool::TShortStringPool(const TShortStringPool& Other)
    : FFirstFree(Other.FFirstFree), FFitFrom(Other.FFitFrom) {
  FStgPool.reserve(Other.FStgPool.size());
  for (const auto& block : Other.FStgPool)
    FStgPool.push_back(std::make_unique<TStringPool>(*block));
}

inline TShortStringPool& TShortStringPool::operator=(const TShortStringPool& Other) {
  if (this != &Other) {
    TShortStringPool copy(Other);  // may fail; this pool is untouched then
    swap(copy);
  }
  return *this;
}

inline void TShortStringPool::swap(TShortStringPool& Other) noexcept {
  FFirstFree.swap(Other.FFirstFree);
  FStgPool.swap(Other.FStgPool);
  std::swap(FFitFrom, Other.FFitFrom);
}

inline void TShortStringPool::AddBlock() {
  if (NumBlocks() >= MaxStringPoolBlocks)
    throw EKVODStructError(u"Class TStringArray: string pool is full");
  // Both lists get their room first, so that neither grows alone; they grow
  // geometrically, so appending a block costs O(1) on average.
  if (FStgPool.size() == FStgPool.capacity()) FStgPool.reserve(2 * FStgPool.size() + 1);
  if (FFirstFree.size() == FFirstFree.capacity()) FFirstFree.reserve(2 * FFirstFree.size() + 1);
  FStgPool.push_back(std::make_unique<TStringPool>());
  FFirstFree.push_back(1);
}

inline void TShortStringPool::Clear() {
  FStgPool.resize(1);
  FFirstFree.assign(1, 1);
  FFitFrom.fill(0);
}

inline void TShortStringPool::CompactBlocks(const std::vector<int64_t>& start,
                                            const std::vector<uint32_t*>& cells) {
  // Slots are packed through a scratch block: a slot may move onto bytes
  // that a later slot of the same block still occupies.
  auto scratch = std::make_unique<TStringPool>();
  for (int32_t b = 1; b <= NumBlocks(); ++b) {
    TStringPool& block = *FStgPool[b - 1];
    int32_t n = 1;
    for (int64_t i = start[b - 1]; i < start[b]; ++i) {
      uint32_t& a = *cells[static_cast<size_t>(i)];
      const uint8_t* slot = block.data() + ((a & 0xFFFF) - 1);
      const int32_t len = slot[0] + 1;
      std::memcpy(scratch->data() + (n - 1), slot, static_cast<size_t>(len));
      a = (static_cast<uint32_t>(b) << 16) + static_cast<uint32_t>(n);
      n += len;
    }
    std::memcpy(block.data(), scratch->data(), static_cast<size_t>(n - 1));
    FFirstFree[b - 1] = n;
  }
  FFitFrom.fill(0);
}

inline void swap(TShortStringPool& a, TShortStringPool& b) noexcept { a.swap(b); }

}  // namespace kvo::internal
