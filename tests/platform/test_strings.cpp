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

}  // namespace
}  // namespace kvo
