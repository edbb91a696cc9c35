// The stream number scanners: value and the position they leave behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "platform/streams.h"
#include "streams/numscan.h"
#include "univconst/univconst.h"

namespace kvo {
namespace {

// Writes the bytes and rewinds to offset 0, so every scan starts at the first byte. An empty
// string skips WriteBuffer and leaves an empty stream. The pointer is returned so the call can sit
// inside the scanner's argument list.
TMemoryStream* Fill(TMemoryStream& m, const std::string& bytes) {
  if (!bytes.empty()) m.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  m.SetPosition(0);
  return &m;
}

// Compares bit patterns instead of using ==, so -0.0 and 0.0 count as different. The sign-of-zero
// and strtod checks need that distinction.
bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// pos is the offset after the call. From the table, the scanner skips spaces, CR and LF but not
// TAB. It also consumes the one byte that ends the digits. For "  -42," that is two spaces, the
// sign, two digits and the comma, so pos is 6. Values wrap modulo 2^32 instead of failing, so
// "2147483648" gives INT32_MIN.
TEST(ScanStreamDecimal, ValueAndPosition) {
  struct Case {
    std::string in;
    int32_t value;
    int64_t pos;
  };
  const Case cases[] = {
      {"  -42,", -42, 6},
      {"\t5", 0, 1},  // TAB is not skipped: it ends the scan
      {"+", 0, 1},
      {"", 0, 0},
      {"123", 123, 3},
      {"123 456", 123, 4},
      {"\r\n \r\n7x", 7, 7},
      {"+8-", 8, 3},
      {"-", 0, 1},
      {"--5", 0, 2},  // the second sign is no digit and ends the scan
      {"- 5", 0, 2},
      {"x9", 0, 1},
      {"   ", 0, 3},
      {"007", 7, 3},
      {"2147483647 ", 2147483647, 11},
      {"-2147483648", INT32_MIN, 11},
      {"2147483648", INT32_MIN, 10},  // wraps modulo 2^32
      {"4294967297", 1, 10},  // 2^32 + 1
      {"99999999999", 1215752191, 11},  // 99999999999 mod 2^32
      {"-4294967295", 1, 11},
      {"12e3", 12, 3},
      {"1.5", 1, 2},
      {"5\xff", 5, 2},
  };
  for (const Case& c : cases) {
    // Prints the input with escapes, so a failing row can be told apart even when it holds control
    // or high bytes.
    SCOPED_TRACE(testing::PrintToString(c.in));
    TMemoryStream m;
    EXPECT_EQ(ScanStreamDecimal(Fill(m, c.in)), c.value);
    EXPECT_EQ(m.Position(), c.pos);
  }
}

// allowExp false makes E end the number: "2E3" gives 2 at pos 2. By the table, dec picks the
// separator: 1 takes '.', 2 takes ',', 3 takes either, 0 takes none. A malformed shape gives 0 but
// still leaves the position behind the byte that broke it: "1.2.3" stops at 4.
TEST(ScanStreamFPNum, ValueAndPosition) {
  // Overflowing magnitudes clamp to plus or minus this value rather than to infinity. "1.7E308"
  // already clamps while "1.69E308" does not.
  const double kMax = static_cast<double>(uc_MaxDouble);
  struct Case {
    std::string in;
    bool allowExp;
    int32_t dec;
    double value;
    int64_t pos;
  };
  const Case cases[] = {
      {" 3.25 ", true, 1, 3.25, 6},
      {"5.", true, 1, 5, 2},
      {".5x", true, 1, 0.5, 3},
      {"1.2.3", true, 1, 0, 4},
      {"1E5.", true, 1, 1e5, 4},
      {"1e-3 ", true, 1, 0.001, 5},
      {"1E ", true, 1, 0, 3},
      {"1E", true, 1, 0, 2},
      {"2E3", false, 1, 2, 2},
      {"1E5000", true, 1, kMax, 6},
      {"-1E5000", true, 1, -kMax, 7},
      {"1E-5000", true, 1, 0, 7},
      {"3,5", true, 2, 3.5, 3},
      {"3,5", true, 1, 3, 2},
      {"3,5", true, 3, 3.5, 3},
      {"3.5", true, 2, 3, 2},
      {"3.5;", true, 3, 3.5, 4},
      {"7.5", true, 0, 7, 2},
      {".5", true, 0, 0, 1},
      {"- 1", true, 1, 0, 2},
      {"", true, 1, 0, 0},
      {" \t\r\n ", true, 1, 0, 5},
      {"\t\n-12.5e+2\r", true, 1, -1250, 11},
      {".", true, 1, 0, 1},
      {".E3", true, 1, 0, 3},
      {"5.E3", true, 1, 5000, 4},
      {"+.25", true, 1, 0.25, 4},
      {"+-1", true, 1, 0, 2},
      {"x1", true, 1, 0, 1},
      {"E1", true, 1, 0, 1},
      {"1+2", true, 1, 1, 2},
      {"1-2", true, 1, 1, 2},
      {"1.5-", true, 1, 1.5, 4},
      {"1.5e", true, 1, 0, 4},
      {"1.5e+", true, 1, 0, 5},
      {"1.5e+ 1", true, 1, 0, 6},
      {"1e+-1", true, 1, 0, 4},
      {"1e.5", true, 1, 0, 3},
      {"1e5e", true, 1, 1e5, 4},
      {"1e5-", true, 1, 1e5, 4},
      {"1e07,", true, 3, 1e7, 5},
      {"1.5.", true, 1, 0, 4},
      {"1.5,", true, 3, 0, 4},
      {"1,5,", true, 1, 1, 2},
      {"12x", true, 1, 12, 3},
      {"12\xb5", true, 1, 12, 3},
      {"1.7976931348623157E308", true, 1, kMax, 22},
      {"1.7E308", true, 1, kMax, 7},
      {"1.69E308", true, 1, 1.69e308, 8},
      {"4.9E-324", true, 1, 4.9e-324, 8},
      {"2.5E-320", true, 1, 2.5e-320, 8},
      {"1E-400", true, 1, 0, 6},
      {"0.1", true, 1, 0.1, 3},
      // Correctly rounded: a halfway case decided only by the last digit.
      {"9007199254740993.00000000000000000001", true, 1, 9007199254740994.0, 37},
      {"9007199254740993", true, 1, 9007199254740992.0, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.in) + (c.allowExp ? " exp" : " noexp") + " dec " +
                 std::to_string(c.dec));
    TMemoryStream m;
    EXPECT_EQ(ScanStreamFPNum(Fill(m, c.in), c.allowExp, c.dec), c.value);
    EXPECT_EQ(m.Position(), c.pos);
  }
}

// A leading minus survives onto a zero result, even through "-.E3" and an underflowing
// "-.5E-9999". A failed scan such as "-x" or "1.2." returns +0.
TEST(ScanStreamFPNum, SignOfZero) {
  struct Case {
    std::string in;
    double value;
  };
  const Case cases[] = {{"-0 ", -0.0}, {"-.E3 ", -0.0}, {"-.5E-9999 ", -0.0},
                        {"0 ", 0.0},   {"-x", 0.0},     {"1.2.", 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    TMemoryStream m;
    EXPECT_TRUE(SameDouble(ScanStreamFPNum(Fill(m, c.in), true, 1), c.value));
  }
}

// Exponent digits that take the exponent above 4200 are consumed but not
// kept. A mantissa of 1E-4200 shows the cut: with E4200 the value is 1,
// with E4201 the exponent counts as 420 and the value underflows to 0.
TEST(ScanStreamFPNum, ExponentDigitsAboveTheLimitAreIgnored) {
  // tiny is 1E-4200 written out: "0.", then 4199 zeros, then the digit 1 in the 4200th place.
  const std::string tiny = "0." + std::string(4199, '0') + "1";
  // 100000 exponent digits must all be consumed without the exponent overflowing.
  const std::string many9 = std::string(100000, '9');
  struct Case {
    std::string in;
    double value;
  };
  const Case cases[] = {
      {tiny + "E4200 ", 1.0},
      {tiny + "E04200 ", 1.0},  // a leading zero does not count
      {tiny + "E4201 ", 0.0},
      {tiny + "E4500 ", 0.0},
      {"1E-" + many9 + " ", 0.0},
      {"2E" + many9 + " ", static_cast<double>(uc_MaxDouble)},
      {"3E" + std::string(5000, '0') + "7 ", 3e7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in.substr(c.in.size() > 40 ? c.in.size() - 40 : 0));
    TMemoryStream m;
    EXPECT_EQ(ScanStreamFPNum(Fill(m, c.in), true, 1), c.value);
    // Every input ends in a space, and the scanner consumes that terminating byte, so the position
    // equals the full input size.
    EXPECT_EQ(m.Position(), static_cast<int64_t>(c.in.size()));
  }
}

// Consecutive scans pick the numbers out one after the other, each leaving
// the stream behind its ending byte, from a file as from memory.
class NumScanFile : public testing::Test {
 protected:
  // mkdtemp replaces the XXXXXX with a unique name and creates the directory. An ASSERT failure in
  // SetUp stops the test before it writes any file.
  void SetUp() override {
    char tmpl[] = "/tmp/kvo-numscan-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    FDir = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(FDir); }
  std::string FDir;
};

TEST_F(NumScanFile, ConsecutiveNumbers) {
  // Offsets: "12" sits at 2-3, "-3" at 5-6, "4.5e1" at 8-12, ',' at 13, 'x' at 14, "7" at 16, CR
  // LF at 17-18, "-8.25" at 19-23 and "9" at 25. The text is 26 bytes long.
  const std::string text = "  12 -3\n4.5e1,x 7\r\n-8.25 9";
  const std::string path = FDir + "/n.txt";
  {
    TFileStream f(String(path.begin(), path.end()), fmCreate);
    f.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
  }
  TFileStream f(String(path.begin(), path.end()), fmOpenRead);
  struct Step {
    bool fp;
    double value;
    int64_t pos;
  };
  // Each step starts where the last one stopped. 4.5e1 ends at the comma, giving 45 at 14. The
  // decimal scanner then meets 'x' and returns 0 at 15. It skips a space to read 7 and consumes CR
  // at 18. The last two steps show that at the end of the stream both scanners return 0 and leave
  // the position at 26.
  const Step steps[] = {{false, 12, 5}, {true, -3, 8},  {true, 45, 14},
                        {false, 0, 15}, {false, 7, 18}, {true, -8.25, 25},
                        {true, 9, 26},  {true, 0, 26},  {false, 0, 26}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.pos);
    // The integer result is widened to double, so one table can hold both scanners.
    const double v = s.fp ? ScanStreamFPNum(&f, true, 3) : ScanStreamDecimal(&f);
    EXPECT_EQ(v, s.value);
    EXPECT_EQ(f.Position(), s.pos);
  }
}

// Well-formed numbers of every shape against strtod on the same text, each
// followed by a terminator that the scanner must consume.
TEST(ScanStreamFPNum, RandomNumbersMatchStrtod) {
  // A fixed seed makes every run produce the same 20000 inputs, so a failure can be reproduced.
  std::mt19937 rng(20240613);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const char* const terms[] = {" ", "\t", "\n", "\r", "x", ";", "+", "-"};
  for (int i = 0; i < 20000; ++i) {
    std::string num;
    if (pick(3) == 0) num += pick(2) ? '-' : '+';
    // A quarter of the numbers have no integer digits. Those always get a point and at least one
    // fraction digit, so no number is empty. Up to 40 digits go beyond double precision and test
    // rounding.
    const int intDigits = pick(4) == 0 ? 0 : 1 + pick(pick(5) == 0 ? 40 : 8);
    for (int k = 0; k < intDigits; ++k) num += static_cast<char>('0' + pick(10));
    const bool point = intDigits == 0 || pick(2);
    if (point) {
      num += '.';
      const int frac = (intDigits == 0 ? 1 : 0) + pick(pick(5) == 0 ? 40 : 8);
      for (int k = 0; k < frac; ++k) num += static_cast<char>('0' + pick(10));
    }
    if (pick(2)) {
      num += pick(2) ? 'e' : 'E';
      if (pick(2)) num += pick(2) ? '-' : '+';
      // Exponents of 280 to 339 approach or pass the double range, so the clamp is exercised.
      num += std::to_string(pick(4) == 0 ? 280 + pick(60) : pick(30));
    }
    // About one input in ten has no terminator, checking that the end of the stream alone ends the
    // number.
    const bool atEnd = pick(10) == 0;
    const std::string in = num + (atEnd ? "" : terms[pick(8)]);
    SCOPED_TRACE(in);
    double expected = std::strtod(num.c_str(), nullptr);
    // strtod returns HUGE_VAL on overflow, but the scanner clamps to uc_MaxDouble, so the expected
    // value is clamped the same way.
    if (expected > static_cast<double>(uc_MaxDouble)) expected = static_cast<double>(uc_MaxDouble);
    if (expected < -static_cast<double>(uc_MaxDouble))
      expected = -static_cast<double>(uc_MaxDouble);
    TMemoryStream m;
    // ASSERT stops at the first mismatch, so one bad input does not flood the log with 20000
    // failures.
    ASSERT_TRUE(SameDouble(ScanStreamFPNum(Fill(m, in), true, 1), expected));
    ASSERT_EQ(m.Position(), static_cast<int64_t>(in.size()));
  }
}

}  // namespace
}  // namespace kvo
