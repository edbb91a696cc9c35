/*
 * Tests the conversions between numbers, dates and UTF-16 text: half-even rounding, integer and
 * hexadecimal formatting, strict integer and float parsing, the ScanDecimal scanner, 15-digit and
 * shortest float formatting, and date/time values with FormatDateTime. Table tests pin single
 * values. Randomized tests compare against std::nearbyint under each rounding mode, against
 * strtod_l in the C locale, and against round trips through the formatter. Each Try function
 * leaves its output untouched on failure, while its raising counterpart throws EConvertError with
 * the text quoted.
 */
#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/convert.h"
#include "platform/exceptions.h"

namespace kvo {
namespace {

// Shorthand for putting UTF-16 text into trace messages.
std::string U8(const String& s) { return ToUtf8(s); }

// ---- rounding ------------------------------------------------------------------

TEST(RoundHalfEven, TiesGoToTheEvenNeighbour) {
  struct Case {
    long double x, expected;
  };
  // 0.49999999999999999998L lies just below one half and must go down, so a rounding that adds 0.5
  // and floors would fail it. The values near 2^62 and 2^63 test the largest magnitudes that still
  // carry a fractional half, and 1e30 has no fraction at all.
  const Case cases[] = {
      {0.5L, 0},
      {1.5L, 2},
      {2.5L, 2},
      {-0.5L, 0},
      {-1.5L, -2},
      {-2.5L, -2},
      {0.49999999999999999998L, 0},
      {-0.4L, 0},
      {-0.6L, -1},
      {2.4L, 2},
      {-2.6L, -3},
      {0x1p62L + 0.5L, 0x1p62L},
      {0x1p62L + 1.5L, 0x1p62L + 2},
      {-0x1p62L - 1.5L, -0x1p62L - 2},
      {0x1p63L, 0x1p63L},
      {-0x1p63L + 0.5L, -0x1p63L},
      {1e30L, 1e30L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.x));
    EXPECT_EQ(RoundHalfEven(c.x), c.expected);
  }
  // Rounding keeps the sign of zero, passes NaN through and leaves infinities unchanged.
  EXPECT_TRUE(std::signbit(RoundHalfEven(-0.0L)));
  EXPECT_TRUE(std::isnan(RoundHalfEven(std::numeric_limits<long double>::quiet_NaN())));
  EXPECT_EQ(RoundHalfEven(-std::numeric_limits<long double>::infinity()),
            -std::numeric_limits<long double>::infinity());
}

// Against the hardware's round-to-nearest-even on random values of every
// magnitude, and under every rounding mode of the environment, which the
// result must not follow.
TEST(RoundHalfEven, MatchesNearestEvenWhateverTheRoundingMode) {
  std::mt19937_64 rng(7);
  std::vector<long double> xs;
  for (int i = 0; i < 20000; ++i) {
    // e runs from -10 to 69, and the 53-bit mantissa is scaled by 2^(e - 53), so magnitudes range
    // from below one to far beyond the point where a double has any fraction. Every fourth value
    // is turned into an exact tie.
    const int e = static_cast<int>(rng() % 80) - 10;
    long double x = std::ldexp(static_cast<long double>(rng() >> 11), e - 53);
    if (i % 4 == 0) x = std::floor(x) + 0.5L;  // exact ties
    if (rng() & 1) x = -x;
    xs.push_back(x);
  }
  std::vector<long double> expected;
  // The expected results are computed once, before any mode change, in the default
  // round-to-nearest mode.
  for (long double x : xs) expected.push_back(std::nearbyint(x));  // default mode: to nearest
  for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    // fesetround changes the floating-point environment of the thread. It is reset before FAIL,
    // which returns from the test, and again at the end, so later tests run in the default mode.
    std::fesetround(mode);
    for (size_t i = 0; i < xs.size(); ++i) {
      if (RoundHalfEven(xs[i]) != expected[i]) {
        std::fesetround(FE_TONEAREST);
        FAIL() << "mode " << mode << ", x = " << static_cast<double>(xs[i]);
      }
    }
  }
  std::fesetround(FE_TONEAREST);
}

