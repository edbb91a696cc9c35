// TStringArray storage: the pool and its first-fit slots, cells, numeric
// access, resizing, clearing, filling, compaction, attributes and copying.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dstruct/stringarray.h"
#include "kvobase/errors.h"
#include "platform/exceptions.h"

namespace kvo {
namespace {

// A table that counts its notifications.
class StringArray : public ::testing::Test {
 protected:
  StringArray() {
    t.SetOnChange([this](TObject* sender) {
      EXPECT_EQ(sender, &t);
      ++changes;
    });
  }
  // Fills data column c, rows 1.., with the texts, then forgets the count.
  void Column(int32_t c, std::initializer_list<const char*> texts) {
    int32_t r = 1;
    for (const char* s : texts) t.SetString(c, r++, s);
    changes = 0;
  }
  TStringArray t;
  int changes = 0;
};

TEST_F(StringArray, NewTableHasOneCellOneBlockAndDefaults) {
  EXPECT_EQ(t.NrOfColumns(), 1);
  EXPECT_EQ(t.NrOfRows(), 1);
  EXPECT_EQ(t.AllocRowsBy(), 10);
  EXPECT_EQ(t.AllocatedRows(), 10);
  EXPECT_EQ(t.NumBuffers(), 1);
  EXPECT_EQ(t.FirstFreePosition(1), 1);
  EXPECT_EQ(t.GetString(0, 1), "");
  EXPECT_EQ(t.GetString(1, 1), "");
  EXPECT_EQ(t.GetSortOrder(1), 1);
  EXPECT_EQ(t.GetRowAttrib(1), 0);
  EXPECT_EQ(t.GetColAttrib(1), 0);
  EXPECT_FALSE(t.OnChange() == nullptr);
  EXPECT_TRUE(t.OnBeforeSortExchange() == nullptr);
  EXPECT_TRUE(t.OnPercentDone() == nullptr);
}

TEST_F(StringArray, CellsOutsideTheTableReadEmptyAndIgnoreWrites) {
  t.SetString(1, 1, "x");
  changes = 0;
  const std::pair<int32_t, int32_t> outside[] = {{2, 1}, {1, 0}, {-1, 1}, {1, 2}, {0, 0}};
  for (auto [c, r] : outside) {
    SCOPED_TRACE(std::to_string(c) + "," + std::to_string(r));
    t.SetString(c, r, "y");
    EXPECT_EQ(t.GetString(c, r), "");
    EXPECT_EQ(t.GetUnicodeString(c, r), u"");
  }
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(t.FirstFreePosition(1), 3);  // only "x" was stored
  t.SetString(0, 1, "zero");
  EXPECT_EQ(t.GetString(0, 1), "zero");
  EXPECT_EQ(changes, 1);
}

TEST_F(StringArray, ShorterTextIsWrittenInPlaceLongerTakesANewSlot) {
  t.SetString(1, 1, "abc");  // slot at 1, 4 bytes
  EXPECT_EQ(t.FirstFreePosition(1), 5);
  t.SetString(1, 1, "d");  // in place
  EXPECT_EQ(t.GetString(1, 1), "d");
  EXPECT_EQ(t.FirstFreePosition(1), 5);
  // The slot now counts as one character long: a two-character text needs
  // a new slot even though the old one had room for three.
  t.SetString(1, 1, "ef");
  EXPECT_EQ(t.GetString(1, 1), "ef");
  EXPECT_EQ(t.FirstFreePosition(1), 8);
  t.SetString(1, 1, "wxyz");
  EXPECT_EQ(t.FirstFreePosition(1), 13);
  EXPECT_EQ(t.GetString(1, 1), "wxyz");
  EXPECT_EQ(changes, 4);
}

TEST_F(StringArray, EmptyTextTakesASlotOnlyWhenTheCellHasNone) {
  t.SetString(1, 1, "");
  EXPECT_EQ(t.FirstFreePosition(1), 2);  // a slot of length 0
  t.SetString(1, 1, "");
  EXPECT_EQ(t.FirstFreePosition(1), 2);
  EXPECT_EQ(t.GetString(1, 1), "");
}

TEST_F(StringArray, FirstFitFillsABlockThenOpensTheNext) {
  // Cells of 255 characters (256-byte slots): 127 fit in block 1 (first
  // free 32513), the 128th needs 32768 - f > 255 and does not fit.
  ASSERT_TRUE(t.Resize(1, 300));
  const std::string big(255, 'q');
  for (int32_t r = 1; r <= 127; ++r) t.SetString(1, r, big);
  EXPECT_EQ(t.NumBuffers(), 1);
  EXPECT_EQ(t.FirstFreePosition(1), 127 * 256 + 1);
  t.SetString(1, 128, big);
  EXPECT_EQ(t.NumBuffers(), 2);
  EXPECT_EQ(t.FirstFreePosition(2), 257);
  // A shorter text still fits in block 1 (first fit walks from block 1):
  // 32768 - 32513 = 255 > 254.
  t.SetString(1, 129, std::string(254, 's'));
  EXPECT_EQ(t.FirstFreePosition(1), 32768);
  EXPECT_EQ(t.FirstFreePosition(2), 257);
  // Block 1 is now full to its last byte but one; even an empty text goes to
  // block 2.
  t.SetString(1, 130, "");
  EXPECT_EQ(t.FirstFreePosition(2), 258);
  for (int32_t r = 1; r <= 128; ++r) ASSERT_EQ(t.GetString(1, r), big) << r;
  EXPECT_EQ(t.GetString(1, 129), std::string(254, 's'));
}

TEST_F(StringArray, LongAndWideTextsAreCutOrReplaced) {
  t.SetString(1, 1, std::string(300, 'a'));
  EXPECT_EQ(t.GetString(1, 1), std::string(255, 'a'));
  t.SetString(0, 1, String(u"Gr\u00FC\u00DFe \u20AC1"));
  EXPECT_EQ(t.GetString(0, 1),
            "Gr\xFC\xDF"
            "e ?1");
  EXPECT_EQ(t.GetUnicodeString(0, 1), u"Gr\u00FC\u00DFe ?1");
  t.SetString(1, 1, String(400, u'b'));
  EXPECT_EQ(t.GetString(1, 1).size(), 255u);
  // Bytes of every value survive, NUL included.
  std::string all;
  for (int b = 0; b < 255; ++b) all.push_back(static_cast<char>(b));
  t.SetString(1, 1, all);
  EXPECT_EQ(t.GetString(1, 1), all);
}

TEST_F(StringArray, GetAsNumberReadsTrimmedTextWithCommaAsPoint) {
  ASSERT_TRUE(t.Resize(1, 12));
  struct Case {
    const char* text;
    double number;
    int32_t integer;
  } cases[] = {
      {" 2,5 ", 2.5, 2},
      {"", 0, 0},
      {"   ", 0, 0},
      {"2.5", 2.5, 2},
      {"3.5", 3.5, 4},
      {"-2.5", -2.5, -2},
      {"-3000000000", -3e9, -2147483647},
      {"1e12", 1e12, 2147483647},
      {"+7E-1", 0.7, 1},
      {"-2147483648", -2147483648.0, -2147483647},
      {"2147483646.5", 2147483646.5, 2147483646},
      {"0,49999", 0.49999, 0},
  };
  int32_t r = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    t.SetString(1, r, c.text);
    EXPECT_DOUBLE_EQ(t.GetAsNumber(1, r), c.number);
    EXPECT_EQ(t.GetAsInteger(1, r), c.integer);
    ++r;
  }
  EXPECT_EQ(t.GetAsNumber(5, 5), 0);  // outside the table
  EXPECT_EQ(t.GetAsInteger(1, 99), 0);
}

TEST_F(StringArray, GetAsNumberRejectsTextThatIsNotANumber) {
  ASSERT_TRUE(t.Resize(3, 4));
  const char* bad[] = {"12abc", "1.2.3", "1,000.5", "abc", "--1", "1 2", "\t1", "e5", "."};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    t.SetString(2, 3, text);
    try {
      t.GetAsNumber(2, 3);
      ADD_FAILURE() << "no exception";
    } catch (const EKVODStructError& e) {
      EXPECT_EQ(e.Message(),
                u"Class TStringArray: invalid numeric string: [2,3]: " + FromLatin1(text));
    }
    EXPECT_THROW(t.GetAsInteger(2, 3), EKVODStructError);
  }
  t.SetString(2, 3, " 12abc ");  // the message shows the text untrimmed
  try {
    t.GetAsInteger(2, 3);
    ADD_FAILURE() << "no exception";
  } catch (const EKVODStructError& e) {
    EXPECT_EQ(e.Message(), u"Class TStringArray: invalid numeric string: [2,3]:  12abc ");
  }
  EXPECT_EQ(t.GetString(2, 3), " 12abc ");
}

