// kvo strings and kvo format: what each nested command prints for texts
// given as arguments or as lines of standard input, and its exit status.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool/run_kvo.h"

namespace kvo::testing {
namespace {

using ::testing::HasSubstr;

// One call of the program: args follow "kvo", input is fed on standard input, and out and status
// are what it must produce.
struct Case {
  std::vector<std::string> args;
  std::string input;  // standard input
  std::string out;
  int status;
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) + " < " + ::testing::PrintToString(c.input));
    const KvoResult r = RunKvo(c.args, c.input);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
    // Standard error is required to be empty only on success; for status 1 (no hit) any message is
    // left unchecked.
    if (c.status == 0) {
      EXPECT_EQ(r.err, "");
    }
  }
}

TEST(ToolStrings, EachCommandOnArgumentsAndOnLines) {
  // Operands are joined into one text, while each standard-input line gives one output line. For
  // example, pad-left 3 on "abcdef" cuts it to "abc", center 5 on "ab" puts one blank before and
  // two after, and abbrev 7 on "abbreviation" gives five letters plus "..", seven in all.
  RunCases({
      // Words are joined by blanks into one text.
      {{"strings", "trim", " a", "b "}, "", "a b\n", 0},
      {{"strings", "trim-left", "  a "}, "", "a \n", 0},
      {{"strings", "trim-right"}, "   \n a  \n", " \n a\n", 0},
      {{"strings", "strip-left", "0", "000120"}, "", "120\n", 0},
      {{"strings", "strip-right", ".", "end..."}, "", "end\n", 0},
      {{"strings", "pad-left", "5", "ab"}, "", "   ab\n", 0},
      {{"strings", "pad-left", "3", "abcdef"}, "", "abc\n", 0},
      {{"strings", "pad-right", "4"}, "ab\n\n", "ab  \n    \n", 0},
      {{"strings", "center", "5", "ab"}, "", " ab  \n", 0},
      {{"strings", "abbrev", "7", "abbreviation"}, "", "abbre..\n", 0},
      {{"strings", "abbrev", "7", "short"}, "", "short\n", 0},
      {{"strings", "capitalize", "hello", "wORLD", "3rd-place"}, "", "Hello WORLD 3rd-Place\n", 0},
      {{"strings", "changecase", "Hello \xc3\xa4"}, "", "hELLO \xc3\xa4\n", 0},
      {{"strings", "expand",
        "\xc3\x84rger \xc3\xbc"
        "ber Fu\xc3\x9f"},
       "",
       "Aerger ueber Fuss\n",
       0},
      {{"strings", "hex", "a\\#41b \\\\#41"}, "", "aAb \\#41\n", 0},
      {{"strings", "az09", "a-b c\xc3\xa4"}, "", "a_b_c_\n", 0},
      {{"strings", "filename", "a b:c.txt"}, "", "a_b_c.txt\n", 0},
      {{"strings", "remove", "-", "555-0100"}, "", "5550100\n", 0},
      {{"strings", "collapse", " ", "a  b   c"}, "", "a b c\n", 0},
      {{"strings", "remove-control"},
       "a\tb\x01"
       "c\n",
       "abc\n",
       0},
      {{"strings", "replace", "-i", "ab", "X", "aBcAB"}, "", "XcX\n", 0},
      {{"strings", "replace", "a", "aa"}, "aaa\nb\n", "aaaaaa\nb\n", 0},
      {{"strings", "replace", "\\", "/", "C:\\dir\\f"}, "", "C:/dir/f\n", 0},
      // A character outside the Basic Multilingual Plane counts as two.
      {{"strings", "pad-left", "4", "\xf0\x9f\x98\x80"}, "", "  \xf0\x9f\x98\x80\n", 0},
      // -- ends the options: a text may begin with -.
      {{"strings", "trim", "--", "-x "}, "", "-x\n", 0},
      // CR LF is a line end; a last line without LF is still a line.
      {{"strings", "reverse"}, "ab\r\ncd", "ba\ndc\n", 0},
      {{"strings", "trim"}, "", "", 0},
  });
}

