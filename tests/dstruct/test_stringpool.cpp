// The string pool behind TStringArray: storing, reading, first fit,
// compaction, clearing, copying and swapping, checked against a plain model.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "dstruct/internal/stringpool.h"

namespace kvo {
namespace {

using internal::TShortStringPool;

constexpr uint32_t Address(uint32_t block, uint32_t pos) { return (block << 16) + pos; }

// The pool's rules written the plain way: first fit walks from block 1 for
// every text, compaction packs each block from a copy of it.
struct ModelPool {
  std::vector<std::vector<uint8_t>> blocks{std::vector<uint8_t>(StringPoolSize)};
  std::vector<int32_t> firstFree{1};

  std::string Text(uint32_t a) const {
    if (a == 0) return {};
    const uint8_t* slot = blocks[(a >> 16) - 1].data() + ((a & 0xFFFF) - 1);
    return std::string(reinterpret_cast<const char*>(slot + 1), slot[0]);
  }

  void Store(uint32_t& a, const std::string& s) {
    const size_t L = std::min<size_t>(s.size(), 255);
    if (a != 0) {
      uint8_t* slot = blocks[(a >> 16) - 1].data() + ((a & 0xFFFF) - 1);
      if (slot[0] >= L) {
        slot[0] = static_cast<uint8_t>(L);
        std::copy_n(s.begin(), L, slot + 1);
        return;
      }
    }
    size_t k = 0;
    while (k < blocks.size() && StringPoolSize - firstFree[k] <= static_cast<int32_t>(L)) ++k;
    if (k == blocks.size()) {
      blocks.emplace_back(StringPoolSize);
      firstFree.push_back(1);
    }
    uint8_t* slot = blocks[k].data() + (firstFree[k] - 1);
    slot[0] = static_cast<uint8_t>(L);
    std::copy_n(s.begin(), L, slot + 1);
    a = Address(static_cast<uint32_t>(k + 1), static_cast<uint32_t>(firstFree[k]));
    firstFree[k] += static_cast<int32_t>(L) + 1;
  }