TEST_F(StringArray, ResizeAllocatesInStepsAndReportsInvalidSizes) {
  EXPECT_TRUE(t.Resize(3, 25));
  EXPECT_EQ(t.NrOfColumns(), 3);
  EXPECT_EQ(t.NrOfRows(), 25);
  EXPECT_EQ(t.AllocatedRows(), 30);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(t.Resize(3, 25));
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(t.Resize(0, 5));
  EXPECT_FALSE(t.Resize(5, 0));
  EXPECT_FALSE(t.Resize(-1, -1));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(t.NrOfColumns(), 3);
  // Within the allocation nothing is reallocated; a column change
  // reallocates and may shrink the allocation.
  EXPECT_TRUE(t.Resize(3, 30));
  EXPECT_EQ(t.AllocatedRows(), 30);
  EXPECT_TRUE(t.Resize(2, 4));
  EXPECT_EQ(t.AllocatedRows(), 10);
  t.SetNrRows(11);
  EXPECT_EQ(t.AllocatedRows(), 20);
  t.SetNrCols(5);
  EXPECT_EQ(t.NrOfColumns(), 5);
  EXPECT_EQ(t.NrOfRows(), 11);
  EXPECT_EQ(t.AddRow(), 12);
  // A non-positive step counts as 1.
  t.SetAllocRowsBy(0);
  EXPECT_EQ(t.AllocRowsBy(), 0);
  EXPECT_TRUE(t.Resize(5, 23));
  EXPECT_EQ(t.AllocatedRows(), 23);
  t.SetAllocRowsBy(-4);
  EXPECT_TRUE(t.Resize(4, 24));
  EXPECT_EQ(t.AllocatedRows(), 24);
}