// ---- integers ----------------------------------------------------------------

TEST(IntToStr, AllWidths) {
  EXPECT_EQ(IntToStr(int32_t{0}), u"0");
  EXPECT_EQ(IntToStr(int32_t{-42}), u"-42");
  // The minimum values have no positive counterpart in their type, so their digits cannot come
  // from negating first.
  EXPECT_EQ(IntToStr(std::numeric_limits<int32_t>::min()), u"-2147483648");
  EXPECT_EQ(IntToStr(std::numeric_limits<int64_t>::min()), u"-9223372036854775808");
  EXPECT_EQ(IntToStr(std::numeric_limits<int64_t>::max()), u"9223372036854775807");
  EXPECT_EQ(IntToStr(std::numeric_limits<uint32_t>::max()), u"4294967295");
  EXPECT_EQ(IntToStr(std::numeric_limits<uint64_t>::max()), u"18446744073709551615");
}

TEST(StrToInt, Table) {
  struct Case {
    const char16_t* text;
    bool ok32;
    int32_t v32;
    bool ok64;
    int64_t v64;
  };
  // The rows just outside the int32 range fail for the 32-bit reader but pass for the 64-bit one,
  // and 2^63 fails for both. Only ASCII '0' to '9', one optional sign and code-32 blanks are
  // accepted.
  const Case cases[] = {
      {u"0", true, 0, true, 0},
      {u"17", true, 17, true, 17},
      {u"+17", true, 17, true, 17},
      {u"-17", true, -17, true, -17},
      {u"  -17  ", true, -17, true, -17},  // blanks at both ends are skipped
      {u"007", true, 7, true, 7},
      {u"2147483647", true, 2147483647, true, 2147483647},
      {u"-2147483648", true, INT32_MIN, true, INT32_MIN},
      {u"2147483648", false, 0, true, 2147483648LL},
      {u"-2147483649", false, 0, true, -2147483649LL},
      {u"9223372036854775807", false, 0, true, INT64_MAX},
      {u"-9223372036854775808", false, 0, true, INT64_MIN},
      {u"9223372036854775808", false, 0, false, 0},
      {u"99999999999999999999999", false, 0, false, 0},
      {u"", false, 0, false, 0},
      {u"   ", false, 0, false, 0},
      {u"-", false, 0, false, 0},
      {u"+-1", false, 0, false, 0},
      {u"- 1", false, 0, false, 0},
      {u"1 2", false, 0, false, 0},
      {u"12abc", false, 0, false, 0},
      {u"\t12", false, 0, false, 0},  // only code 32 is a blank
      {u"1.0", false, 0, false, 0},
      {u"$FF", false, 0, false, 0},  // no hexadecimal form
      {u"0x10", false, 0, false, 0},
      {u"\x0661", false, 0, false, 0},  // ARABIC-INDIC DIGIT ONE is not a digit here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.text));
    // The sentinel 12345 detects any write to the output on failure.
    int32_t v32 = 12345;
    int64_t v64 = 12345;
    EXPECT_EQ(TryStrToInt(c.text, v32), c.ok32);
    EXPECT_EQ(TryStrToInt64(c.text, v64), c.ok64);
    if (c.ok32) {
      EXPECT_EQ(v32, c.v32);
      EXPECT_EQ(StrToInt(c.text), c.v32);
    } else {
      EXPECT_EQ(v32, 12345);  // untouched on failure
      EXPECT_THROW(StrToInt(c.text), EConvertError);
    }
    if (c.ok64) {
      EXPECT_EQ(v64, c.v64);
      EXPECT_EQ(StrToInt64(c.text), c.v64);
    } else {
      EXPECT_EQ(v64, 12345);
      EXPECT_THROW(StrToInt64(c.text), EConvertError);
    }
  }
}

