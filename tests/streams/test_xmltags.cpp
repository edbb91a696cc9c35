// The tag readers over streams and text files, and the attribute lookup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/streams.h"
#include "platform/textfile.h"
#include "streams/xmltags.h"
#include "support/files.h"
#include "support/tempdir.h"

namespace kvo {
namespace {

// Bytes as text, one character per byte.
String Latin1(const std::string& bytes) {
  String s;
  for (unsigned char b : bytes) s.push_back(b);
  return s;
}

struct TagCase {
  const char* name;
  std::string input;
  std::vector<String> tags;
  int32_t index;
  std::string attributes;
  std::string contents;
  std::string rest;  // what is left to read after the call
  // The text-file variant drops a last piece without '>' from the contents.
  const char* fileContents = nullptr;
};

const std::vector<TagCase>& TagCases() {
  static const std::vector<TagCase> cases = {
      {"comment skipped, case-blind closing tag",
       "<!-- note --><Item a=\"1\">x</ITEM>tail",
       {u"item", u"other"},
       0,
       "a=\"1\"",
       "x",
       "tail"},
      {"empty element with attributes",
       "<point x=\"1\" y=\"2\" />rest",
       {u"point", u""},
       0,
       "x=\"1\" y=\"2\"",
       "",
       "rest"},
      {"empty element without blank", "<br/>z", {u"br", u""}, 0, "", "", "z"},
      {"closing tag reads no contents",
       "</item>x</item>",
       {u"item", u"other"},
       1,
       "",
       "",
       "x</item>"},
      {"first closing tag ends the contents",
       "<a><a>x</a></a>",
       {u"a", u""},
       0,
       "",
       "<a>x",
       "</a>"},
      {"processing instruction is an opening tag",
       "<?xml version=\"1.0\"?>\r\n<r>1</r>tail",
       {u"x", u""},
       1,
       "version=\"1.0\"?",
       "\r\n<r>1</r>tail",
       "",
       "\r\n<r>1</r>"},
      {"end of input: an empty entry matches", "no tags here", {u"a", u"", u"b"}, 1, "", "", ""},
      {"end of input: else the last entry", "", {u"a", u"b"}, 1, "", "", ""},
      {"cut-off tag with blank loses its last character",
       "<abc de",
       {u"abc", u"x"},
       0,
       "d",
       "",
       ""},
      {"cut-off tag without blank loses its last character", "<abc", {u"ab", u"x"}, 0, "", "", ""},
      {"a TAB does not separate name and attributes",
       "<a\tb>x</a>y</a\tb>z",
       {u"a", u""},
       1,
       "",
       "x</a>y",
       "z"},
      {"only spaces are trimmed from attributes",
       "<a   b=1\t  >c</A>",
       {u"a", u""},
       0,
       "b=1\t",
       "c",
       ""},
      {"entries match only in lower case", "<item/>", {u"Item", u"none"}, 1, "", "", ""},
      {"text before the first tag is skipped",
       "junk > more <b>t</b>",
       {u"a", u"b", u""},
       1,
       "",
       "t",
       ""},
      {"a comment ends at its first '>'",
       "<!-- a > <b> --><c/>",
       {u"b", u""},
       0,
       "",
       " --><c/>",
       "",
       " --><c/>"},
      {"declarations skipped one after another",
       "<!DOCTYPE x><!----><e>1</e>",
       {u"e", u""},
       0,
       "",
       "1",
       ""},
      {"'<>' has an empty name and no contents", "<>x</>", {u"a", u""}, 1, "", "", "x</>"},
      {"closing tag must match exactly", "<a>x</a >y</a>", {u"a", u""}, 0, "", "x</a >y", ""},
      {"unclosed element takes the rest", "<a>x<b>y", {u"a", u""}, 0, "", "x<b>y", "", "x<b>"},
      {"bytes above 127 are not case-folded",
       "<\xC4 k>\xE4</\xE4></\xC4>!",
       {u"\u00C4", u""},
       0,
       "k",
       "\xE4</\xE4>",
       "!"},
      {"empty tag list", "<a>x</a>y", {}, -1, "", "x", "y"},
  };
  return cases;
}

void CheckTagResult(const TagCase& c, int32_t index, const String& attrs, const String& contents,
                    const String& rest, bool file) {
  EXPECT_EQ(index, c.index);
  EXPECT_EQ(attrs, Latin1(c.attributes));
  const std::string wanted = file && c.fileContents ? c.fileContents : c.contents;
  EXPECT_EQ(contents, Latin1(wanted));
  EXPECT_EQ(rest, Latin1(c.rest));
}

TEST(ReadNextTagInStream, Cases) {
  for (const TagCase& c : TagCases()) {
    SCOPED_TRACE(c.name);
    // A prefix before the start position shows the reader starts where the
    // stream stands.
    const std::string bytes = "<skip>" + c.input;
    TMemoryStream m;
    m.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    m.SetPosition(6);
    String attrs = u"old", contents = u"old";
    const int32_t index = ReadNextTagInStream(&m, c.tags, attrs, contents);
    const int64_t pos = m.Position();
    CheckTagResult(c, index, attrs, contents, Latin1(bytes.substr(static_cast<size_t>(pos))),
                   false);
  }
}

TEST(ReadNextTagInTextFile, Cases) {
  testing::TempDir dir;
  const std::string path = dir.file("tags.xml");
  for (const TagCase& c : TagCases()) {
    SCOPED_TRACE(c.name);
    testing::Spit(path, c.input);
    TTextFile f(Latin1(path));
    f.Reset();
    String attrs = u"old", contents = u"old";
    const int32_t index = ReadNextTagInTextFile(f, c.tags, attrs, contents);
    String rest;
    while (!f.Eof()) rest.push_back(f.ReadChar());
    CheckTagResult(c, index, attrs, contents, rest, true);
  }
}

// Calls in a row walk a document tag by tag, across a body that spans many
// read blocks; each call leaves the stream right behind what it consumed.
TEST(ReadNextTagInStream, WalksADocument) {
  const std::string big(200000, 'q');
  const std::string inner = "<Label Font=\"Arial\" Size=12>" + big + "</label><br/>";
  const std::string doc = "<root>" + inner + "</root>";
  TMemoryStream m;
  m.WriteBuffer(doc.data(), static_cast<int32_t>(doc.size()));
  m.SetPosition(0);
  const std::vector<String> tags = {u"root", u"label", u"br", u""};
  String a, c;
  EXPECT_EQ(ReadNextTagInStream(&m, tags, a, c), 0);
  EXPECT_EQ(c, Latin1(inner));
  EXPECT_EQ(m.Position(), static_cast<int64_t>(doc.size()));

  m.SetPosition(6);
  EXPECT_EQ(ReadNextTagInStream(&m, tags, a, c), 1);
  EXPECT_EQ(a, u"Font=\"Arial\" Size=12");
  EXPECT_EQ(c, Latin1(big));
  EXPECT_EQ(ReadNextTagInStream(&m, tags, a, c), 2);
  EXPECT_TRUE(a.empty());
  EXPECT_TRUE(c.empty());
  EXPECT_EQ(m.Position(), static_cast<int64_t>(doc.size() - 7));
  EXPECT_EQ(ReadNextTagInStream(&m, tags, a, c), 3);  // '</root>'
  EXPECT_EQ(m.Position(), static_cast<int64_t>(doc.size()));
  EXPECT_EQ(ReadNextTagInStream(&m, tags, a, c), 3);  // the end: the empty entry
}

TEST(ReadNextTagInStream, NullStreamReadsAsEmpty) {
  String a = u"x", c = u"y";
  const std::vector<String> tags = {u"a", u"", u"b"};
  EXPECT_EQ(ReadNextTagInStream(nullptr, tags, a, c), 1);
  EXPECT_TRUE(a.empty());
  EXPECT_TRUE(c.empty());
}

TEST(ReadNextTagInTextFile, UnicodeAndFileErrors) {
  testing::TempDir dir;
  const std::string path = dir.file("u.xml");
  // UTF-8 text is decoded; a Ctrl-Z inside the file is an ordinary character.
  testing::Spit(path, "<t n=\"\xC3\xA9\">\x1A\xE2\x82\xAC</T>");
  const std::vector<String> tags = {u"t", u""};
  String a, c;
  {
    TTextFile f(Latin1(path));
    f.Reset();
    EXPECT_EQ(ReadNextTagInTextFile(f, tags, a, c), 0);
    EXPECT_EQ(a, u"n=\"\u00E9\"");
    EXPECT_EQ(c, u"\u001A\u20AC");
    EXPECT_TRUE(f.Eof());
  }
  // Closed or writing: the file's own error, and nothing is cleared.
  a = u"keep";
  TTextFile closed(Latin1(path));
  EXPECT_THROW(ReadNextTagInTextFile(closed, tags, a, c), EInOutError);
  TTextFile out(Latin1(dir.file("out.xml")));
  out.Rewrite();
  EXPECT_THROW(ReadNextTagInTextFile(out, tags, a, c), EInOutError);
  EXPECT_EQ(a, u"keep");
}

TEST(ScanForXMLAttrib, Cases) {
  struct Case {
    String text, name, value;
  };
  const Case cases[] = {
      {u"Filter = \"Text files|*.txt\"  EXT=txt", u"filter", u"Text files|*.txt"},
      {u"Filter = \"Text files|*.txt\"  EXT=txt", u"ext", u"txt"},
      {u"Filter = \"Text files|*.txt\"  EXT=txt", u"FILTER", u"Text files|*.txt"},
      {u"Filter = \"Text files|*.txt\"  EXT=txt", u"missing", u""},
      {u"a=1 b=\"x y\"", u"B", u"x y"},
      {u"a=1 b=\"x y\"", u"a", u"1"},
      {u"a==1 b=2", u"b", u""},  // "==" ends the walk
      {u"a\"b=1 c=2", u"c", u""},  // a quote inside a name ends it
      {u"a=1=2 c=3", u"c", u""},  // '=' inside an unquoted value ends it
      {u"a=x\"b=2", u"b", u"2"},  // a quote ends an unquoted value
      {u"a='1'", u"a", u"'1'"},  // apostrophes are plain characters
      {u"x=\"a=b c\"", u"x", u"a=b c"},
      {u"a=\"x y", u"a", u"x y"},  // cut off by the end: no failure
      {u"a=\"\" b=2", u"a", u""},
      {u"a=\"\" b=2", u"b", u"2"},
      {u"a = 1", u"a", u"1"},
      {u"a b=1", u"a b", u"1"},
      {u"a b=1", u"b", u""},
      {u"a=1 a=2", u"a", u"1"},  // the first match wins
      {u"a=1", u" a", u""},  // the wanted name is not trimmed
      {u"a\t=1", u"a", u""},  // only spaces are trimmed
      {u"a\t=1", u"a\t", u"1"},
      {u"a", u"a", u""},
      {u"", u"a", u""},
      {u"", u"", u""},
      {u"\u00C4=1", u"\u00E4", u""},  // only ASCII letters fold
      {u"\u00C4=1", u"\u00C4", u"1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text) + " / " + ToUtf8(c.name));
    EXPECT_EQ(ScanForXMLAttrib(c.text, c.name), c.value);
  }
}

}  // namespace
}  // namespace kvo
