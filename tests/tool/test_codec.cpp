// kvo base64 and kvo ascii85.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/tempdir.h"
#include "tool/run_kvo.h"

namespace kvo::testing {
namespace {

std::string AllBytes() {
  std::string s;
  for (int round = 0; round < 40; ++round)
    for (int b = 0; b < 256; ++b) s += static_cast<char>(b ^ round);
  return s;
}

TEST(ToolBase64, WrapsAt76ColumnsAndRoundTripsWithTheSystemDecoder) {
  TempDir dir;
  const std::string data = AllBytes();
  const std::string file = dir.file("data.bin");
  std::ofstream(file, std::ios::binary) << data;
  const KvoResult enc = RunKvo({"base64", file});
  ASSERT_EQ(enc.status, 0) << enc.err;
  // Lines of 76 characters and a final LF.
  size_t start = 0;
  while (start < enc.out.size()) {
    const size_t nl = enc.out.find('\n', start);
    ASSERT_NE(nl, std::string::npos);
    if (nl + 1 < enc.out.size()) {
      EXPECT_EQ(nl - start, 76u);
    }
    start = nl + 1;
  }
  // The system's decoder reads it back.
  std::ofstream(dir.file("data.b64"), std::ios::binary) << enc.out;
  const std::string cmd =
      "base64 -d '" + dir.file("data.b64") + "' > '" + dir.file("back.bin") + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream back(dir.file("back.bin"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(back), {}), data);
  // And our own decoder, from standard input.
  const KvoResult dec = RunKvo({"base64", "-d", "-"}, enc.out);
  EXPECT_EQ(dec.status, 0);
  EXPECT_EQ(dec.out, data);
  // Without wrapping: one line, no LF.
  const KvoResult one = RunKvo({"base64", "-w", "0"}, "abcd");
  EXPECT_EQ(one.out, "YWJjZA==");
  EXPECT_EQ(RunKvo({"base64"}, "").out, "");
}

TEST(ToolBase64, InvalidInputStopsWithWhatCameBefore) {
  struct Case {
    std::string text, decoded;
    int status;
  };
  const Case cases[] = {
      {"QUJD\nREVG\n", "ABCDEF", 0},
      {"QUJDRA", "ABCD", 0},  // unpadded final group
      {"QUJDRA==\r\n", "ABCD", 0},  // CR LF line ends
      {"QUJD[QUJD", "ABC", 1},  // a character outside the alphabet
      {"QUJD QUJD", "ABC", 1},  // a blank
      {"QUJDRA==QUJD", "ABCD", 1},  // text after the padding
      {"QU=D", "", 1},  // "=" inside a group
      {"QUJDR", "ABC", 1},  // one character cannot hold a byte
      {"QUJD\xE9", "ABC", 1},  // an 8-bit character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const KvoResult r = RunKvo({"base64", "-d"}, c.text);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.decoded);
    EXPECT_EQ(r.err, c.status ? "kvo base64: invalid input\n" : "");
  }
}

TEST(ToolASCII85, ShortLastGroupAndFramedInput) {
  EXPECT_EQ(RunKvo({"ascii85"}, "abc").out, "+B>H~>\n");
  EXPECT_EQ(RunKvo({"ascii85"}, std::string(4, '\0')).out, "z~>\n");
  EXPECT_NE(RunKvo({"ascii85", "--help"}).out.find("without zero padding"), std::string::npos);
  struct Case {
    std::string text, decoded;
    int status;
  };
  const Case cases[] = {
      {"+B>H~>", "abc", 0},
      {"<~+B>H~>", "abc", 0},
      {"  <~+B>\r\nH ~>\n", "abc", 0},
      {"z+B>H~>", std::string(4, '\0') + "abc", 0},
      {"+B>H", "abc", 0},  // no end mark
      {"9jqo^+B>H~>", "Man abc", 0},
      {"9jqo^+B>H{~>", "Man ", 1},  // outside "!" ... "u"
      {"9jqo^+zH~>", "Man ", 1},  // "z" inside a group
      {"uuuuu~>", "", 1},  // more than 32 bits
      {"9jqo^@:E^~>", "Man ", 1},  // the common padded last group
      {"9jqo^+~>", "Man ", 1},  // one character cannot hold a byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const KvoResult r = RunKvo({"ascii85", "-d"}, c.text);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.decoded);
    EXPECT_EQ(r.err, c.status ? "kvo ascii85: invalid input\n" : "");
  }
  // Round trip of every byte value.
  const std::string data = AllBytes();
  const KvoResult enc = RunKvo({"ascii85", "--lines"}, data);
  EXPECT_EQ(RunKvo({"ascii85", "-d"}, enc.out).out, data);
}

}  // namespace
}  // namespace kvo::testing