TEST(StrToInt, ErrorMessageQuotesTheText) {
  try {
    // The message quotes the text exactly as given, leading blank included.
    StrToInt(u" 12x");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"' 12x' is not a valid integer value");
  }
}

TEST(IntToHex, Table) {
  struct Case {
    String got;
    String expected;
  };
  // The width is a minimum number of digits: output is padded with zeros, never cut, and a zero or
  // negative width still gives one digit. Negative signed values print as the two's complement of
  // their own width, 8 digits for int and 16 for int64_t, and a width of 1000 pads to 32.
  const Case cases[] = {
      {IntToHex(255, 4), u"00FF"},
      {IntToHex(0, 1), u"0"},
      {IntToHex(0, 0), u"0"},
      {IntToHex(0x12345, 2), u"12345"},  // never cut
      {IntToHex(0xABCDEF, 8), u"00ABCDEF"},
      {IntToHex(-1, 1), u"FFFFFFFF"},
      {IntToHex(int64_t{-1}, 1), u"FFFFFFFFFFFFFFFF"},
      {IntToHex(int64_t{0x123456789A}, 12), u"00123456789A"},
      {IntToHex(uint32_t{0xFF00000F}, 8), u"FF00000F"},
      {IntToHex(uint64_t{0x10}, -5), u"10"},
      {IntToHex(1, 1000), String(31, u'0') + u"1"},  // widths above 32 act as 32
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.expected));
    EXPECT_EQ(c.got, c.expected);
  }
}

// ---- floating point ------------------------------------------------------------

TEST(StrToFloat, Accepted) {
  struct Case {
    const char16_t* text;
    double value;
  };
  // Accepted forms have an optional sign, digits on at least one side of the point and an optional
  // signed exponent. Results are compared exactly, so a 30-digit text and the smallest denormal
  // must round correctly, and 1e-400 underflows to zero without error.
  const Case cases[] = {
      {u"0", 0.0},
      {u"1.5", 1.5},
      {u"-1.5", -1.5},
      {u"+2", 2.0},
      {u" 1.5E3 ", 1500.0},
      {u"1e-3", 0.001},
      {u"1E+2", 100.0},
      {u"5.", 5.0},
      {u".5", 0.5},
      {u"-.5e1", -5.0},
      {u"0.1", 0.1},
      {u"123456789012345678901234567890", 1.2345678901234568e29},
      {u"1.7976931348623157e308", 1.7976931348623157e308},
      {u"4.9406564584124654e-324", 4.9406564584124654e-324},  // smallest denormal
      {u"1e-400", 0.0},  // below: zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.text));
    double v = -99;
    ASSERT_TRUE(TryStrToFloat(c.text, v));
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(StrToFloat(c.text), c.value);
  }
}

