// The TColorArray palette: construction, element access, fills and
// transformations, search, copying, notifications and the palette file.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "kvobase/errors.h"
#include "kvocolors/kvocolors.h"
#include "platform/exceptions.h"
#include "tests/support/fsizelimit.h"
#include "tests/support/tempdir.h"

namespace kvo {
namespace {

// A palette that counts its notifications.
class Palette : public ::testing::Test {
 protected:
  // Names the palette so its error messages read "Component \"pal\"", and installs a handler that
  // checks each notification comes from this palette and counts it in changes.
  Palette() {
    pal.SetName(u"pal");
    pal.SetOnChange([this](TObject* sender) {
      EXPECT_EQ(sender, &pal);
      ++changes;
    });
  }
  // Writes the colours through 1-based positions, then clears the counter so that the setup's own
  // resize and element notifications never reach a test's expectations.
  void SetColors(std::initializer_list<TColor> cols) {
    pal.SetSize(static_cast<int32_t>(cols.size()));
    int32_t i = 1;
    for (TColor c : cols) pal.SetColorElem(i++, c);
    changes = 0;
  }
  // Reads positions 1 .. Size() in order, so a whole palette can be compared in one expectation.
  std::vector<TColor> Colors() const {
    std::vector<TColor> v;
    for (int32_t i = 1; i <= pal.Size(); ++i) v.push_back(pal.GetColorElem(i));
    return v;
  }
  TColorArray pal;
  int changes = 0;
};

// A palette made without arguments holds 1000 colours spread over ColorArray_Rainbow: the last
// position is the last rainbow colour, and position 1 lies 1/100 of the way from the first rainbow
// colour to the second.
TEST(ColorArrayNew, IsARainbowOf1000) {
  TColorArray a;
  EXPECT_EQ(a.Size(), 1000);
  EXPECT_EQ(a.GetColorElem(1000), 0x000040);
  EXPECT_EQ(a.GetColorElem(1),
            InterpolateColor(ColorArray_Rainbow[0], ColorArray_Rainbow[1], 0.01));
  // Fill overwrites every position; the following Restore can only bring the rainbow back if
  // construction had already made a backup.
  a.Fill(0);
  a.Restore();  // the constructor backed the rainbow up
  EXPECT_EQ(a.GetColorElem(1000), 0x000040);
}

// Reads clamp the index: anything below 1 gives the first colour and anything past Size() the
// last. Writes outside 1 .. Size() are dropped and send no notification.
TEST_F(Palette, ElementAccessOutsideTheRange) {
  SetColors({0x11, 0x22, 0x33});
  EXPECT_EQ(pal.GetColorElem(0), 0x11);
  EXPECT_EQ(pal.GetColorElem(-5), 0x11);
  EXPECT_EQ(pal.GetColorElem(3 + 5), 0x33);
  pal.SetColorElem(0, 0x99);
  pal.SetColorElem(4, 0x99);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(Colors(), (std::vector<TColor>{0x11, 0x22, 0x33}));
  // Only a write inside the range changes a colour and notifies, once per call.
  pal.SetColorElem(2, 0x99);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(pal.GetColorElem(2), 0x99);
}

TEST_F(Palette, Resize) {
  SetColors({0x11, 0x22, 0x33});
  pal.Backup();
  // Sizes of zero or below, and the current size, are ignored without a notification.
  pal.SetSize(0);
  pal.SetSize(3);
  pal.SetSize(-7);
  EXPECT_EQ(changes, 0);
  // Growing notifies once and pads the new positions with 0.
  pal.SetSize(5);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Colors(), (std::vector<TColor>{0x11, 0x22, 0x33, 0, 0}));
  pal.SetSize(2);
  // Restore gives back two colours, not three, because the earlier SetSize(2) truncated the backup
  // as well.
  pal.Restore();  // the backup was resized with the colours
  EXPECT_EQ(Colors(), (std::vector<TColor>{0x11, 0x22}));
  // A size above MaxColorArraySize raises EKVOColArrayError carrying the component name, and the
  // palette keeps the size it had.
  try {
    pal.SetSize(MaxColorArraySize + 1);
    FAIL() << "no error";
  } catch (const EKVOColArrayError& e) {
    EXPECT_EQ(e.Message(), u"Component \"pal\": not enough memory");
  }
  EXPECT_EQ(pal.Size(), 2);
}

TEST_F(Palette, LargeSizesAreAccepted) {
  // Well beyond a million colours is a valid request, kept and restored
  // like any other size.
  SetColors({0x11, 0x22, 0x33});
  pal.Backup();
  // Growing the palette also grows the backup, with zeros in its new positions.
  pal.SetSize(3000000);
  EXPECT_EQ(pal.Size(), 3000000);
  EXPECT_EQ(pal.GetColorElem(3), 0x33);
  EXPECT_EQ(pal.GetColorElem(4), 0);
  pal.SetColorElem(3000000, 0x44);
  EXPECT_EQ(pal.GetColorElem(3000000), 0x44);
  // After Restore the size stays 3000000: the old colours come back at positions 1 .. 3 and every
  // later position, including the one just written, holds the backup's padding 0.
  pal.Restore();
  EXPECT_EQ(pal.GetColorElem(2), 0x22);
  EXPECT_EQ(pal.GetColorElem(3000000), 0);
  pal.SetSize(3);
  EXPECT_EQ(Colors(), (std::vector<TColor>{0x11, 0x22, 0x33}));
}

TEST_F(Palette, FillByInterpolation) {
  const TColor A = 0x00000000, B = 0x00FFFFFF;
  const TColor two[] = {A, B};
  pal.SetSize(2);
  changes = 0;
  // With no bands, two colours over two positions: position 1 is half-way between them, each
  // channel 127.5 truncated to 0x7F, and position 2 is the last colour.
  pal.FillByInterpolation(0, two);
  EXPECT_EQ(Colors(), (std::vector<TColor>{0x007F7F7F, B}));
  EXPECT_EQ(changes, 1);

  const TColor one[] = {0x00123456};
  // A list of one colour fills every position with it, whatever band count is passed.
  pal.FillByInterpolation(3, one);
  EXPECT_EQ(Colors(), (std::vector<TColor>{0x00123456, 0x00123456}));

  // No colours: unchanged, no notification.
  changes = 0;
  pal.FillByInterpolation(0, std::span<const TColor>());
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(Colors(), (std::vector<TColor>{0x00123456, 0x00123456}));

  // Bands: at most DiscreteLevels + 1 colours, in runs, ending in the last.
  pal.SetSize(1000);
  // Four bands over the rainbow: the loop counts distinct colours and the places where the colour
  // changes, and equal counts mean each colour forms a single run.
  pal.FillByInterpolation(4, ColorArray_Rainbow);
  std::set<TColor> distinct;
  int runs = 1;
  for (int32_t i = 1; i <= 1000; ++i) {
    distinct.insert(pal.GetColorElem(i));
    if (i > 1 && pal.GetColorElem(i) != pal.GetColorElem(i - 1)) ++runs;
  }
  EXPECT_LE(distinct.size(), 5u);
  EXPECT_EQ(static_cast<int>(distinct.size()), runs);
  EXPECT_EQ(pal.GetColorElem(1000), 0x000040);
}

TEST_F(Palette, FillWithMoreColoursThanPositions) {
  pal.SetSize(3);
  const TColor many[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
  // Eight colours over three positions sample the list at 7/3, 14/3 and 7 (0-based); each sample
  // interpolates its two neighbours and truncates, so 2.33 gives 0x03 and 4.67 gives 0x05.
  pal.FillByInterpolation(0, many);  // samples at 7/3, 14/3 and 7
  EXPECT_EQ(Colors(), (std::vector<TColor>{0x03, 0x05, 0x08}));
  // With bands, a band index below the first colour takes the first colour.
  pal.FillByInterpolation(1, many);
  EXPECT_EQ(Colors(), (std::vector<TColor>{0x01, 0x08, 0x08}));
  // A band count far above the number of positions gives the same result as no bands.
  pal.FillByInterpolation(100, many);
  EXPECT_EQ(Colors(), (std::vector<TColor>{0x03, 0x05, 0x08}));
}

TEST_F(Palette, FillWithOneColourMoreThanPositions) {
  // n = N: each position k takes colour k exactly. With four bands on ten
  // positions the band indexes k are 0, 2, 2, 5, 5, 5, 8, 8, 10, 10; the
  // band k = 0 lies before the first colour and takes it (no read before
  // the list).
  struct Case {
    int32_t levels;
    // Each entry indexes the 11-colour list; it is turned into the expected colour below.
    std::vector<int32_t> picked;  // index into the list for positions 1 .. 10
  };
  const Case cases[] = {
      {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {4, {0, 2, 2, 5, 5, 5, 8, 8, 10, 10}},
  };
  std::vector<TColor> list;
  // Eleven colours that differ in every step, so a picked index can be told from its neighbours.
  for (int32_t c = 0; c <= 10; ++c) list.push_back(RGBToColor(20 * c, 0, 255 - 20 * c));
  pal.SetSize(10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    pal.FillByInterpolation(c.levels, list);
    std::vector<TColor> want;
    for (int32_t ix : c.picked) want.push_back(list[static_cast<size_t>(ix)]);
    EXPECT_EQ(Colors(), want);
  }
}

TEST_F(Palette, LogTransform) {
  pal.SetSize(50);
  pal.FillByInterpolation(0, ColorArray_Rainbow);
  const std::vector<TColor> before = Colors();
  changes = 0;
  // A zero factor leaves the colours as they were but still notifies once.
  pal.LogTransform(0);
  EXPECT_EQ(Colors(), before);
  EXPECT_EQ(changes, 1);
  pal.LogTransform(1);
  const std::vector<TColor> after = Colors();
  // The log transform keeps both end colours and moves the ones between.
  EXPECT_EQ(after.front(), before.front());
  EXPECT_EQ(after.back(), before.back());
  EXPECT_NE(after, before);
  // Position i takes the colour of position round(ln(i) * N / ln(N)) + 1.
  EXPECT_EQ(after[1],
            before[static_cast<size_t>(std::lround(std::log(2.0) * 50 / std::log(50.0)))]);

  // A single colour has no other position to take from, so it stays, though the call still
  // notifies.
  SetColors({0x42});
  pal.LogTransform(1);
  EXPECT_EQ(pal.GetColorElem(1), 0x42);
  EXPECT_EQ(changes, 1);
}

TEST_F(Palette, MirrorInvertReverseRestore) {
  SetColors({0x010203, 0x040506, static_cast<TColor>(0xFF070809u)});
  pal.Backup();
  // Mirroring reverses the order and keeps each colour whole, high byte included.
  pal.MirrorColors();
  EXPECT_EQ(Colors(), (std::vector<TColor>{static_cast<TColor>(0xFF070809u), 0x040506, 0x010203}));
  // Inversion complements the low 24 bits of each colour and clears the high byte, so 0xFF070809
  // becomes 0x00F8F7F6.
  pal.InvertColors();
  EXPECT_EQ(Colors(), (std::vector<TColor>{0x00F8F7F6, 0x00FBFAF9, 0x00FEFDFC}));
  // ReverseRGB swaps the lowest and third bytes of each colour and leaves the middle byte.
  pal.ReverseRGB();
  EXPECT_EQ(Colors(), (std::vector<TColor>{0x00F6F7F8, 0x00F9FAFB, 0x00FCFDFE}));
  EXPECT_EQ(changes, 3);
  // Restore sends a notification of its own, the fourth.
  pal.Restore();
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(Colors(), (std::vector<TColor>{0x010203, 0x040506, static_cast<TColor>(0xFF070809u)}));
}

TEST_F(Palette, ColorToIndex) {
  SetColors({0x000000, 0x808080, 0x0000FF, 0x808080});
  double d = -1;
  // An exact match returns its position with distance 0; of the two equal matches, the lower
  // position, 2, wins.
  EXPECT_EQ(pal.ColorToIndex(0x808080, d), 2);
  EXPECT_EQ(d, 0);
  EXPECT_EQ(pal.ColorToIndex(0x0000F0, d), 3);
  // The distance is normalised by the black-to-white distance: 15 in one channel gives sqrt(15² /
  // (3 · 255²)).
  EXPECT_NEAR(d, std::sqrt(15.0 * 15 / 195075), 1e-15);
  SetColors({0, 0});
  // Both positions are equally far from white at the largest distance, 1.0; position 1 is
  // returned, and the search sends no notification.
  EXPECT_EQ(pal.ColorToIndex(0xFFFFFF, d), 1);
  EXPECT_EQ(d, 1.0);
  EXPECT_EQ(changes, 0);
}

TEST_F(Palette, CopyFrom) {
  TColorArray src;
  src.SetSize(4);
  for (int32_t i = 1; i <= 4; ++i) src.SetColorElem(i, 0x10 * i);
  SetColors({1, 2, 3, 4, 5});
  // The source bounds are swapped to 1 .. 3 and copied from position 4; only positions 4 and 5
  // exist, so source colour 3 is dropped.
  pal.CopyFrom(&src, 3, 1, 4);  // reversed bounds: 1..3 ascending, only two fit
  EXPECT_EQ(Colors(), (std::vector<TColor>{1, 2, 3, 0x10, 0x20}));
  EXPECT_EQ(changes, 1);
  // Source bounds clamp to 1 .. 4 and the copy starts at -1: source colours 1 and 2 land outside
  // the palette and are dropped, 3 and 4 reach positions 1 and 2.
  pal.CopyFrom(&src, -10, 99, -1);  // clamped to 1..4; destinations -1..2
  EXPECT_EQ(Colors(), (std::vector<TColor>{0x30, 0x40, 3, 0x10, 0x20}));
  // A null source changes nothing and sends no notification, so the count stays at 2.
  pal.CopyFrom(nullptr, 1, 4, 1);
  EXPECT_EQ(changes, 2);
  // Within one palette the source is read before anything is overwritten.
  SetColors({1, 2, 3, 4, 5});
  pal.CopyFrom(&pal, 1, 3, 2);
  // Copying 1 .. 3 onto 2 .. 4 of the same palette gives 1, 1, 2, 3 and not a repeated first
  // colour, because the source is read before any position is written.
  EXPECT_EQ(Colors(), (std::vector<TColor>{1, 1, 2, 3, 5}));
}

TEST_F(Palette, AssignAndIsEqual) {
  SetColors({1, 2, 3});
  pal.Backup();
  pal.SetColorElem(1, 9);
  TColorArray other;
  int otherChanges = 0;
  other.SetOnChange([&](TObject*) { ++otherChanges; });
  EXPECT_FALSE(other.IsEqual(&pal));
  // Assign copies the colours and the backup but sends no notification to the target.
  other.Assign(&pal);
  EXPECT_EQ(otherChanges, 0);
  EXPECT_TRUE(other.IsEqual(&pal));
  EXPECT_TRUE(static_cast<bool>(other.OnChange()));  // its own handler stays
  other.Restore();
  EXPECT_EQ(other.GetColorElem(1), 1);  // the backup came along
  EXPECT_FALSE(other.IsEqual(&pal));
  pal.Backup();
  // A palette equals itself and never equals null, and a null source for Assign raises
  // EConvertError.
  EXPECT_TRUE(pal.IsEqual(&pal));
  EXPECT_FALSE(pal.IsEqual(nullptr));
  EXPECT_THROW(pal.Assign(nullptr), EConvertError);

  TColorArray third;
  // AssignTo copies in the other direction and gives an equal palette.
  pal.AssignTo(&third);
  EXPECT_TRUE(third.IsEqual(&pal));
}

// ---- the palette file ----

std::string ReadAll(const std::string& path) {
  // Binary mode keeps the CRLF line endings, so the tests can compare the exact bytes written.
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteAll(const std::string& path, const std::string& text) {
  // Writes the text unchanged in binary, so each case's LF, CRLF and missing final newline reach
  // the reader as given.
  std::ofstream(path, std::ios::binary) << text;
}

TEST_F(Palette, StoreWritesHeaderAndHexLines) {
  testing::TempDir dir;
  SetColors({0xFF0000, static_cast<TColor>(0xFF00000Fu), 0x12});
  const std::string name = dir.file("p.pal");
  // The header holds the first and last position written. Bounds are ordered, the lower is raised
  // to 1 and the upper cut to Size(), so 0 .. 13 becomes "1 3". Each colour is eight uppercase hex
  // digits followed by CRLF.
  ASSERT_TRUE(pal.StoreOnFile(0, 3 + 10, FromUtf8(name)));
  EXPECT_EQ(ReadAll(name), "1 3\r\n00FF0000\r\nFF00000F\r\n00000012\r\n");
  ASSERT_TRUE(pal.StoreOnFile(3, 2, FromUtf8(name)));
  EXPECT_EQ(ReadAll(name), "2 3\r\nFF00000F\r\n00000012\r\n");
  // Ordered, the bounds are 5 .. 7, and the upper is cut to 3, so only the header "5 3" is
  // written.
  ASSERT_TRUE(pal.StoreOnFile(7, 5, FromUtf8(name)));
  EXPECT_EQ(ReadAll(name), "5 3\r\n");
  // A folder that does not exist makes the store return false.
  EXPECT_FALSE(pal.StoreOnFile(1, 3, FromUtf8(dir.file("missing/p.pal"))));

  TColorArray back;
  ASSERT_TRUE(pal.StoreOnFile(1, 3, FromUtf8(name)));
  // Loading with size adjustment reproduces the stored palette.
  ASSERT_TRUE(back.LoadFromFile(FromUtf8(name), true));
  EXPECT_TRUE(back.IsEqual(&pal));
}

TEST_F(Palette, LoadCases) {
  testing::TempDir dir;
  struct Case {
    const char* name;
    std::string text;
    bool adjust;
    bool result;
    // Each expected count is the notifications that case sends, as the loop below checks.
    std::vector<TColor> colors;  // the palette afterwards (from {1, 2, 3})
    int changes;
  };
  // A header gives the first and last position to read. Numbers may be hex with $ and may span
  // lines. Each following line is one hex colour read like HexStrToColor. Positions outside 1 ..
  // Size() still use up a line. Without adjust, a range that does not fit fails. With adjust, the
  // palette is resized to the last position, and a size of 0 is ignored.
  const Case cases[] = {
      {"plain", "1 3\n0000FF\nff00\n  $00ff00ZZ\n", false, true, {0xFF, 0xFF00, 0xFF00}, 4},
      {"partial range", "2 3 trailing words\nA\nB\n", false, true, {1, 0xA, 0xB}, 3},
      {"too many, no adjust", "1 5\n1\n2\n3\n4\n5\n", false, false, {1, 2, 3}, 1},
      {"adjust grows", "1 5\n1\n2\n3\n4\n5\n", true, true, {1, 2, 3, 4, 5}, 7},
      {"adjust shrinks", "\t 1\r\n 2\nC\nD\n", true, true, {0xC, 0xD}, 4},
      {"missing lines are 0", "1 3\n7\n", false, true, {7, 0, 0}, 4},
      {"empty line is 0", "1 3\n\n8\n9", false, true, {0, 8, 9}, 4},
      {"below 1 consumed", "-1 2\nE\nF\n11\n12\n", false, true, {0x11, 0x12, 3}, 3},
      {"bad header", "1 x\n1\n", false, false, {1, 2, 3}, 0},
      {"empty file", "", true, false, {1, 2, 3}, 0},
      {"one number", "7", true, false, {1, 2, 3}, 0},
      {"adjust to 0 ignored", "1 0\n", true, true, {1, 2, 3}, 1},
      {"hostile size", "1 2147483647\n", true, false, {1, 2, 3}, 1},
      {"hostile range", "-2147483648 2\n", false, true, {0, 0, 3}, 3},
      {"hex header", "$1 $2\nAA\nBB\n", false, true, {0xAA, 0xBB, 3}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from the same three colours, and the counter is reset by SetColors.
    SetColors({1, 2, 3});
    const std::string file = dir.file("in.pal");
    WriteAll(file, c.text);
    EXPECT_EQ(pal.LoadFromFile(FromUtf8(file), c.adjust), c.result);
    EXPECT_EQ(Colors(), c.colors);
    EXPECT_EQ(changes, c.changes);
  }
  // A file that does not exist makes the load return false.
  EXPECT_FALSE(pal.LoadFromFile(FromUtf8(dir.file("nothing.pal")), true));
}

TEST_F(Palette, OpenFileFormsWorkFromTheCurrentPosition) {
  testing::TempDir dir;
  const String name = FromUtf8(dir.file("two.txt"));
  SetColors({0xA1, 0xA2});
  {
    TTextFile f(name);
    f.Rewrite();
    f.WriteLn(u"# two palettes");
    // Each write adds a header and its lines at the current position of the shared file, so the
    // two blocks follow the comment line.
    ASSERT_TRUE(pal.WriteToOpenTextFile(f, 1, 2));
    ASSERT_TRUE(pal.WriteToOpenTextFile(f, 2, 2));
    f.Close();
  }
  TTextFile f(name);
  f.Reset();
  EXPECT_EQ(f.ReadLn(), u"# two palettes");
  TColorArray a, b;
  // Reading starts where the comment line left off. With adjust, the palette takes the first
  // block's size and colours.
  ASSERT_TRUE(a.ReadFromOpenTextFile(f, true));
  b.SetSize(2);
  b.Fill(0);
  // The second block's header is "2 2", so b keeps position 1 at 0 and takes only position 2.
  ASSERT_TRUE(b.ReadFromOpenTextFile(f, false));
  f.Close();
  EXPECT_TRUE(a.IsEqual(&pal));
  EXPECT_EQ(b.GetColorElem(1), 0);
  EXPECT_EQ(b.GetColorElem(2), 0xA2);
  // A file open for reading cannot be written; the writer reports it.
  f.Reset();
  EXPECT_FALSE(pal.WriteToOpenTextFile(f, 1, 2));
  f.Close();
}

// A palette that cannot be written whole leaves the previous file as it
// was (here a file-size limit stops the writing part way).
TEST_F(Palette, FailedStoreLeavesThePreviousFile) {
  testing::TempDir dir;
  const std::string name = dir.file("p.pal");
  WriteAll(name, "1 1\r\n00123456\r\n");
  pal.SetSize(2000);
  // Under the size limit the store stops part way and returns false.
  const int code = testing::WithFileSizeLimit(
      4096, [&] { return pal.StoreOnFile(1, pal.Size(), FromUtf8(name)) ? 1 : 0; });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadAll(name), "1 1\r\n00123456\r\n");
  // The folder listing shows that no other file is left next to the target after the failed store.
  EXPECT_EQ(testing::FolderListing(dir.path()), std::vector<std::string>{"p.pal"});
  ASSERT_TRUE(pal.StoreOnFile(1, pal.Size(), FromUtf8(name)));
  // The header "1 2000\r\n" is 8 bytes, and each colour line is 8 digits plus CRLF, 10 bytes.
  EXPECT_EQ(ReadAll(name).size(), 8 + 2000 * 10u);  // "1 2000\r\n" + 2000 lines
}
}  // namespace
}  // namespace kvo