  void Compact(std::vector<uint32_t>& cells) {
    for (size_t b = 0; b < blocks.size(); ++b) {
      const std::vector<uint8_t> old = blocks[b];
      int32_t n = 1;
      for (uint32_t& a : cells) {
        if (a == 0 || (a >> 16) != b + 1) continue;
        const uint8_t* slot = old.data() + ((a & 0xFFFF) - 1);
        std::copy_n(slot, slot[0] + 1, blocks[b].begin() + (n - 1));
        a = Address(static_cast<uint32_t>(b + 1), static_cast<uint32_t>(n));
        n += slot[0] + 1;
      }
      firstFree[b] = n;
    }
  }
};

void CompactAll(TShortStringPool& pool, std::vector<uint32_t>& cells) {
  pool.Compact([&](auto&& cell) {
    for (uint32_t& a : cells) cell(a);
  });
}

TEST(StringPool, StoresAndReadsTexts) {
  struct Case {
    const char* what;
    std::string text;
    std::string expected;
  };
  const std::string longest(255, 'L');
  const std::vector<Case> cases = {
      {"empty", "", ""},
      {"one byte", "a", "a"},
      {"every byte value kept", std::string("\0\x01\x7F\x80\xFF", 5),
       std::string("\0\x01\x7F\x80\xFF", 5)},
      {"longest", longest, longest},
      {"too long keeps its first 255", longest + "cut", longest},
  };
  TShortStringPool pool;
  EXPECT_EQ(pool.NumBlocks(), 1);
  EXPECT_EQ(pool.FirstFree(1), 1);
  EXPECT_EQ(pool.Text(0), "");
  int32_t next = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t a = 0;
    pool.Store(a, c.text);
    // Slots follow each other in the first block: a length byte, the bytes.
    EXPECT_EQ(a, Address(1, static_cast<uint32_t>(next)));
    EXPECT_EQ(pool.Text(a), c.expected);
    next += static_cast<int32_t>(c.expected.size()) + 1;
    EXPECT_EQ(pool.FirstFree(1), next);
  }
  EXPECT_EQ(pool.FirstFree(0), 0);
  EXPECT_EQ(pool.FirstFree(2), 0);
}

TEST(StringPool, RewritesInPlaceOnlyWhenTheTextFits) {
  TShortStringPool pool;
  uint32_t a = 0, b = 0;
  pool.Store(a, "twelve chars");
  pool.Store(b, "next");
  const int32_t free = pool.FirstFree(1);
  pool.Store(a, "short");  // fits: same slot, nothing new taken
  EXPECT_EQ(a, Address(1, 1));
  EXPECT_EQ(pool.Text(a), "short");
  EXPECT_EQ(pool.Text(b), "next");
  EXPECT_EQ(pool.FirstFree(1), free);
  pool.Store(a, "is longer now");  // the slot now holds 5: a new slot
  EXPECT_EQ(a, Address(1, static_cast<uint32_t>(free)));
  EXPECT_EQ(pool.Text(a), "is longer now");
  EXPECT_EQ(pool.Text(b), "next");
}

TEST(StringPool, FirstFitFillsBlocksAndKeepsTheirLastByte) {
  TShortStringPool pool;
  const std::string full(255, 'x');
  std::vector<uint32_t> cells(128, 0);
  // 127 slots of 256 bytes leave 32768 - 32513 = 255 bytes: too few for
  // another 255-byte text, which must not touch the last byte.
  for (int i = 0; i < 127; ++i) pool.Store(cells[i], full);
  EXPECT_EQ(pool.FirstFree(1), 32513);
  pool.Store(cells[127], full);
  EXPECT_EQ(pool.NumBlocks(), 2);
  EXPECT_EQ(cells[127], Address(2, 1));
  // Shorter texts still go to the first block while it has room.
  uint32_t small = 0, fits = 0, over = 0;
  pool.Store(small, std::string(10, 's'));
  EXPECT_EQ(small, Address(1, 32513));
  pool.Store(fits, std::string(243, 'f'));  // 32768 - 32524 = 244 > 243
  EXPECT_EQ(fits, Address(1, 32524));
  EXPECT_EQ(pool.FirstFree(1), 32768);
  pool.Store(over, "");  // 32768 - 32768 = 0: not even an empty slot fits
  EXPECT_EQ(over, Address(2, 257));
}

TEST(StringPool, CompactPacksEachBlockInVisitOrder) {
  TShortStringPool pool;
  std::vector<uint32_t> cells(4, 0);
  pool.Store(cells[0], "aaaa");
  pool.Store(cells[1], "bb");
  pool.Store(cells[2], "cccccc");
  pool.Store(cells[1], "bbbbbbbbb");  // leaves "bb" behind as garbage
  pool.Store(cells[2], "");  // in place, 6 bytes of garbage
  std::vector<uint32_t> order = {cells[3], cells[2], cells[1], cells[0]};
  CompactAll(pool, order);
  // Visit order 3 (no slot), 2, 1, 0: "" at 1, "bbbbbbbbb" at 2, "aaaa" at 12.
  EXPECT_EQ(order, (std::vector<uint32_t>{0, Address(1, 1), Address(1, 2), Address(1, 12)}));
  EXPECT_EQ(pool.Text(order[1]), "");
  EXPECT_EQ(pool.Text(order[2]), "bbbbbbbbb");
  EXPECT_EQ(pool.Text(order[3]), "aaaa");
  EXPECT_EQ(pool.FirstFree(1), 17);
  EXPECT_EQ(pool.NumBlocks(), 1);

  // A block whose texts are all gone stays, empty.
  std::vector<uint32_t> none;
  CompactAll(pool, none);
  EXPECT_EQ(pool.FirstFree(1), 1);
  EXPECT_EQ(pool.NumBlocks(), 1);
}

TEST(StringPool, ClearLeavesOneEmptyBlock) {
  TShortStringPool pool;
  std::vector<uint32_t> cells(300, 0);
  for (uint32_t& a : cells) pool.Store(a, std::string(200, 'c'));
  ASSERT_EQ(pool.NumBlocks(), 2);
  pool.Clear();
  EXPECT_EQ(pool.NumBlocks(), 1);
  EXPECT_EQ(pool.FirstFree(1), 1);
  uint32_t a = 0;
  pool.Store(a, std::string(200, 'd'));
  EXPECT_EQ(a, Address(1, 1));
  // First fit starts again at block 1 for every length after a clear,
  // also for the lengths that had found block 1 full before.
  for (int i = 0; i < 256; ++i) {
    uint32_t b = 0;
    pool.Store(b, std::string(static_cast<size_t>(i) % 100, 'e'));
    EXPECT_EQ(b >> 16, 1u) << i;
  }
  EXPECT_EQ(pool.NumBlocks(), 1);
}

TEST(StringPool, CopiesAreDeepAndSwapExchanges) {
  TShortStringPool a;
  uint32_t x = 0, y = 0;
  a.Store(x, "original");
  std::vector<uint32_t> many(200, 0);
  for (uint32_t& m : many) a.Store(m, std::string(250, 'm'));
  ASSERT_GT(a.NumBlocks(), 1);

  TShortStringPool b(a);
  EXPECT_EQ(b.NumBlocks(), a.NumBlocks());
  uint32_t bx = x;
  b.Store(bx, "changed");  // in place in the copy only
  EXPECT_EQ(bx, x);
  EXPECT_EQ(a.Text(x), "original");
  EXPECT_EQ(b.Text(x), "changed");
  // The copy continues first fit where the original stood.
  uint32_t ya = 0, yb = 0;
  a.Store(ya, "same place");
  b.Store(yb, "same place");
  EXPECT_EQ(ya, yb);

  TShortStringPool c;
  c.Store(y, "c's own");
  c = a;
  EXPECT_EQ(c.Text(x), "original");
  c = c;  // self-assignment keeps the contents
  EXPECT_EQ(c.Text(x), "original");

  TShortStringPool d;
  uint32_t z = 0;
  d.Store(z, "from d");
  swap(a, d);
  EXPECT_EQ(a.Text(z), "from d");
  EXPECT_EQ(a.NumBlocks(), 1);
  EXPECT_EQ(d.Text(x), "original");
  EXPECT_EQ(d.Text(many.back()), std::string(250, 'm'));
}

// Random stores, rewrites, compactions and clears against the model: the
// addresses, the first free positions and every text must agree.
TEST(StringPool, AgreesWithThePlainModel) {
  std::mt19937 rng(20240611);
  TShortStringPool pool;
  ModelPool model;
  std::vector<uint32_t> cells(3000, 0), modelCells(3000, 0);
  auto randomText = [&] {
    // Mostly short texts, some long ones, so blocks fill unevenly.
    const uint32_t r = rng() % 100;
    const size_t len = r < 70 ? rng() % 16 : r < 95 ? rng() % 100 : 200 + rng() % 80;
    std::string s(len, '\0');
    for (char& ch : s) ch = static_cast<char>(rng() & 0xFF);
    return s;
  };
  size_t mostBlocks = 0;
  for (int step = 0; step < 60000; ++step) {
    mostBlocks = std::max(mostBlocks, model.blocks.size());
    const uint32_t op = rng() % 1000;
    if (op < 3) {
      CompactAll(pool, cells);
      model.Compact(modelCells);
    } else if (op == 3 && rng() % 8 == 0) {
      pool.Clear();
      model = ModelPool{};
      std::fill(cells.begin(), cells.end(), 0u);
      std::fill(modelCells.begin(), modelCells.end(), 0u);
    } else {
      const size_t i = rng() % cells.size();
      const std::string s = randomText();
      pool.Store(cells[i], s);
      model.Store(modelCells[i], s);
      ASSERT_EQ(cells[i], modelCells[i]) << "step " << step;
    }
    if (step % 5000 == 0 || op <= 3) {
      ASSERT_EQ(cells, modelCells) << "step " << step;
      ASSERT_EQ(pool.NumBlocks(), static_cast<int32_t>(model.blocks.size()));
      for (int32_t b = 1; b <= pool.NumBlocks(); ++b)
        ASSERT_EQ(pool.FirstFree(b), model.firstFree[b - 1]);
      for (size_t i = 0; i < cells.size(); ++i)
        ASSERT_EQ(pool.Text(cells[i]), model.Text(modelCells[i]));
    }
  }
  EXPECT_GT(mostBlocks, 2u);  // the run did reach several blocks
}

}  // namespace
}  // namespace kvo