TEST(StrToFloat, OverflowGivesInfinity) {
  // Overflow is not an error. An exponent with 20 digits must not overflow the exponent arithmetic
  // either, and it gives infinity.
  EXPECT_EQ(StrToFloat(u"1e500"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(StrToFloat(u"-1e99999999999999999999"), -std::numeric_limits<double>::infinity());
}

TEST(StrToFloat, Refused) {
  // Refused: texts with no digits, a comma point, tabs, the words INF and NaN, hexadecimal floats,
  // an exponent without digits or with a fraction, and doubled points or signs.
  const char16_t* cases[] = {u"",      u"  ",  u".",   u"-",    u"+.",    u"1,5",  u"1.5.2",
                             u"1e",    u"1e+", u"e5",  u"1 .5", u"12abc", u"INF",  u"NaN",
                             u"0x1p3", u"\t1", u"1\t", u"1..",  u"--1",   u"1e5.5"};
  for (const char16_t* text : cases) {
    SCOPED_TRACE(U8(text));
    double v = 42;
    EXPECT_FALSE(TryStrToFloat(text, v));
    EXPECT_EQ(v, 42);
    EXPECT_THROW(StrToFloat(text), EConvertError);
  }
  try {
    StrToFloat(u"1,5");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"'1,5' is not a valid floating point value");
  }
}

TEST(ScanDecimal, StopsWhereTheNumberEnds) {
  struct Case {
    std::u16string_view text;
    size_t pos;
    bool ok;
    double value;
    size_t end;
  };
  // pos is where scanning starts and End is the index after the last character taken; on failure
  // End equals pos and Value is 0. For example, "x-1.5e3y" from 1 reads "-1.5e3" through index 6,
  // giving -1500 and End 7. An incomplete exponent such as "e+" is left unread.
  const Case cases[] = {
      {u"x-1.5e3y", 1, true, -1500.0, 7},
      {u"12abc", 0, true, 12.0, 2},
      {u"2e+", 0, true, 2.0, 1},  // an exponent without digits is not taken
      {u"2E-x", 0, true, 2.0, 1},
      {u"7.e2", 0, true, 700.0, 4},
      {u"+.5.5", 0, true, 0.5, 3},
      {u"1,5", 0, true, 1.0, 1},  // "," is never a decimal point
      {u" 1", 0, false, 0.0, 0},  // nothing is skipped
      {u"1 ", 1, false, 0.0, 1},
      {u"+.e1", 0, false, 0.0, 0},
      {u"-inf", 0, false, 0.0, 0},
      {u"1", 5, false, 0.0, 5},  // beyond the text
      {u"\uFF11", 0, false, 0.0, 0},  // only ASCII digits
      {u"-1e-400", 0, true, -0.0, 7},
      {u"1e99999999999999999999", 0, true, HUGE_VAL, 22},
      {u"0.000e999999", 0, true, 0.0, 12},  // zero is never out of range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(String(c.text)) + " at " + std::to_string(c.pos));
    const DecimalScan d = ScanDecimal(c.text, c.pos);
    EXPECT_EQ(d.Ok, c.ok);
    EXPECT_EQ(d.End, c.end);
    EXPECT_EQ(d.Value, c.value);
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit is checked apart; "-1e-400" must
    // give -0.
    EXPECT_EQ(std::signbit(d.Value), std::signbit(c.value));
    // The byte form reads the same number from the same bytes.
    if (c.text.find_first_not_of(u"+-.0123456789eExy, abcinf") == std::u16string_view::npos) {
      const std::string bytes = U8(String(c.text));
      const DecimalScan b = ScanDecimal(bytes, c.pos);
      EXPECT_EQ(b.Ok, d.Ok);
      EXPECT_EQ(b.End, d.End);
      EXPECT_EQ(b.Value, d.Value);
    }
  }
  // A byte above 127 is not a digit, and ends a number.
  EXPECT_FALSE(ScanDecimal(std::string_view("\xB9")).Ok);
  // The scan stops at the high byte, after the single digit.
  EXPECT_EQ(ScanDecimal(std::string_view("4\xB2")).End, 1u);
}

// Random numbers of every shape (long mantissas, values near the ends of
// the double range, denormals) must come out as the C library's correctly
// rounded reading in the C locale gives them.
TEST(ScanDecimal, AgreesWithTheCorrectlyRoundedReading) {
  std::mt19937_64 rng(20240611);
  // pick(n) gives 0 .. n-1; nesting picks makes most runs short and a few of them long.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
  // strtod_l with an explicit C locale reads '.' as the point whatever the process locale is.
  const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  ASSERT_NE(cLocale, static_cast<locale_t>(nullptr));
  for (int round = 0; round < 20000; ++round) {
    std::string t;
    if (pick(3) == 0) t += pick(2) ? '-' : '+';
    // A quarter of the texts have no integer digits; these always get a point and at least one
    // fraction digit, so every text is a valid number. Digit runs reach up to 400 characters.
    const int intDigits = pick(4) == 0 ? 0 : 1 + pick(pick(5) == 0 ? 400 : 20);
    for (int k = 0; k < intDigits; ++k) t += static_cast<char>('0' + pick(10));
    const bool point = intDigits == 0 || pick(2) == 0;
    if (point) {
      t += '.';
      const int fracDigits = (intDigits == 0 ? 1 : 0) + pick(pick(5) == 0 ? 400 : 20);
      for (int k = 0; k < fracDigits; ++k) t += static_cast<char>('0' + pick(10));
    }
    if (pick(2) == 0) {
      t += pick(2) ? 'e' : 'E';
      if (pick(2)) t += pick(2) ? '-' : '+';
      // Most exponents are 0 .. 39; a quarter are 150 .. 549, which reach overflow, denormals and
      // underflow.
      t += std::to_string(pick(4) == 0 ? pick(400) + 150 : pick(40));
    }
    SCOPED_TRACE(t);
    const DecimalScan d = ScanDecimal(t);
    ASSERT_TRUE(d.Ok);
    // The whole generated text must be consumed.
    ASSERT_EQ(d.End, t.size());
    const double expected = strtod_l(t.c_str(), nullptr, cLocale);
    ASSERT_EQ(d.Value, expected);
    ASSERT_EQ(std::signbit(d.Value), std::signbit(expected));
  }
  freelocale(cLocale);
}

TEST(FloatToStr, GeneralFormWith15Digits) {
  struct Case {
    double value;
    const char16_t* text;
  };
  // FloatToStr keeps 15 significant digits and drops trailing zeros. It uses fixed form for
  // decimal exponents -4 to 14 and otherwise a signed exponent of at least two digits, and -0
  // prints as "0". 999999999999999.9 rounds up to 1E+15 at 15 digits, which moves it into exponent
  // form.
  const Case cases[] = {
      {0.0, u"0"},
      {-0.0, u"0"},
      {1.0, u"1"},
      {-2.5, u"-2.5"},
      {0.1 + 0.2, u"0.3"},
      {1.0 / 3.0, u"0.333333333333333"},
      {123456.789, u"123456.789"},
      {123456789012345.0, u"123456789012345"},
      {999999999999999.9, u"1E+15"},  // rounds to 16 digits: exponent form
      {1e15, u"1E+15"},
      {9007199254740992.0, u"9.00719925474099E+15"},
      {0.0001, u"0.0001"},
      {0.00001, u"1E-05"},
      {-1.5e-7, u"-1.5E-07"},
      {0.000123456789012345678, u"0.000123456789012346"},
      {1e100, u"1E+100"},
      {1.7976931348623157e308, u"1.79769313486232E+308"},
      {4.9406564584124654e-324, u"4.94065645841247E-324"},
      {std::numeric_limits<double>::infinity(), u"INF"},
      {-std::numeric_limits<double>::infinity(), u"-INF"},
      {std::numeric_limits<double>::quiet_NaN(), u"NAN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.text));
    EXPECT_EQ(FloatToStr(c.value), c.text);
  }
}

TEST(FloatToStr, ReadsBackWithin15Digits) {
  const double values[] = {1.0 / 7.0, -12345.678901, 6.02214076e23, 1.602176634e-19};
  for (double v : values) {
    SCOPED_TRACE(v);
    const double back = StrToFloat(FloatToStr(v));
    // The tolerance is relative, 1e-14, matching the 15 digits kept.
    EXPECT_NEAR(back, v, std::fabs(v) * 1e-14);
  }
}

TEST(FloatToStrShortest, LayoutAndShortestDigits) {
  struct Case {
    double value;
    const char16_t* text;
  } cases[] = {
      {0.1, u"0.1"},
      {0.1 + 0.2, u"0.30000000000000004"},
      {1.0 / 3.0, u"0.3333333333333333"},
      {-2.5, u"-2.5"},
      {100.0, u"100"},
      {123456789012345.0, u"123456789012345"},
      {1e15, u"1E+15"},
      {1234567890123456.7, u"1.2345678901234568E+15"},
      {0.0001, u"0.0001"},
      {0.00001, u"1E-05"},
      {0.000012345, u"1.2345E-05"},
      {5e-324, u"5E-324"},
      {1.7976931348623157e308, u"1.7976931348623157E+308"},
      {0.0, u"0"},
      {-0.0, u"-0"},
      {std::numeric_limits<double>::infinity(), u"INF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(FloatToStrShortest(c.value), c.text);
  }
}

TEST(FloatToStrShortest, ReadsBackExactly) {
  std::mt19937_64 rng(12345);
  for (int i = 0; i < 20000; ++i) {
    // Random bit patterns cover every exponent, denormals included; infinities and NaNs are
    // skipped. memcmp compares bits, so a sign lost on zero would fail.
    uint64_t bits = rng();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) continue;
    const String text = FloatToStrShortest(v);
    const double back = StrToFloat(text);
    ASSERT_EQ(std::memcmp(&back, &v, sizeof v), 0) << ToUtf8(text);
    // Wherever 15 digits read back exactly, the text is FloatToStr's.
    if (StrToFloat(FloatToStr(v)) == v && v != 0) {
      EXPECT_EQ(text, FloatToStr(v));
    }
  }
}

// ---- date and time ---------------------------------------------------------------

TEST(DateTime, EncodeAndDecodeDates) {
  struct Case {
    uint16_t y, m, d;
    double value;
    uint16_t dow;  // 1 = Sunday
  };
  // value counts days from 1899-12-30, which is 0 and negative before it; dow counts 1 for Sunday,
  // so that Saturday is 7. Adding 0.75 on the side away from zero keeps the same day, because a
  // negative value's fraction is the time of day and not a step back.
  const Case cases[] = {
      {1899, 12, 30, 0, 7},       {1899, 12, 31, 1, 1},      {1900, 1, 1, 2, 2},
      {1899, 12, 29, -1, 6},      {1970, 1, 1, 25569, 5},    {2000, 1, 1, 36526, 7},
      {2024, 2, 29, 45351, 5},    {1600, 2, 29, -109512, 3}, {1, 1, 1, -693593, 2},
      {9999, 12, 31, 2958465, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.value);
    uint16_t y, m, d;
    DecodeDate(c.value, y, m, d);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(d, c.d);
    EXPECT_EQ(DayOfWeek(c.value), c.dow);
    EXPECT_EQ(DayOfWeek(c.value + (c.value < 0 ? -0.75 : 0.75)), c.dow);  // same day, 18:00
  }
}

TEST(DateTime, InvalidDatesAndTimesRaise) {
  struct Case {
    uint16_t y, m, d;
  };
  // Rejected: 29 February in non-leap years (1900 included), April 31, month or day zero, and
  // years outside 1 .. 9999. The output keeps its 7.
  const Case dates[] = {{2023, 2, 29}, {1900, 2, 29}, {2024, 4, 31}, {2024, 13, 1},
                        {2024, 0, 1},  {2024, 1, 0},  {0, 1, 1},     {10000, 1, 1}};
  for (const Case& c : dates) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
    double v = 7;
    EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, v));
    EXPECT_EQ(v, 7);
    EXPECT_THROW(EncodeDate(c.y, c.m, c.d), EConvertError);
  }
  // Each field has an exclusive upper bound: hour 24, minute 60, second 60, millisecond 1000.
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 60, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
  try {
    EncodeDate(2023, 2, 29);
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Invalid argument to date encode");
  }
}

