// kvo password.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool/run_kvo.h"

namespace kvo::testing {
namespace {

using ::testing::HasSubstr;

// Fixed seeds pin the exact output. Seed 0 appears twice, so the single default password must
// equal the first line of -n 3, and --seed 0 must act like --seed=0; 4294967295 is the largest
// seed accepted, one more being refused below.
TEST(ToolPassword, SeededOutputIsExact) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"password", "--seed", "0"}, "bawehu31\n"},  // length 8 by default
      {{"password", "--seed=0", "-n", "3"}, "bavoha47\ntofzuv14\nqrttnp12\n"},
      {{"password", "--seed", "42", "--count", "2", "--json"}, "[\"jygaby72\",\"bozomi03\"]\n"},
      {{"password", "4", "--seed", "4294967295", "-n2"}, "ze51\ndy02\n"},
      {{"password", "14", "-ms", "--seed", "99"}, "DerA6U!280rIZ5\n"},
      {{"password", "9", "--special", "--seed", "7", "--count", "2"}, "ev4rag63e\n#5uzyh28e\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const KvoResult r = RunKvo(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

// Unseeded runs of 50 passwords for each length from 4 to 14 check the shape, not the letters.
// With len 4, at = min(2, 6) = 2, so the digits sit at 2 and 3 and end the word; with len 10, at =
// 6.
TEST(ToolPassword, EveryLengthHasItsShape) {
  for (int len = 4; len <= 14; ++len) {
    SCOPED_TRACE(len);
    const KvoResult r = RunKvo({"password", std::to_string(len), "--count", "50"});
    ASSERT_EQ(r.status, 0) << r.err;
    size_t start = 0, lines = 0;
    for (size_t nl; (nl = r.out.find('\n', start)) != std::string::npos; start = nl + 1) {
      const std::string pw = r.out.substr(start, nl - start);
      ASSERT_EQ(pw.size(), static_cast<size_t>(len)) << pw;
      // Two digits, after six letters or at the end of a shorter word.
      const size_t at = std::min(len - 2, 6);
      EXPECT_EQ(pw.find_first_of("0123456789"), at) << pw;
      // Exactly two digits: the first non-digit from at lies at at + 2, or there is none when the
      // pair ends the word, as with len 8 (6 + 2 == 8).
      EXPECT_EQ(pw.find_first_not_of("0123456789", at),
                at + 2 == pw.size() ? std::string::npos : at + 2)
          << pw;
      ++lines;
    }
    EXPECT_EQ(lines, 50u);
  }
}

// Two unseeded runs must differ. The first 9 bytes of a are its first password, of default length
// 8, plus its line feed, compared with the whole output of seed 0.
TEST(ToolPassword, UnseededRunsDiffer) {
  const KvoResult a = RunKvo({"password", "--count", "4"});
  const KvoResult b = RunKvo({"password", "--count", "4"});
  ASSERT_EQ(a.status, 0);
  ASSERT_EQ(b.status, 0);
  EXPECT_NE(a.out, b.out);
  // Not the sequence of the generator's state at start-up either.
  EXPECT_NE(a.out.substr(0, 9), RunKvo({"password", "--seed", "0"}).out);
}

// Bad numbers and a surplus operand exit with 2 and leave standard output empty; messages are
// matched as substrings, so some cases give only a prefix.
TEST(ToolPassword, OutOfRangeIsAUsageError) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"password", "3"}, "kvo password: LEN: 3 is out of range (4 to 14)"},
      {{"password", "15"}, "kvo password: LEN: 15 is out of range (4 to 14)"},
      {{"password", "-n", "0"}, "kvo password: --count: 0 is out of range (1 to 100000)"},
      {{"password", "--count", "100001"}, "kvo password: --count: 100001 is out of range"},
      {{"password", "--seed", "-1"}, "kvo password: --seed: -1 is out of range (0 to"},
      {{"password", "--seed", "4294967296"}, "kvo password: --seed: 4294967296 is out of range"},
      {{"password", "eight"}, "kvo password: LEN: 'eight' is not a whole number"},
      {{"password", "8", "9"}, "kvo password: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const KvoResult r = RunKvo(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_THAT(r.err, HasSubstr(c.message));
  }
}

}  // namespace
}  // namespace kvo::testing
