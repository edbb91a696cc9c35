// The number texts: integer literal test, number prefix automaton, tolerant
// scanner and integer reader.
#include <gtest/gtest.h>

#include <cmath>

#include "dstruct/numtext.h"

namespace kvo {
namespace {

// The whole text must be an optional sign and one or more digits with no blank, point or exponent;
// the value's range is not checked, as the eleven-digit case passes.
TEST(NumText, IntegerLiteral) {
  struct Case {
    const char16_t* text;
    bool ok;
  } cases[] = {
      {u"0", true},    {u"7", true},    {u"-12", true}, {u"+3", true},   {u"99999999999", true},
      {u"", false},    {u"+", false},   {u"-", false},  {u" 1", false},  {u"1 ", false},
      {u"1.0", false}, {u"1-2", false}, {u"x", false},  {u"--1", false}, {u"1e3", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsIntegerLiteral(c.text), c.ok) << ToUtf8(c.text);
  }
}

// In these cases mode 1 takes only ".", mode 2 only "," and mode 3 either; leading blanks are
// skipped, and with the exponent checked its size may reach 4200 but not 4201, leading zeros not
// counted, while a bare E or E+ at the end still passes.
TEST(NumText, NumberPrefixByMode) {
  struct Case {
    const char16_t* text;
    int32_t mode;
    bool exponent;
    bool ok;
  } cases[] = {
      // Passes once a well-formed number starts the text.
      {u"12abc", 1, true, true},
      {u".", 1, true, true},
      {u"-.", 1, true, true},
      {u"   -3.5e+2", 1, true, true},
      {u"1E", 1, true, true},
      {u"1E+", 1, true, true},
      {u"1E4200", 1, true, true},
      {u"1e-0004200", 1, true, true},
      {u"5 6", 1, true, true},
      {u"1E5.", 1, true, true},
      {u"1.5", 0, true, true},  // mode 0: the platform separator "."
      {u"3,5", 2, true, true},
      {u"3,5", 3, true, true},
      {u"3.5", 3, true, true},
      {u"3,5", 1, true, true},  // the "," ends the number: "3" passes
      {u"2E+", 1, false, true},  // E ends the mantissa at once
      {u"2.E4201", 1, false, true},
      // Fails.
      {u"", 1, true, false},
      {u"   ", 1, true, false},
      {u"+", 1, true, false},
      {u"- 1", 1, true, false},
      {u"abc", 1, true, false},
      {u"E5", 1, true, false},
      {u"1..2", 1, true, false},
      {u"1.2.3", 1, true, false},
      {u",5", 1, true, false},
      {u".5", 2, true, false},
      {u"1E4201", 1, true, false},
      {u"1E-4201", 1, true, false},
      {u"1E99999999999999999999", 1, true, false},
      {u"1E 5", 1, true, false},
      {u"1EE", 1, true, false},
      {u"1E+-2", 1, true, false},
  };
  for (const auto& c : cases) {
    // Each failure names the text and mode of its case.
    SCOPED_TRACE(ToUtf8(c.text) + " mode " + std::to_string(c.mode));
    EXPECT_EQ(IsNumberPrefix(c.text, c.mode, c.exponent), c.ok);
  }
}

// Pos is 1-based and ends just past the characters consumed; a value too large clamps to plus or
// minus 1.7e308 and one too small gives 0, e.g. "1e-5000" reads as 0 with Pos 8 after all seven
// characters.
TEST(NumText, ScannerValuesAndStopPosition) {
  struct Case {
    const char16_t* text;
    int32_t start;
    double value;
    int32_t end;  // Pos afterwards
  } cases[] = {
      {u"3,5", 1, 3.5, 4},
      {u"12abc", 1, 12, 3},
      {u"1.5E3", 1, 1500, 6},
      {u"abc", 1, 0, 1},
      {u"x  -2.25;", 2, -2.25, 9},
      {u"5.", 1, 5, 3},
      {u".", 1, 0, 2},
      {u"1E", 1, 1, 3},
      {u"1e+x", 1, 1, 4},
      {u"1e5000", 1, 1.7e308, 7},
      {u"-1e5000", 1, -1.7e308, 8},
      {u"1e-5000", 1, 0, 8},
      {u"1.75e308", 1, 1.7e308, 9},
      {u"1.2.3", 1, 0, 4},  // a second point is refused
      {u"7", 5, 0, 5},  // beyond the text: nothing read
      {u"42", 0, 42, 3},  // a position below 1 counts as 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    int32_t pos = c.start;
    EXPECT_EQ(ScanNumberPrefix(c.text, pos), c.value);
    EXPECT_EQ(pos, c.end);
  }
  // Correctly rounded, whatever the number of digits.
  int32_t pos = 1;
  // 36 significant digits still round to the nearest double, the one 0.1 denotes.
  EXPECT_EQ(ScanNumberPrefix(u"0.1000000000000000055511151231257827", pos), 0.1);
  pos = 1;
  // With npmPoint the comma ends the number, so only 2 is read.
  EXPECT_EQ(ScanNumberPrefix(u"2,5", pos, npmPoint), 2.0);
}

// Blanks and a sign are consumed before the digits, so "-x" returns 0 with Pos 2, and results
// beyond the int32 range clamp to its ends.
TEST(NumText, IntegerReader) {
  struct Case {
    const char16_t* text;
    int32_t start;
    int32_t value;
    int32_t end;
  } cases[] = {
      {u"  -12ab", 1, -12, 6},
      {u"6 1", 1, 6, 2},
      {u"6 1", 2, 1, 4},
      {u"+7", 1, 7, 3},
      {u"abc", 1, 0, 1},
      {u"-x", 1, 0, 2},
      {u"   ", 1, 0, 3},  // blanks are skipped up to the last character only
      {u"", 1, 0, 1},
      {u"12", 3, 0, 3},
      {u"99999999999", 1, 2147483647, 12},
      {u"-99999999999", 1, -2147483647 - 1, 13},
      {u"-2147483648", 1, -2147483647 - 1, 12},
      {u"2147483647", 1, 2147483647, 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text) + " from " + std::to_string(c.start));
    int32_t pos = c.start;
    // A start beyond the text, as "12" from 3, returns 0 and leaves Pos where it was.
    EXPECT_EQ(ReadIntegerAt(c.text, pos), c.value);
    EXPECT_EQ(pos, c.end);
  }
}

}  // namespace
}  // namespace kvo