TEST(DateTime, LeapYears) {
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(1600));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_FALSE(IsLeapYear(2100));
}

TEST(DateTime, EncodeAndDecodeTimes) {
  struct Case {
    uint16_t h, n, s, z;
  };
  const Case cases[] = {
      {0, 0, 0, 0}, {12, 0, 0, 0}, {23, 59, 59, 999}, {6, 30, 15, 500}, {13, 5, 9, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.h << ":" << c.n << ":" << c.s << "." << c.z);
    const double t = EncodeTime(c.h, c.n, c.s, c.z);
    EXPECT_GE(t, 0.0);
    EXPECT_LT(t, 1.0);
    // On a positive and on a negative date alike.
    for (double date : {45351.0, -109512.0}) {
      uint16_t h, n, s, z;
      DecodeTime(ComposeDateTime(date, t), h, n, s, z);
      EXPECT_EQ(h, c.h);
      EXPECT_EQ(n, c.n);
      EXPECT_EQ(s, c.s);
      EXPECT_EQ(z, c.z);
      uint16_t y, m, d;
      DecodeDate(ComposeDateTime(date, t), y, m, d);
      EXPECT_EQ(EncodeDate(y, m, d), date);
    }
  }
  // 0.5 and 0.25 are exact in binary, so the comparison can be exact.
  EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
}