// A search exits 0 when at least one text hits. "count -i ab" over "xABab" and "none" prints 2 and
// 0 with status 0, while "pos-last q" over two lines prints 0 twice with status 1. An empty
// pattern counts 0 hits and exits 1.
TEST(ToolStrings, SearchesExitOneWhenNoTextGivesAHit) {
  // Positions are 1-based. In "xxabyyab", the second "ab" (-n 2) and the first from position 4 (-s
  // 4) are both at 7. Backwards in "abcabc", "bc" is found at 5, but from -s 5 it is found at 2.
  // With -o, "12A" holds nothing but digits and capitals, so it prints false, while "12a" prints
  // true. With no operand and no input, contains prints nothing and exits 1.
  RunCases({
      {{"strings", "count", "aa", "aaaa"}, "", "2\n", 0},
      {{"strings", "count", "-i", "ab"}, "xABab\nnone\n", "2\n0\n", 0},
      {{"strings", "count", "ab", "none"}, "", "0\n", 1},
      {{"strings", "count", "", "abc"}, "", "0\n", 1},
      {{"strings", "pos", "-n", "2", "ab", "xxabyyab"}, "", "7\n", 0},
      {{"strings", "pos", "-s", "4", "ab", "xxabyyab"}, "", "7\n", 0},
      {{"strings", "pos", "-b", "bc", "abcabc"}, "", "5\n", 0},
      {{"strings", "pos", "-b", "-s", "5", "bc", "abcabc"}, "", "2\n", 0},
      {{"strings", "pos", "-bn2", "bc", "abcabc"}, "", "2\n", 0},
      // Without -s, -b searches each line from its own end.
      {{"strings", "pos", "-b", "b"}, "ab\nabcab\n", "2\n5\n", 0},
      {{"strings", "pos", "-i", "AB", "xab"}, "", "2\n", 0},
      {{"strings", "pos", "ab", "xyz"}, "", "0\n", 1},
      {{"strings", "pos-last", "aa", "aaa"}, "", "1\n", 0},
      {{"strings", "pos-last", "q"}, "a\nb\n", "0\n0\n", 1},
      {{"strings", "contains", "//dig", "a1"}, "", "true\n", 0},
      {{"strings", "contains", "-o", "//dig//uc", "12A"}, "", "false\n", 1},
      {{"strings", "contains", "--other-than", "//dig//uc", "12a"}, "", "true\n", 0},
      {{"strings", "contains", "//dig"}, "", "", 1},
  });
}

// Each bad call must exit 2 with empty output. The message names the nested command path, for
// example "kvo strings trim: " for -i, which trim does not take although replace does. The emoji
// is refused as C because, as noted above, a character outside the Basic Multilingual Plane counts
// as two.
TEST(ToolStrings, OptionsAndOperandsAreCheckedPerCommand) {
  struct Bad {
    std::vector<std::string> args;
    std::string message;
  };
  const Bad cases[] = {
      {{"strings", "trim", "-i", "x"}, "kvo strings trim: "},
      {{"strings", "count", "-b", "a", "x"}, "kvo strings count: "},
      {{"strings", "strip-left", "ab", "x"}, "C: 'ab' is not a single character"},
      {{"strings", "remove", "\xf0\x9f\x98\x80", "x"}, "is not a single character"},
      {{"strings", "replace", "a"}, "NEW is required"},
      {{"strings", "pad-left"}, "N is required"},
      {{"strings", "frobnicate"}, "kvo strings: "},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const KvoResult r = RunKvo(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr(c.message));
    EXPECT_EQ(r.out, "");
  }
}

TEST(ToolFormat, EachFormPrintsItsText) {
  // A negative width zero-pads, so strff -1.5 -8 2 gives "-0001.50" in eight columns. Negative
  // decimals select the exponent form, and the expected texts show a four-digit exponent for -1
  // and a two-digit one for -2. time without a form prints forms 0 to 5, one per line. tristate
  // trims " YES " to tsTrue and reads "0" as tsUndefined.
  RunCases({
      {{"format", "strff", "3.14159", "8", "2"}, "", "    3.14\n", 0},
      {{"format", "strff", "-1.5", "-8", "2"}, "", "-0001.50\n", 0},
      {{"format", "strff", "98765.432", "12", "-1"}, "", " 9.877E+0004\n", 0},
      {{"format", "strff", "98765.432", "-10", "-2"}, "", "09.877E+04\n", 0},
      {{"format", "strff", "--", "-inf", "6", "1"}, "", "  -Inf\n", 0},
      {{"format", "plus", "1.5", "-6", "1"}, "", "+001.5\n", 0},
      {{"format", "plus", "-2", "6", "1"}, "", "  -2.0\n", 0},
      {{"format", "data", "0.1", "1", "6"}, "", "   0.1\n", 0},
      {{"format", "data", "2.5"}, "", "2.500\n", 0},
      {{"format", "data", "1234567890", "0", "8"}, "", " 1.2345679E+09\n", 0},
      {{"format", "sigdig", "0.0000123", "4", "10"}, "", " 1.230E-05\n", 0},
      {{"format", "sigdig", "1.5", "4"}, "", "     1.500\n", 0},
      {{"format", "auto", "3.14159"}, "", "3.142\n", 0},
      {{"format", "auto", "--comma", "5678.91", "6"}, "", "5678,91\n", 0},
      {{"format", "time", "3723.456", "0"}, "", "01:02:03.45\n", 0},
      {{"format", "time", "45000"},
       "",
       "0: 12:30:00.00\n1: 12:30:00\n2: 12h30\n3: 12h30'00\"\n4: 12:30\n5: 12:30p\n",
       0},
      {{"format", "tristate", " YES "}, "", "tsTrue\n", 0},
      {{"format", "tristate"}, "no\r\n0\n+1", "tsFalse\ntsUndefined\ntsTrue\n", 0},
  });
}

}  // namespace
}  // namespace kvo::testing
