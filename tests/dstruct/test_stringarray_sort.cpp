// TStringArray sorting, searching and row/column editing, with a randomized
// comparison against a plain model of rows and sort index.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "dstruct/stringarray.h"

namespace kvo {
namespace {

// Column c of the table, logical rows 1 .. NrOfRows.
std::vector<std::string> ColumnTexts(const TStringArray& t, int32_t c) {
  std::vector<std::string> v;
  for (int32_t r = 1; r <= t.NrOfRows(); ++r) v.push_back(t.GetString(c, r));
  return v;
}

void FillColumn(TStringArray& t, int32_t c, const std::vector<std::string>& texts) {
  if (t.NrOfRows() < static_cast<int32_t>(texts.size())) {
    ASSERT_TRUE(t.Resize(t.NrOfColumns(), static_cast<int32_t>(texts.size())));
  }
  for (size_t i = 0; i < texts.size(); ++i) t.SetString(c, static_cast<int32_t>(i) + 1, texts[i]);
}

using Texts = std::vector<std::string>;

// A fresh table starts with one row, so FillColumn grows it to three. Sorting case-insensitively
// puts "A" before "b". GetSortOrder maps a logical row to the physical row it shows.
TEST(StringArraySort, AscendingAndDescendingIgnoreCase) {
  TStringArray t;
  FillColumn(t, 1, {"b", "A", "c"});
  // The arguments are the key column, a secondary key column (0 for none) and ascending.
  t.Sort(1, 0, true);
  EXPECT_EQ(ColumnTexts(t, 1), (Texts{"A", "b", "c"}));
  t.Sort(1, 0, false);
  EXPECT_EQ(ColumnTexts(t, 1), (Texts{"c", "b", "A"}));
  EXPECT_EQ(t.GetSortOrder(1), 3);  // "c" stands in physical row 3
  // Logical rows outside 1 .. 3 report -1 rather than a physical row.
  EXPECT_EQ(t.GetSortOrder(0), -1);
  EXPECT_EQ(t.GetSortOrder(4), -1);
  // Sorting only reorders the index and never moves texts, so dropping the index shows the rows as
  // they were filled.
  t.UnSort();
  EXPECT_EQ(ColumnTexts(t, 1), (Texts{"b", "A", "c"}));
}

TEST(StringArraySort, KeysCompareByCodeUnitsAfterLowerCasingAToZOnly) {
  TStringArray t;
  // "[" (0x5B) lies between "Z" and "a": lower-casing makes "Z" sort after
  // it. Latin-1 letters are not folded; a proper prefix is smaller.
  FillColumn(t, 1, {"\xE9t\xE9", "Z", "[", "ab", "a", "\xC9T\xC9", "", "AB"});
  // Only A..Z are lowered, so the keys become "é"-style bytes unchanged, "z", "[", "ab", "a",
  // "\xC9t\xC9", "" and "ab". By code unit they run "" < "[" (0x5B) < "a" < "ab" = "ab" < "z"
  // (0x7A) < 0xC9… < 0xE9…
  t.Sort(1, 0, true);
  // The empty key is a proper prefix of every other key, so it comes first.
  EXPECT_EQ(ColumnTexts(t, 1).front(), "");
  const Texts got = ColumnTexts(t, 1);
  const Texts tail(got.begin() + 1, got.end());
  // "ab" and "AB" are equal keys; their order is whatever the passes leave.
  ASSERT_EQ(tail.size(), 7u);
  EXPECT_EQ(tail[0], "[");
  EXPECT_EQ(tail[1], "a");
  // Equal keys are never exchanged, but gapped passes can still carry either one past the other,
  // so both orders are accepted.
  EXPECT_TRUE((tail[2] == "ab" && tail[3] == "AB") || (tail[2] == "AB" && tail[3] == "ab"));
  EXPECT_EQ(tail[4], "Z");
  EXPECT_EQ(tail[5], "\xC9T\xC9");
  EXPECT_EQ(tail[6], "\xE9t\xE9");
}

TEST(StringArraySort, SecondaryKeyDecidesBetweenEqualPrimaryKeys) {
  TStringArray t;
  ASSERT_TRUE(t.Resize(2, 4));
  FillColumn(t, 1, {"x", "X", "a", "x"});
  FillColumn(t, 2, {"3", "1", "9", "2"});
  // Primary keys x, x, a, x tie three ways, and the secondaries 3, 1, 9, 2 break the tie. That
  // gives a(9) first, then x(1) ("X"), x(2) and x(3).
  t.Sort(1, 2, true);
  EXPECT_EQ(ColumnTexts(t, 1), (Texts{"a", "X", "x", "x"}));
  EXPECT_EQ(ColumnTexts(t, 2), (Texts{"9", "1", "2", "3"}));
  // Descending reverses both keys. The "x" rows come first by secondary 3, 2, 1, and "a" with 9
  // comes last.
  t.Sort(1, 2, false);
  EXPECT_EQ(ColumnTexts(t, 2), (Texts{"3", "2", "1", "9"}));
  // Column 0 as the primary key; a secondary key of 0 means none.
  FillColumn(t, 0, {"2", "1", "2", "1"});
  t.UnSort();
  t.Sort(0, 0, true);
  const Texts zero = ColumnTexts(t, 0);
  EXPECT_EQ(zero, (Texts{"1", "1", "2", "2"}));
  // A key column outside the table leaves the order; a secondary key still
  // sorts then.
  t.UnSort();
  // With the key column outside the table every primary key is equal and there is no secondary
  // key, so nothing moves. With column 2 as the secondary key, its 3, 1, 9, 2 decide alone.
  t.Sort(9, 0, true);
  EXPECT_EQ(ColumnTexts(t, 1), (Texts{"x", "X", "a", "x"}));
  t.Sort(9, 2, true);
  EXPECT_EQ(ColumnTexts(t, 2), (Texts{"1", "2", "3", "9"}));
}

TEST(StringArraySort, KeyHandlerMakesTheKeys) {
  TStringArray t;
  FillColumn(t, 1, {"10", "9", "100"});
  t.Sort(1, 0, true);
  // Plain text order puts "100" before "9" because '1' < '9'.
  EXPECT_EQ(ColumnTexts(t, 1), (Texts{"10", "100", "9"}));
  t.UnSort();
  std::vector<String> seen;
  // The handler gets the table as sender, the cell text, and an output key that starts out equal
  // to that text.
  t.SetOnBeforeSortExchange([&](TObject* sender, const String& in, String& out) {
    EXPECT_EQ(sender, &t);
    EXPECT_EQ(out, in);  // the key starts as the text
    seen.push_back(in);
    // This left-pads to three characters with '0', for example "9" becomes "009". min keeps the
    // pad count from going negative for texts of three or more characters.
    out = String(3 - std::min<size_t>(3, in.size()), u'0') + in;
  });
  t.Sort(1, 0, true);
  EXPECT_EQ(ColumnTexts(t, 1), (Texts{"9", "10", "100"}));
  EXPECT_FALSE(seen.empty());
  // Keys are lower-cased after the handler.
  t.UnSort();
  FillColumn(t, 1, {"b", "a", "c"});
  t.SetOnBeforeSortExchange(
      [](TObject*, const String& in, String& out) { out = in == u"c" ? u"A" : u"Z"; });
  t.Sort(1, 0, true);
  EXPECT_EQ(ColumnTexts(t, 1).front(), "c");
}

TEST(StringArraySort, ProgressAndNotifications) {
  TStringArray t;
  std::vector<int32_t> percent;
  int changes = 0;
  t.SetOnPercentDone([&](TObject* s, int32_t p) {
    EXPECT_EQ(s, &t);
    percent.push_back(p);
  });
  t.SetOnChange([&](TObject*) { ++changes; });
  // A single row still reports 0 and 100 and notifies no change.
  t.Sort(1, 0, true);  // one row
  EXPECT_EQ(percent, (std::vector<int32_t>{0, 100}));
  EXPECT_EQ(changes, 0);
  FillColumn(t, 1, {"b", "A", "c"});
  percent.clear();
  changes = 0;
  // Estimate for 3 rows: gaps 2 and 1 (1 + 2 comparisons) plus 3 = 6.
  // Passes: gap 2 (1 done: 17%), gap 1 with an exchange (3: 50%), gap 1
  // without (5: 83%).
  t.Sort(1, 0, true);
  EXPECT_EQ(percent, (std::vector<int32_t>{0, 17, 50, 83, 100}));
  // Only the gap-1 exchange of "b" and "A" moves a row, and it raises exactly one change
  // notification.
  EXPECT_EQ(changes, 1);
  // Percentages may pass 100 when more passes with gap 1 are needed.
  TStringArray big;
  std::vector<std::string> rev;
  // 7 and 26 share no factor, so i = 0 .. 25 gives each letter once, for example i = 4 gives 28 %
  // 26 = 2, which is 'c'. i = 26 .. 39 repeat the first 14, giving 40 rows with duplicates.
  for (int i = 0; i < 40; ++i) rev.push_back(std::string(1, static_cast<char>('a' + (i * 7) % 26)));
  FillColumn(big, 1, rev);
  std::vector<int32_t> bigPercent;
  big.SetOnPercentDone([&](TObject*, int32_t p) { bigPercent.push_back(p); });
  big.Sort(1, 0, false);
  EXPECT_EQ(bigPercent.front(), 0);
  EXPECT_EQ(bigPercent.back(), 100);
  // The last entry is excluded, since earlier reports may pass 100 before the final 100 is sent.
  EXPECT_TRUE(std::is_sorted(bigPercent.begin(), bigPercent.end() - 1));
  const Texts sorted = ColumnTexts(big, 1);
  // Reading the column backwards must be ascending, which means the column itself is descending.
  EXPECT_TRUE(std::is_sorted(sorted.rbegin(), sorted.rend()));
}

TEST(StringArraySort, CommitSortingMakesTheOrderPhysical) {
  TStringArray t;
  ASSERT_TRUE(t.Resize(2, 4));
  FillColumn(t, 1, {"d", "b", "a", "c"});
  FillColumn(t, 0, {"4", "2", "1", "3"});
  // Each physical row is tagged with attribute r * 10, so it can be traced after the commit.
  for (int32_t r = 1; r <= 4; ++r) t.SetRowAttrib(r, static_cast<uint8_t>(r * 10));
  t.Sort(1, 0, true);
  int changes = 0;
  // The handler is attached after Sort, so only CommitSorting could count here, and it is expected
  // to notify nothing.
  t.SetOnChange([&](TObject*) { ++changes; });
  t.CommitSorting();
  EXPECT_EQ(changes, 0);
  for (int32_t r = 1; r <= 4; ++r) EXPECT_EQ(t.GetSortOrder(r), r);
  EXPECT_EQ(ColumnTexts(t, 1), (Texts{"a", "b", "c", "d"}));
  EXPECT_EQ(ColumnTexts(t, 0), (Texts{"1", "2", "3", "4"}));
  // "a" was physical row 3, and its attribute 30 moved with it.
  EXPECT_EQ(t.GetRowAttrib(1), 30);
  t.UnSort();  // nothing to give up any more
  EXPECT_EQ(ColumnTexts(t, 1), (Texts{"a", "b", "c", "d"}));
}

TEST(StringArraySort, SetSortOrderOnlyInsideTheTable) {
  TStringArray t;
  FillColumn(t, 1, {"a", "b", "c"});
  int changes = 0;
  t.SetOnChange([&](TObject*) { ++changes; });
  // Logical rows 1 and 3 swap their physical rows. The calls naming logical row 0 or physical row
  // 4 are ignored, so logical row 2 still shows "b".
  t.SetSortOrder(1, 3);
  t.SetSortOrder(3, 1);
  t.SetSortOrder(0, 1);
  t.SetSortOrder(2, 4);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(ColumnTexts(t, 1), (Texts{"c", "b", "a"}));
}

TEST(StringArrayFind, SubstringAndWholeText) {
  TStringArray t;
  ASSERT_TRUE(t.Resize(3, 6));
  t.SetString(2, 4, "ABC");
  t.SetString(3, 5, "xabcx");
  t.SetString(0, 6, "zero");
  // Each case gives the search arguments, the expected result, and the column and row expected
  // afterwards. Where nothing is found, the zeros show the outputs were left as initialised.
  struct Case {
    const char* what;
    String find;
    bool matchCase, exact;
    int32_t colLow, colHigh, rowLow, rowHigh;
    bool found;
    int32_t col, row;
  } cases[] = {
      {"substring ignoring case", u"b", false, false, -1, 0, -1, -1, true, 2, 4},
      {"substring with case", u"b", true, false, -1, 0, -1, -1, true, 3, 5},
      {"whole text is not a substring hit", u"b", false, true, -1, 0, -1, -1, false, 0, 0},
      {"whole text ignoring case", u"abc", false, true, -1, 0, -1, -1, true, 2, 4},
      {"whole text with case", u"abc", true, true, -1, 0, -1, -1, false, 0, 0},
      {"column 0 is searched", u"ZER", false, false, -1, 3, -1, -1, true, 0, 6},
      {"columns clamped and swapped", u"abc", false, false, 9, 3, -1, -1, true, 3, 5},
      {"rows clamped", u"abc", false, false, -1, -1, -1, 4, true, 2, 4},
      {"one -1 row bound alone is a bound", u"abc", false, false, -1, -1, 5, -1, true, 2, 4},
      {"rows swapped", u"x", false, false, 1, 3, 6, 5, true, 3, 5},
      {"range without it", u"abc", false, false, 1, 1, 1, 6, false, 0, 0},
      {"empty text never matches as substring", u"", false, false, -1, -1, -1, -1, false, 0, 0},
      {"empty text matches an empty cell", u"", false, true, 1, 3, -1, -1, true, 1, 1},
      {"character no cell can hold", u"\u20AC", false, false, -1, -1, -1, -1, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t col = 0, row = 0;
    // `exact` picks whole-text matching. Both calls take the same range and output arguments.
    const bool found = c.exact ? t.FindCellExact(c.find, c.matchCase, c.colLow, c.colHigh, c.rowLow,
                                                 c.rowHigh, col, row)
                               : t.FindCell(c.find, c.matchCase, c.colLow, c.colHigh, c.rowLow,
                                            c.rowHigh, col, row);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(col, c.col);
    EXPECT_EQ(row, c.row);
  }
}

TEST(StringArrayFind, VisitsRowsBeforeColumnsAndReportsLogicalRows) {
  TStringArray t;
  ASSERT_TRUE(t.Resize(2, 3));
  FillColumn(t, 1, {"c", "b", "a"});
  t.SetString(2, 1, "key");
  t.SetString(1, 2, "key b");
  int32_t col = -5, row = -5;
  // "key" in (column 2, row 1) is reported before "key b" in (column 1, row 2). Row 1 is finished
  // across all columns before row 2 is looked at.
  ASSERT_TRUE(t.FindCell(u"KEY", false, -1, -1, -1, -1, col, row));
  EXPECT_EQ(col, 2);
  EXPECT_EQ(row, 1);
  t.Sort(1, 0, true);  // "a", "c", "key b"
  // After sorting, logical row 1 is physical 3 ("a", ""), and logical row 2 is physical 1 with
  // "key" in column 2. The later "key b" is never reached.
  ASSERT_TRUE(t.FindCell(u"key", true, -1, -1, -1, -1, col, row));
  EXPECT_EQ(col, 2);
  EXPECT_EQ(row, 2);  // physical row 1 now shows at logical row 2
  col = row = -5;
  // A failed search leaves both outputs as the caller set them.
  EXPECT_FALSE(t.FindCell(u"missing", false, -1, -1, -1, -1, col, row));
  EXPECT_EQ(col, -5);
  EXPECT_EQ(row, -5);
}

TEST(StringArrayFind, BinarySearchInASortedColumn) {
  TStringArray t;
  // The column is already ordered case-insensitively, so rows 2 .. 4 form the run of "b".
  FillColumn(t, 1, {"a", "B", "b", "b", "c", "d", "e"});
  struct Case {
    const char* what;
    String find;
    bool matchCase;
    int32_t low, high;
    bool found;
    int32_t row;
  } cases[] = {
      {"first of a run", u"b", false, -1, -1, true, 2},
      {"run reaches above the range", u"b", false, 3, 5, true, 2},
      {"last row of the range", u"e", false, -1, -1, true, 7},
      {"first row", u"A", false, -1, -1, true, 1},
      {"one-row range", u"c", false, 5, 5, true, 5},
      {"range swapped", u"d", false, 7, 4, true, 6},
      {"with case the run starts lower", u"b", true, -1, -1, true, 3},
      {"missing: last probe", u"bb", false, -1, -1, false, 5},
      {"beyond the end: last probe", u"z", false, -1, -1, false, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t row = 0;
    // Column 1 is searched, and the final true marks the column as ascending. On a miss, row still
    // holds the last row probed, as the cases below expect.
    EXPECT_EQ(t.FindCellInSortedColumn(c.find, c.matchCase, 1, c.low, c.high, true, row), c.found);
    EXPECT_EQ(row, c.row);
  }
  // Descending, and a column index outside the table is clamped.
  TStringArray d;
  ASSERT_TRUE(d.Resize(1, 5));
  FillColumn(d, 1, {"e", "c", "c", "b", "a"});
  int32_t row = 0;
  // The key column 7 is clamped to the table's only column. The descending run "c", "c" begins at
  // row 2.
  EXPECT_TRUE(d.FindCellInSortedColumn(u"c", false, 7, -1, -1, false, row));
  EXPECT_EQ(row, 2);
  EXPECT_TRUE(d.FindCellInSortedColumn(u"a", false, 1, -1, -1, false, row));
  EXPECT_EQ(row, 5);
}

TEST(StringArrayEdit, InsertRowKeepsTheSortedOrder) {
  TStringArray t;
  FillColumn(t, 1, {"c", "a", "d", "b"});
  for (int32_t r = 1; r <= 4; ++r) t.SetRowAttrib(r, static_cast<uint8_t>(r));
  // Row attributes 1 .. 4 tag the physical rows, so "b" carries attribute 4.
  t.Sort(1, 0, true);  // a b c d = physical 2 4 1 3
  int changes = 0;
  t.SetOnChange([&](TObject*) { ++changes; });
  // The new empty row goes in physically before physical row 4, and "b" shifts to physical 5. The
  // index keeps "b" right after the new row.
  t.InsertRow(2);  // logical row 2 showed physical row 4 ("b")
  EXPECT_EQ(ColumnTexts(t, 1), (Texts{"a", "", "b", "c", "d"}));
  EXPECT_EQ(t.GetRowAttrib(2), 0);
  EXPECT_EQ(t.GetRowAttrib(3), 4);
  // Rows 4 .. 4 (one row) moved, then row 4 emptied: 2 x (2 cells + 1
  // attribute), plus the resize.
  EXPECT_EQ(changes, 2 * 3 + 1);
  t.UnSort();
  // Unsorted, the empty row sits at physical 4, just before "b".
  EXPECT_EQ(ColumnTexts(t, 1), (Texts{"c", "a", "d", "", "b"}));
  // Row numbers past the end or 0 are ignored, so the count stays 5.
  t.InsertRow(t.NrOfRows() + 1);
  t.InsertRow(0);
  EXPECT_EQ(t.NrOfRows(), 5);
}

TEST(StringArrayEdit, RemoveRowKeepsTheOrderOfTheOthers) {
  TStringArray t;
  FillColumn(t, 1, {"c", "a", "d", "b"});
  t.SetRowAttrib(4, 44);
  t.Sort(1, 0, false);  // d c b a
  // Attribute 44 belongs to physical row 4 ("b"). It must follow "b" to logical row 2 once "c" is
  // gone.
  t.RemoveRow(2);  // "c", physical row 1
  EXPECT_EQ(ColumnTexts(t, 1), (Texts{"d", "b", "a"}));
  EXPECT_EQ(t.GetRowAttrib(2), 44);
  t.UnSort();
  // Physical rows 2, 3 and 4 close up to a, d, b.
  EXPECT_EQ(ColumnTexts(t, 1), (Texts{"a", "d", "b"}));
  // Out-of-range rows 4 and 0 remove nothing.
  t.RemoveRow(4);
  t.RemoveRow(0);
  EXPECT_EQ(t.NrOfRows(), 3);
  // One row: emptied, not removed.
  TStringArray one;
  one.SetString(0, 1, "x");
  one.SetString(1, 1, "y");
  one.SetRowAttrib(1, 5);
  one.RemoveRow(1);
  EXPECT_EQ(one.NrOfRows(), 1);
  EXPECT_EQ(one.GetString(0, 1), "");
  EXPECT_EQ(one.GetString(1, 1), "");
  EXPECT_EQ(one.GetRowAttrib(1), 0);
}

TEST(StringArrayEdit, CopyRowCopiesTextsAndAttribute) {
  TStringArray t;
  ASSERT_TRUE(t.Resize(2, 3));
  t.SetString(0, 1, "zero");
  t.SetString(2, 1, "two");
  t.SetString(1, 3, "gone");
  t.SetRowAttrib(1, 9);
  // Every column, including column 0 and the empty column 1, overwrites the target, and so does
  // the attribute.
  t.CopyRow(1, 3);
  EXPECT_EQ(t.GetString(0, 3), "zero");
  EXPECT_EQ(t.GetString(1, 3), "");
  EXPECT_EQ(t.GetString(2, 3), "two");
  EXPECT_EQ(t.GetRowAttrib(3), 9);
  t.SetString(2, 3, "changed");  // the copy is independent
  EXPECT_EQ(t.GetString(2, 1), "two");
  // Target row 4 is past the end and source row 0 is outside, so both copies do nothing.
  t.CopyRow(1, 4);
  t.CopyRow(0, 1);
  EXPECT_EQ(t.GetString(2, 1), "two");
}

TEST(StringArrayEdit, InsertAndRemoveColumns) {
  TStringArray t;
  ASSERT_TRUE(t.Resize(3, 2));
  // Row 1 holds "0" .. "3" across columns 0 .. 3. Only data columns 1 .. 3 get attributes, equal
  // to their own number.
  for (int32_t c = 0; c <= 3; ++c) {
    t.SetString(c, 1, std::to_string(c));
    if (c > 0) t.SetColAttrib(c, static_cast<uint8_t>(c));
  }
  int changes = 0;
  t.SetOnChange([&](TObject*) { ++changes; });
  // Columns 2 .. 3 shift to 3 .. 4, and their attributes move with them. The new column 2 is empty
  // with attribute 0, and column 0 is untouched.
  t.InsertColumn(2);
  EXPECT_EQ(t.NrOfColumns(), 4);
  EXPECT_EQ(ColumnTexts(t, 0)[0], "0");
  const Texts row1 = {t.GetString(1, 1), t.GetString(2, 1), t.GetString(3, 1), t.GetString(4, 1)};
  EXPECT_EQ(row1, (Texts{"1", "", "2", "3"}));
  EXPECT_EQ(t.GetColAttrib(2), 0);
  EXPECT_EQ(t.GetColAttrib(4), 3);
  // Columns 3 .. 2 moved and column 2 emptied: 3 x (2 rows + 1 attribute),
  // plus the resize.
  EXPECT_EQ(changes, 3 * 3 + 1);
  // With 4 columns, both 5 and 0 are outside the table, so both calls are ignored.
  t.InsertColumn(5);
  t.InsertColumn(0);
  EXPECT_EQ(t.NrOfColumns(), 4);
  // After the removal, columns read "", "2", "3" with attributes 0, 2, 3.
  t.RemoveColumn(1);
  EXPECT_EQ(t.NrOfColumns(), 3);
  EXPECT_EQ(t.GetString(1, 1), "");
  EXPECT_EQ(t.GetString(2, 1), "2");
  EXPECT_EQ(t.GetColAttrib(3), 3);
  EXPECT_EQ(t.GetString(0, 1), "0");
  // One data column: emptied, not removed.
  TStringArray one;
  one.SetString(0, 1, "keep");
  one.SetString(1, 1, "x");
  one.SetColAttrib(1, 4);
  one.RemoveColumn(1);
  EXPECT_EQ(one.NrOfColumns(), 1);
  EXPECT_EQ(one.GetString(1, 1), "");
  EXPECT_EQ(one.GetColAttrib(1), 0);
  EXPECT_EQ(one.GetString(0, 1), "keep");
}

TEST(StringArrayEdit, HandlersThatChangeTheTableDoNotBreakIt) {
  // Handlers may shrink or clear the table while an operation runs; the
  // operation must stay within the table it finds (checked under ASan).
  auto filled = [](TStringArray& t) {
    t.SetAllocRowsBy(1);
    ASSERT_TRUE(t.Resize(3, 40));
    for (int32_t r = 1; r <= 40; ++r)
      for (int32_t c = 0; c <= 3; ++c) t.SetString(c, r, std::to_string((r * 37 + c) % 17));
  };
  {
    TStringArray t;
    filled(t);
    t.SetOnPercentDone([&](TObject*, int32_t p) {
      // The handler halves the rows and drops to one column at every progress report between the
      // first and the last.
      if (p > 0 && p < 100) t.Resize(1, std::max(1, t.NrOfRows() / 2));
    });
    t.Sort(2, 1, true);
    EXPECT_GE(t.NrOfRows(), 1);
  }
  {
    TStringArray t;
    filled(t);
    int calls = 0;
    t.SetOnBeforeSortExchange([&](TObject*, const String& in, String& out) {
      out = in;
      // Every seventh key request shrinks the table, and the fiftieth clears it. The check
      // afterwards only requires at least one row to remain.
      if (++calls % 7 == 0) t.Resize(2, std::max(1, t.NrOfRows() - 3));
      if (calls == 50) t.Clear();
    });
    t.Sort(3, 2, false);
    EXPECT_GE(t.NrOfRows(), 1);
  }
  {
    TStringArray t;
    filled(t);
    t.SetOnChange([&](TObject*) {
      // Each change notification cuts the table back to 5 rows, in the middle of the editing calls
      // that raise it.
      if (t.NrOfRows() > 5) t.Resize(t.NrOfColumns(), 5);
    });
    t.InsertRow(3);
    t.RemoveRow(2);
    t.CopyRow(1, 4);
    t.InsertColumn(1);
    t.RemoveColumn(2);
    EXPECT_EQ(t.NrOfRows(), 4);  // cut to 5 by the handler, then one removed
  }
}

// ---- Randomized comparison with a model --------------------------------------

// Rows held physically, each with its texts (columns 0 .. n) and attribute,
// and the sort index as a list of physical rows.
struct Model {
  struct Row {
    // The cells are indexed by column 0 .. ncol, so each row holds ncol + 1 texts.
    std::vector<std::string> cells;
    uint8_t attrib = 0;
  };
  int32_t ncol = 1;
  // The defaults mirror a fresh table: one data column, one row with two empty cells, an identity
  // index, and one column attribute.
  std::vector<Row> rows{Row{std::vector<std::string>(2)}};
  // ix[r - 1] is the 1-based physical row shown at logical row r.
  std::vector<int32_t> ix{1};
  // colAttrib[c - 1] belongs to data column c. Column 0 has no attribute.
  std::vector<uint8_t> colAttrib{0};

  Row& At(int32_t r) { return rows[ix[r - 1] - 1]; }
  int32_t NRows() const { return static_cast<int32_t>(rows.size()); }
  // This resets the index to the identity. Each model operation that the table is expected to end
  // a sort with calls it.
  void Identity() {
    ix.resize(rows.size());
    for (size_t i = 0; i < ix.size(); ++i) ix[i] = static_cast<int32_t>(i) + 1;
  }
  static String Key(const std::string& s) {
    // FromLatin1 widens each byte to one UTF-16 unit, and only A..Z are lowered by adding 32.
    String k = FromLatin1(s);
    for (Char& c : k)
      if (c >= u'A' && c <= u'Z') c += 32;
    return k;
  }
  // The comb sort written plainly over UTF-16 keys.
  void Sort(int32_t col, int32_t sec, bool asc) {
    const int32_t n = NRows();
    if (n <= 1) return;
    auto text = [&](int32_t c, int32_t p) {
      // A key column outside 0 .. ncol gives every row an empty key.
      return c >= 0 && c <= ncol ? rows[p - 1].cells[c] : std::string();
    };
    int32_t g = n;
    bool swapped;
    do {
      // The gap shrinks by 1.3 and is truncated, then kept at least 1. For n = 3 the gaps run 2,
      // 1, 1, …; passes stop after a gap-1 pass with no exchange.
      g = static_cast<int32_t>(g / 1.3L);
      if (g == 0) g = 1;
      swapped = false;
      for (int32_t i = 1; i + g <= n; ++i) {
        String a = Key(text(col, ix[i - 1])), b = Key(text(col, ix[i + g - 1]));
        // The secondary key is read only on a primary tie and only when sec is positive. So 0 and
        // -1 mean no secondary key.
        if (a == b && sec > 0) {
          a = Key(text(sec, ix[i - 1]));
          b = Key(text(sec, ix[i + g - 1]));
        }
        // A strict comparison means equal keys are never exchanged.
        if (asc ? a > b : a < b) {
          std::swap(ix[i - 1], ix[i + g - 1]);
          swapped = true;
        }
      }
    } while (!(g == 1 && !swapped));
  }
};

void ExpectSame(const TStringArray& t, const Model& m) {
  ASSERT_EQ(t.NrOfColumns(), m.ncol);
  ASSERT_EQ(t.NrOfRows(), m.NRows());
  for (int32_t r = 1; r <= m.NRows(); ++r) {
    // Checks stop at the first mismatch, with the logical row named in the message.
    ASSERT_EQ(t.GetSortOrder(r), m.ix[r - 1]) << "row " << r;
    const Model::Row& row = m.rows[m.ix[r - 1] - 1];
    ASSERT_EQ(t.GetRowAttrib(r), row.attrib) << "row " << r;
    for (int32_t c = 0; c <= m.ncol; ++c)
      ASSERT_EQ(t.GetString(c, r), row.cells[c]) << "cell " << c << "," << r;
  }
  for (int32_t c = 1; c <= m.ncol; ++c) ASSERT_EQ(t.GetColAttrib(c), m.colAttrib[c - 1]);
}

TEST(StringArrayModel, RandomOperationsAgreeWithAPlainModel) {
  std::mt19937 rng(20261212);
  // The pool holds pairs equal after folding, prefixes, texts with spaces, "[", a byte above 0x7F,
  // and numbers that order differently as text.
  const char* pool[] = {"",    "a", "A", "b", "B",    "ab", "Ab", "abc",
                        "b a", "z", "Z", "[", "\xE9", "10", "9",  "long text of some length",
                        "a "};
  auto pick = [&](int n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
  for (int round = 0; round < 20; ++round) {
    TStringArray t;
    Model m;
    for (int step = 0; step < 400; ++step) {
      const int32_t n = m.NRows(), nc = m.ncol;
      // r ranges over 0 .. n + 1 and c over 0 .. nc + 1, so row 0, column 0 and one past each end
      // are all exercised.
      const int32_t r = pick(n + 2), c = pick(nc + 2);  // sometimes outside
      switch (pick(14)) {
        case 0:
        case 1:
        case 2:
        case 3: {
          const std::string s = pool[pick(17)];
          t.SetString(c, r, s);
          // Column 0 is a real cell in both the table and the model, so only c > nc and
          // out-of-range rows are skipped here.
          if (r >= 1 && r <= n && c <= nc) m.At(r).cells[c] = s;
          break;
        }
        case 4:
          if (n < 30) {
            t.AddRow();
            m.rows.push_back(Model::Row{std::vector<std::string>(nc + 1)});
            // The model expects adding a row to end any sort.
            m.Identity();
          }
          break;
        case 5:
          t.InsertRow(r);
          if (r >= 1 && r <= n) {
            const int32_t p = m.ix[r - 1];
            // The new physical row goes in before the one shown at logical r. Physical numbers
            // from p upward shift by one, and logical r now points at the new row p.
            m.rows.insert(m.rows.begin() + (p - 1), Model::Row{std::vector<std::string>(nc + 1)});
            for (int32_t& e : m.ix)
              if (e >= p) ++e;
            m.ix.insert(m.ix.begin() + (r - 1), p);
          }
          break;
        case 6:
          t.RemoveRow(r);
          if (r >= 1 && r <= n) {
            if (n == 1) {
              // A single row is emptied in place, and its index entry stays.
              m.rows[0] = Model::Row{std::vector<std::string>(nc + 1)};
            } else {
              const int32_t p = m.ix[r - 1];
              m.rows.erase(m.rows.begin() + (p - 1));
              m.ix.erase(m.ix.begin() + (r - 1));
              for (int32_t& e : m.ix)
                if (e > p) --e;
            }
          }
          break;
        case 7: {
          const int32_t s = pick(n + 2);
          t.CopyRow(s, r);
          // Copying into a temporary first keeps s == r harmless.
          if (s >= 1 && s <= n && r >= 1 && r <= n) m.At(r) = Model::Row(m.At(s));
          break;
        }
        case 8: {
          // sec runs from -1 to nc, and col runs from c - 1 to c. That covers negative, zero and
          // past-the-end key columns.
          const int32_t sec = pick(nc + 2) - 1;
          const bool asc = pick(2) == 0;
          const int32_t col = c - (pick(3) == 0 ? 1 : 0);
          t.Sort(col, sec, asc);
          m.Sort(col, sec, asc);
          break;
        }
        case 9:
          if (pick(2)) {
            t.UnSort();
            m.Identity();
          } else {
            t.CommitSorting();
            std::vector<Model::Row> phys;
            // Committing stores the rows physically in their logical order.
            for (int32_t e : m.ix) phys.push_back(m.rows[e - 1]);
            m.rows = phys;
            m.Identity();
          }
          break;
        case 10:
          // Inserts are only tried inside the table and while it has fewer than 6 columns.
          if (nc < 6 && c >= 1 && c <= nc) {
            t.InsertColumn(c);
            for (auto& row : m.rows) row.cells.insert(row.cells.begin() + c, std::string());
            m.colAttrib.insert(m.colAttrib.begin() + (c - 1), 0);
            ++m.ncol;
            m.Identity();
          }
          break;
        case 11:
          t.RemoveColumn(c);
          if (c >= 1 && c <= nc) {
            if (nc == 1) {
              // With one data column, the column is emptied and its attribute reset, but the sort
              // index is kept.
              for (auto& row : m.rows) row.cells[1].clear();
              m.colAttrib[0] = 0;
            } else {
              for (auto& row : m.rows) row.cells.erase(row.cells.begin() + c);
              m.colAttrib.erase(m.colAttrib.begin() + (c - 1));
              --m.ncol;
              m.Identity();
            }
          }
          break;
        case 12: {
          // One random byte serves as both the row and the column attribute. Each is mirrored only
          // when it is in range.
          const auto b = static_cast<uint8_t>(rng());
          t.SetRowAttrib(r, b);
          if (r >= 1 && r <= n) m.At(r).attrib = b;
          t.SetColAttrib(c, b);
          if (c >= 1 && c <= nc) m.colAttrib[c - 1] = b;
          break;
        }
        // GarbageCollection is expected to change nothing that ExpectSame can see.
        case 13: t.GarbageCollection(); break;
      }
      SCOPED_TRACE("round " + std::to_string(round) + " step " + std::to_string(step));
      ExpectSame(t, m);
      // ASSERT failures only leave ExpectSame, so this stops the test at the first divergence
      // instead of piling up failures.
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace kvo
