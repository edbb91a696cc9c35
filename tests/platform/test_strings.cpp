#include <gtest/gtest.h>

#include <string>

#include "platform/strings.h"

namespace kvo {
namespace {

// UTF-8 decoding with the Latin-1 fallback, through both entry points; the
// reused string first holds a longer text, so a stale tail would show.
TEST(Utf8, DecodesWithLatin1FallbackIntoAFreshOrAReusedString) {
  struct Case {
    std::string bytes;
    String text;
  };
  const Case cases[] = {
      {"", u""},
      {"plain ASCII longer than eight bytes", u"plain ASCII longer than eight bytes"},
      {"caf\xC3\xA9 and more ASCII after it", u"caf\u00E9 and more ASCII after it"},
      {"12345678\xC3\xA9", u"12345678\u00E9"},  // right after an 8-byte run
      {"caf\xE9", u"caf\u00E9"},  // a stray Latin-1 byte
      {"\xC3", u"\u00C3"},  // a sequence cut by the end
      {"\xC0\xAF!", u"\u00C0\u00AF!"},  // not the shortest form
      {"\xED\xA0\x80", u"\u00ED\u00A0\u0080"},  // a surrogate
      {"\xF0\x9F\x98\x80 ok", u"\U0001F600 ok"},  // above U+FFFF: a pair
      {std::string("a\0b", 3), String(u"a\0b", 3)},  // NUL is a character
  };
  String reused(u"a previous text, longer than every case here by far");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(FromUtf8(c.bytes), c.text);
    FromUtf8Into(c.bytes, reused);
    EXPECT_EQ(reused, c.text);
  }
}

// Every length up to a few blocks, so that each tail of the bulk widening
// (and none at all) is taken, into a fresh string and after existing text.
TEST(Latin1, EachByteBecomesTheCharacterWithItsCode) {
  std::string bytes;
  for (int i = 0; i < 70; ++i) bytes.push_back(static_cast<char>(200 + i * 37));
  for (size_t n = 0; n <= bytes.size(); ++n) {
    SCOPED_TRACE(n);
    const std::string_view s(bytes.data(), n);
    String want;
    for (char c : s) want.push_back(static_cast<unsigned char>(c));
    EXPECT_EQ(FromLatin1(s), want);
    String out = u"\u20AC";
    AppendLatin1(out, s);
    EXPECT_EQ(out, u"\u20AC" + want);
    EXPECT_EQ(ToLatin1(want), s);
  }
}

}  // namespace
}  // namespace kvo