TEST(DateTime, NegativeValuesKeepTheTimeOfDay) {
  // -1.25 is 1899-12-29 06:00, not 1899-12-28 18:00.
  uint16_t y, m, d, h, n, s, z;
  // The integer part -1 is 1899-12-29, and the fraction .25 is read as a magnitude, which gives
  // 06:00.
  DecodeDate(-1.25, y, m, d);
  DecodeTime(-1.25, h, n, s, z);
  EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd hh:nn", -1.25), u"1899-12-29 06:00");
  EXPECT_EQ(d, 29);
  EXPECT_EQ(h, 6);
}

TEST(DateTime, RoundingToTheMillisecondCarriesIntoTheNextDay) {
  // Half a millisecond before midnight of 2000-01-01.
  const double v = 36526.0 + (86400000.0 - 0.4) / 86400000.0;
  EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd hh:nn:ss.zzz", v), u"2000-01-02 00:00:00.000");
  EXPECT_EQ(DayOfWeek(v), 1);
  const double w = 36526.0 + (86400000.0 - 0.6) / 86400000.0;
  EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd hh:nn:ss.zzz", w), u"2000-01-01 23:59:59.999");
}

TEST(DateTime, ValuesOutsideTheRangeRaise) {
  // The valid range runs from MinDateTime (-693593, 0001-01-01) to the end of 9999-12-31. 2958466
  // and -693594 are the days just outside it, and the last value is rejected because rounding
  // carries it past the end.
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(),
                        1e300,
                        -1e300,
                        2958466.0,
                        -693594.0,
                        2958465.9999999999};  // rounds to 10000-01-01
  for (double v : bad) {
    SCOPED_TRACE(v);
    uint16_t a, b, c, e;
    EXPECT_THROW(DecodeDate(v, a, b, c), EConvertError);
    EXPECT_THROW(DecodeTime(v, a, b, c, e), EConvertError);
    EXPECT_THROW(DayOfWeek(v), EConvertError);
    EXPECT_THROW(FormatDateTime(u"yyyy", v), EConvertError);
  }
  // The upper bound formats to the last millisecond of 9999-12-31.
  EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd hh:nn:ss.zzz", MaxDateTime), u"9999-12-31 23:59:59.999");
  EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd", MinDateTime), u"0001-01-01");
}

