#include <gtest/gtest.h>

#include "platform/ascii.h"

namespace kvo {
namespace {

using namespace std::literals;

// Every code unit: only 'A' ... 'Z' and 'a' ... 'z' change, by exactly 32,
// and the byte table agrees with the character function.
TEST(AsciiCase, OnlyTheAsciiLettersChange) {
  for (unsigned u = 0; u <= 0xFFFF; ++u) {
    const Char c = static_cast<Char>(u);
    const bool upper = u >= 'A' && u <= 'Z', lower = u >= 'a' && u <= 'z';
    SCOPED_TRACE(u);
    ASSERT_EQ(AsciiToLower(c), upper ? static_cast<Char>(u + 32) : c);
    ASSERT_EQ(AsciiToUpper(c), lower ? static_cast<Char>(u - 32) : c);
    if (u < 256) {
      ASSERT_EQ(AsciiLowerTable[u], AsciiToLower(c));
    }
  }
}

TEST(AsciiHex, DigitValues) {
  for (unsigned u = 0; u <= 0xFFFF; ++u) {
    const Char c = static_cast<Char>(u);
    int expected = -1;
    if (u >= '0' && u <= '9') expected = static_cast<int>(u - '0');
    if (u >= 'a' && u <= 'f') expected = static_cast<int>(u - 'a' + 10);
    if (u >= 'A' && u <= 'F') expected = static_cast<int>(u - 'A' + 10);
    SCOPED_TRACE(u);
    ASSERT_EQ(AsciiHexDigitValue(c), expected);
  }
}

TEST(AsciiCase, EqualIgnoreCase) {
  struct Case {
    std::u16string_view a, b;
    bool equal;
  };
  const Case cases[] = {
      {u"", u"", true},
      {u"Am/Pm", u"aM/pM", true},
      {u"ZAPFcHanCery", u"zapfchancery", true},
      {u"abc", u"abcd", false},  // length differs
      {u"abcd", u"abc", false},
      {u"@[`{", u"`{@[", false},  // the neighbours of the letters do not fold
      {u"\u00C4", u"\u00E4", false},  // Latin-1 letters keep their case
      {u"\u0130", u"i", false},  // nor does anything above 255
      {u"a\0b"sv, u"A\0B"sv, true},  // NUL is an ordinary character
      {u"a\0b"sv, u"A\0C"sv, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(String(c.a)) + " / " + ToUtf8(String(c.b)));
    EXPECT_EQ(AsciiEqualIgnoreCase(c.a, c.b), c.equal);
    EXPECT_EQ(AsciiEqualIgnoreCase(c.b, c.a), c.equal);
  }
  static_assert(AsciiEqualIgnoreCase(u"XML", u"xml"));
}

TEST(AsciiCase, WholeStringsKeepLengthAndOtherCharacters) {
  const String mixed = u"Hello, W\u00D6rld \u0130\0!"s;
  EXPECT_EQ(AsciiLowerCase(mixed), u"hello, w\u00D6rld \u0130\0!"s);
}

}  // namespace
}  // namespace kvo