TEST_F(StringArray, RowsAndColumnsThatLeaveComeBackEmpty) {
  struct Case {
    const char* what;
    int32_t midCols;
  } cases[] = {{"same columns", 2}, {"column change in between", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TStringArray a;
    ASSERT_TRUE(a.Resize(2, 8));
    for (int32_t r = 1; r <= 8; ++r) {
      for (int32_t col = 0; col <= 2; ++col) a.SetString(col, r, std::to_string(col * 10 + r));
      a.SetRowAttrib(r, static_cast<uint8_t>(r));
    }
    a.SetColAttrib(2, 9);
    ASSERT_TRUE(a.Resize(c.midCols, 3));
    ASSERT_TRUE(a.Resize(1, 3));
    ASSERT_TRUE(a.Resize(2, 8));
    for (int32_t r = 1; r <= 8; ++r) {
      SCOPED_TRACE(r);
      EXPECT_EQ(a.GetString(0, r), r <= 3 ? std::to_string(r) : "");
      EXPECT_EQ(a.GetString(1, r), r <= 3 ? std::to_string(10 + r) : "");
      EXPECT_EQ(a.GetString(2, r), "");  // column 2 left in between
      EXPECT_EQ(a.GetRowAttrib(r), r <= 3 ? r : 0);
    }
    EXPECT_EQ(a.GetColAttrib(2), 0);
  }
}

TEST_F(StringArray, ResizeGivesUpTheSortedOrder) {
  ASSERT_TRUE(t.Resize(1, 3));
  Column(1, {"b", "a", "c"});
  t.Sort(1, 0, true);
  EXPECT_EQ(t.GetString(1, 1), "a");
  ASSERT_TRUE(t.Resize(1, 4));
  EXPECT_EQ(t.GetString(1, 1), "b");
  EXPECT_EQ(t.GetSortOrder(1), 1);
}

TEST_F(StringArray, ResizeFailsCleanlyWhenStorageCannotBeHad) {
  Column(1, {"keep"});
  t.SetAllocRowsBy(1);
  // 2^60 cell addresses: refused before any memory is asked for.
  EXPECT_FALSE(t.Resize(1 << 30, 1 << 30));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(t.NrOfColumns(), 1);
  EXPECT_EQ(t.NrOfRows(), 1);
  EXPECT_EQ(t.GetString(1, 1), "keep");
  t.SetAllocRowsBy(10);
  EXPECT_FALSE(t.Resize(1, 2147483647));  // the rounded allocation overflows
  EXPECT_EQ(t.NrOfRows(), 1);
}

TEST_F(StringArray, ClearEmptiesCellsAndShrinksThePool) {
  ASSERT_TRUE(t.Resize(2, 200));
  for (int32_t r = 1; r <= 200; ++r) t.SetString(1, r, std::string(255, 'x'));
  t.SetRowAttrib(5, 1);
  t.SetColAttrib(2, 1);
  t.Sort(1, 0, false);
  ASSERT_EQ(t.NumBuffers(), 2);
  changes = 0;
  t.Clear();
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(t.NumBuffers(), 1);
  EXPECT_EQ(t.FirstFreePosition(1), 1);
  EXPECT_EQ(t.NrOfRows(), 200);
  EXPECT_EQ(t.NrOfColumns(), 2);
  EXPECT_EQ(t.AllocatedRows(), 200);
  EXPECT_EQ(t.GetString(1, 7), "");
  EXPECT_EQ(t.GetRowAttrib(5), 0);
  EXPECT_EQ(t.GetColAttrib(2), 0);
  EXPECT_EQ(t.GetSortOrder(1), 1);
  t.SetString(1, 1, "again");
  EXPECT_EQ(t.FirstFreePosition(1), 7);
}

TEST_F(StringArray, FillWritesEveryCellOrClears) {
  ASSERT_TRUE(t.Resize(2, 3));
  changes = 0;
  t.Fill("z");
  EXPECT_EQ(changes, 9);
  for (int32_t c = 0; c <= 2; ++c)
    for (int32_t r = 1; r <= 3; ++r) EXPECT_EQ(t.GetString(c, r), "z");
  changes = 0;
  t.Fill(u"");
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(t.GetString(2, 3), "");
  EXPECT_EQ(t.FirstFreePosition(1), 1);
}

TEST_F(StringArray, GarbageCollectionPacksEachBlockAndKeepsTexts) {
  ASSERT_TRUE(t.Resize(3, 150));
  // Texts that grow leave garbage; enough of them to need a second block.
  for (int round = 1; round <= 3; ++round)
    for (int32_t c = 0; c <= 3; ++c)
      for (int32_t r = 1; r <= 150; ++r)
        t.SetString(c, r, std::string(round * 20 + (r % 7), static_cast<char>('a' + c)));
  t.SetString(2, 17, "");
  t.SetString(3, 18, "short");  // in place, leaves a tail of garbage
  ASSERT_GE(t.NumBuffers(), 3);
  std::vector<std::string> before;
  for (int32_t c = 0; c <= 3; ++c)
    for (int32_t r = 1; r <= 150; ++r) before.push_back(t.GetString(c, r));
  const int32_t blocks = t.NumBuffers();
  changes = 0;
  t.GarbageCollection();
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(t.NumBuffers(), blocks);
  size_t i = 0;
  int64_t live = 0;
  for (int32_t c = 0; c <= 3; ++c)
    for (int32_t r = 1; r <= 150; ++r) {
      ASSERT_EQ(t.GetString(c, r), before[i++]) << c << "," << r;
      live += static_cast<int64_t>(t.GetString(c, r).size()) + 1;
    }
  // Every block is packed: the first free positions add up to the live
  // slots plus one per block.
  int64_t used = 0;
  for (int32_t b = 1; b <= blocks; ++b) used += t.FirstFreePosition(b) - 1;
  EXPECT_EQ(used, live);
  // Texts never move between blocks: the blocks compacted to less than
  // their former fill, and a new text fills block 1 first.
  const int32_t free1 = t.FirstFreePosition(1);
  t.SetString(1, 1, std::string(200, 'n'));
  EXPECT_EQ(t.FirstFreePosition(1), free1 + 201);
  EXPECT_EQ(t.GetString(1, 1), std::string(200, 'n'));
}

TEST_F(StringArray, GarbageCollectionOrdersSlotsByColumnThenPhysicalRow) {
  ASSERT_TRUE(t.Resize(2, 2));
  t.SetString(2, 2, "d");  // stored first
  t.SetString(1, 1, "a");
  t.SetString(0, 2, "z");
  t.Sort(0, 0, false);  // logical order is not physical order
  t.GarbageCollection();
  // Column 0 row 2 "z" at 1, column 1 row 1 "a" at 3, column 2 row 2 "d"
  // at 5; a fresh text at 7.
  EXPECT_EQ(t.FirstFreePosition(1), 7);
  t.UnSort();
  EXPECT_EQ(t.GetString(0, 2), "z");
  EXPECT_EQ(t.GetString(1, 1), "a");
  EXPECT_EQ(t.GetString(2, 2), "d");
  // "z" is one byte long and sits first: rewriting it with "y" is in place.
  t.SetString(0, 2, "y");
  EXPECT_EQ(t.FirstFreePosition(1), 7);
}

TEST_F(StringArray, AttributesFollowTheirRowAndColumn) {
  ASSERT_TRUE(t.Resize(3, 3));
  Column(1, {"c", "a", "b"});
  t.SetRowAttrib(1, 11);
  t.SetColAttrib(3, 33);
  t.SetRowAttrib(0, 1);
  t.SetRowAttrib(4, 1);
  t.SetColAttrib(0, 1);
  t.SetColAttrib(4, 1);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(t.GetColAttrib(0), 0);
  EXPECT_EQ(t.GetColAttrib(3), 33);
  EXPECT_EQ(t.GetRowAttrib(4), 0);
  t.Sort(1, 0, true);  // "c" (attribute 11) goes to logical row 3
  EXPECT_EQ(t.GetRowAttrib(3), 11);
  EXPECT_EQ(t.GetRowAttrib(1), 0);
}

TEST_F(StringArray, EmptinessIgnoresBlanksAndColumnZeroForRows) {
  ASSERT_TRUE(t.Resize(2, 2));
  t.SetString(1, 1, "   ");
  t.SetString(0, 2, "only in column 0");
  EXPECT_TRUE(t.ColumnEmpty(1));
  EXPECT_FALSE(t.ColumnEmpty(0));
  EXPECT_TRUE(t.ColumnEmpty(7));
  EXPECT_TRUE(t.RowEmpty(1));
  EXPECT_TRUE(t.RowEmpty(2));
  EXPECT_TRUE(t.RowEmpty(0));
  t.SetString(2, 2, " x ");
  EXPECT_FALSE(t.RowEmpty(2));
  EXPECT_FALSE(t.ColumnEmpty(2));
  t.SetString(1, 1, "\t");  // only code 32 is a blank
  EXPECT_FALSE(t.ColumnEmpty(1));
}

TEST_F(StringArray, AssignMakesAnExactImage) {
  ASSERT_TRUE(t.Resize(2, 4));
  Column(1, {"delta", "alpha", "charlie", "bravo"});
  t.SetString(1, 2, "xx");  // garbage in place
  t.SetString(0, 3, "zero");
  t.SetRowAttrib(2, 7);
  t.SetColAttrib(2, 8);
  t.SetAllocRowsBy(3);
  int percent = 0;
  t.SetOnPercentDone([&](TObject*, int32_t) { ++percent; });
  t.SetOnBeforeSortExchange([](TObject*, const String& in, String& out) { out = in; });
  t.Sort(1, 0, true);
  changes = 0;
  TStringArray copy;
  copy.Assign(&t);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(copy.NrOfColumns(), 2);
  EXPECT_EQ(copy.NrOfRows(), 4);
  EXPECT_EQ(copy.AllocRowsBy(), 3);
  EXPECT_EQ(copy.AllocatedRows(), t.AllocatedRows());
  EXPECT_EQ(copy.NumBuffers(), t.NumBuffers());
  EXPECT_EQ(copy.FirstFreePosition(1), t.FirstFreePosition(1));
  for (int32_t r = 1; r <= 4; ++r) {
    EXPECT_EQ(copy.GetSortOrder(r), t.GetSortOrder(r));
    EXPECT_EQ(copy.GetRowAttrib(r), t.GetRowAttrib(r));
    for (int32_t c = 0; c <= 2; ++c) EXPECT_EQ(copy.GetString(c, r), t.GetString(c, r));
  }
  EXPECT_EQ(copy.GetString(1, 1), "bravo");
  EXPECT_EQ(copy.GetColAttrib(2), 8);
  // The handlers came along: the copy's notifications reach this fixture's
  // counter (the handler checks the sender, so count through a new one).
  ASSERT_TRUE(copy.OnChange() != nullptr);
  ASSERT_TRUE(copy.OnPercentDone() != nullptr);
  ASSERT_TRUE(copy.OnBeforeSortExchange() != nullptr);
  percent = 0;
  copy.OnPercentDone()(&copy, 5);
  EXPECT_EQ(percent, 1);
  // The copy is independent.
  copy.SetOnChange(nullptr);
  copy.SetString(1, 1, "changed");
  EXPECT_EQ(t.GetString(1, 1), "bravo");
  // AssignTo goes the same way; other classes fail as the base class does.
  TStringArray third;
  t.AssignTo(&third);
  EXPECT_EQ(third.GetString(1, 1), "bravo");
  TPersistent other;
  EXPECT_THROW(copy.Assign(&other), EConvertError);
  EXPECT_THROW(copy.Assign(nullptr), EConvertError);
  EXPECT_THROW(t.AssignTo(&other), EConvertError);
  copy.Assign(&copy);
  EXPECT_EQ(copy.GetString(1, 1), "changed");
}

TEST_F(StringArray, OwnerDestroysTheTable) {
  TComponent owner;
  auto* owned = new TStringArray(&owner);
  owned->SetName(u"grid");
  EXPECT_EQ(owned->Owner(), &owner);
  EXPECT_EQ(owned->ClassName(), u"TStringArray");
}

}  // namespace
}  // namespace kvo