TEST(DateTime, NowDateAndTimeAgree) {
  // The clock is read three times; the checks below allow midnight to pass between reads.
  const double date = Date();
  const double now = Now();
  const double time = Time();
  EXPECT_EQ(date, std::trunc(date));
  EXPECT_GE(time, 0.0);
  EXPECT_LT(time, 1.0);
  // Now lies on today or, right at midnight, on the next day.
  EXPECT_GE(now, date);
  EXPECT_LT(now, date + 2.0);
  EXPECT_GT(date, EncodeDate(2020, 1, 1));
}

TEST(FormatDateTime, Table) {
  // Thursday 2024-02-29 13:05:09.007 and Saturday 2000-01-01 00:00:00.000.
  const double dt = EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 9, 7);
  const double midnight = EncodeDate(2000, 1, 1);
  const double morning = EncodeDate(2000, 1, 1) + EncodeTime(0, 7, 3, 40);
  struct Case {
    const char16_t* format;
    double value;
    const char16_t* expected;
  };
  // Letter runs choose the form by length, with longer runs capped. An m right after an h, even
  // across quoted text, is the minute until another letter intervenes. An am/pm marker makes only
  // the nearest preceding h 12-hour. Quoted text is copied and '' gives nothing, so 'it''s' prints
  // its. t, tt, ddddd, dddddd and c are fixed layouts, c drops a zero time, and an empty format
  // acts as c.
  const Case cases[] = {
      {u"yyyy-mm-dd hh:nn:ss.zzz", dt, u"2024-02-29 13:05:09.007"},
      {u"d/m/yy", dt, u"29/2/24"},
      {u"dd.mm.yyyy", midnight, u"01.01.2000"},
      {u"ddd dddd", dt, u"Thu Thursday"},
      {u"mmm mmmm", dt, u"Feb February"},
      {u"mmmmmm", dt, u"February"},
      {u"y yyy yyyyy", dt, u"24 2024 2024"},
      {u"h:n:s", morning, u"0:7:3"},
      {u"hh:nn:ss", morning, u"00:07:03"},
      {u"z zz zzz", morning, u"40 40 040"},
      {u"YYYY-MM-DD HH:NN", dt, u"2024-02-29 13:05"},  // letters in any case
      {u"hh:mm", dt, u"13:05"},  // m after h is the minute
      {u"h 'h' mm", dt, u"13 h 05"},  // quoted text does not end it
      {u"hh mm", dt, u"13 05"},
      {u"hh dd mm", dt, u"13 29 02"},  // another letter ends it
      {u"mm/dd hh:mm", dt, u"02/29 13:05"},
      {u"h:nn am/pm", dt, u"1:05 pm"},
      {u"h:nn AM/PM", dt, u"1:05 PM"},
      {u"h:nn Am/Pm", midnight, u"12:00 Am"},
      {u"hh a/p", morning, u"12 a"},
      {u"h ampm", dt, u"1 PM"},
      {u"h ampm", midnight, u"12 AM"},
      {u"hh h am/pm", dt, u"13 1 pm"},  // only the h nearest before the marker
      {u"h 'am/pm'", dt, u"13 am/pm"},  // a quoted marker is text
      {u"h a x am/pm", dt, u"13 a x pm"},  // another "a" comes first
      {u"\"day\" d", dt, u"day 29"},
      {u"'it''s' d", dt, u"its 29"},
      {u"d 'open", dt, u"29 open"},  // unclosed quote runs to the end
      {u"t", dt, u"13:05"},
      {u"tt", dt, u"13:05:09"},
      {u"ddddd", dt, u"2024-02-29"},
      {u"dddddd", dt, u"Thursday, February 29, 2024"},
      {u"c", dt, u"2024-02-29 13:05:09"},
      {u"c", midnight, u"2000-01-01"},
      {u"", dt, u"2024-02-29 13:05:09"},
      {u"[d]-x-q", dt, u"[29]-x-q"},  // letters without meaning are copied
      {u"d\x00e4", dt, u"29\x00e4"},
      {u"dddd", EncodeDate(1899, 12, 30), u"Saturday"},
      {u"dddd mmmm", EncodeDate(2023, 12, 31), u"Sunday December"},
  };
  for (const Case& c : cases) {
    // Any other characters, including non-ASCII ones, are copied unchanged.
    SCOPED_TRACE(U8(c.format));
    EXPECT_EQ(FormatDateTime(c.format, c.value), c.expected);
  }
}

}  // namespace
}  // namespace kvo
