// TStringArray XML file: the written form, round trips, files written by
// other tools, and malformed files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "dstruct/stringarray.h"
#include "platform/exceptions.h"
#include "platform/textfile.h"
#include "tests/support/fsizelimit.h"
#include "tests/support/tempdir.h"

namespace kvo {
namespace {

// Reads in binary mode so the comparison sees every byte, including each CR LF pair.
std::string ReadBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary stream is closed at the end of the statement, so the file is complete before the
// table reads it.
void WriteBytes(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

// The sizes are compared with ASSERT first, so the loops never index past the smaller table. Texts
// are compared from column 0, while column attributes start at column 1.
void ExpectSameTexts(const TStringArray& a, const TStringArray& b) {
  ASSERT_EQ(a.NrOfColumns(), b.NrOfColumns());
  ASSERT_EQ(a.NrOfRows(), b.NrOfRows());
  for (int32_t r = 1; r <= a.NrOfRows(); ++r) {
    EXPECT_EQ(a.GetRowAttrib(r), b.GetRowAttrib(r)) << r;
    for (int32_t c = 0; c <= a.NrOfColumns(); ++c)
      EXPECT_EQ(a.GetString(c, r), b.GetString(c, r)) << c << "," << r;
  }
  for (int32_t c = 1; c <= a.NrOfColumns(); ++c) EXPECT_EQ(a.GetColAttrib(c), b.GetColAttrib(c));
}

// Each test gets its own temporary folder. File turns a name inside it into the String the table's
// file functions take.
class StringArrayXml : public ::testing::Test {
 protected:
  String File(const std::string& name) { return FromUtf8(dir.file(name)); }
  testing::TempDir dir;
};

// Only non-empty cells are written, by row and then column: (0,1), (2,1), (1,3). The sizes come
// before the cells and the attributes after them, every line ends in CR LF, and the special
// characters become entities.
TEST_F(StringArrayXml, WritesTheDocumentedLayout) {
  TStringArray t;
  ASSERT_TRUE(t.Resize(2, 3));
  t.SetString(0, 1, "first");
  t.SetString(2, 1, "a & b <c> \"d\"");
  // Bytes above 0x7F are written as two-byte UTF-8, and CR and LF as numeric references, so a cell
  // stays on one line of the file.
  t.SetString(1, 3,
              "Gr\xFC\xDF"
              "e\r\n");
  // Row 2 holds no text, yet its attribute is still written as its own element.
  t.SetRowAttrib(2, 4);
  t.SetColAttrib(1, 7);
  t.SaveAsXMLFile(File("t.xml"), u"prices");
  EXPECT_EQ(ReadBytes(dir.file("t.xml")),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<strarray dataid=\"prices\">\r\n"
            "<numcols>2</numcols>\r\n"
            "<numrows>3</numrows>\r\n"
            "<cell col=\"0\" row=\"1\">first</cell>\r\n"
            "<cell col=\"2\" row=\"1\">a &amp; b &lt;c&gt; &quot;d&quot;</cell>\r\n"
            "<cell col=\"1\" row=\"3\">Gr\xC3\xBC\xC3\x9F"
            "e&#13;&#10;</cell>\r\n"
            "<rowattrib row=\"2\">4</rowattrib>\r\n"
            "<colattrib col=\"1\">7</colattrib>\r\n"
            "</strarray>\r\n");
}

// The table covers every byte value, split into two 128-byte cells, blanks at both ends, the
// longest 255-byte text made of characters that all need escaping, and the largest attribute 255.
TEST_F(StringArrayXml, RoundTripGivesAnIdenticalTable) {
  TStringArray t;
  ASSERT_TRUE(t.Resize(4, 25));
  // Cells where (r + c) is a multiple of 3 stay empty, so some rows and columns have gaps.
  for (int32_t r = 1; r <= 25; ++r)
    for (int32_t c = 0; c <= 4; ++c)
      if ((r + c) % 3 != 0) t.SetString(c, r, std::to_string(r * 7 % 11) + "-" + std::to_string(c));
  std::string every;
  for (int b = 0; b < 256; ++b) every.push_back(static_cast<char>(b));
  t.SetString(3, 4, every.substr(0, 128));
  t.SetString(3, 5, every.substr(128));
  t.SetString(2, 6, "  blanks at both ends  ");
  t.SetString(1, 7, std::string(255, '&'));
  t.SetRowAttrib(9, 255);
  t.SetColAttrib(4, 1);
  t.Sort(1, 0, false);  // written in the order shown
  t.SaveAsXMLFile(File("t.xml"), u"");
  TStringArray u;
  int changes = 0;
  u.SetOnChange([&](TObject*) { ++changes; });
  ASSERT_TRUE(u.LoadFromXMLFile(File("t.xml"), u""));
  // A whole load fires OnChange exactly once, not once per cell.
  EXPECT_EQ(changes, 1);
  ExpectSameTexts(t, u);
  // The file holds the rows in the shown order, so the loaded table's sort order is the identity.
  for (int32_t r = 1; r <= 25; ++r) EXPECT_EQ(u.GetSortOrder(r), r);
  EXPECT_EQ(u.AllocRowsBy(), 10);  // the reader's own setting stays
}

// One open text file holds caller lines and two tables. A non-empty id makes ReadFromOpenXMLFile
// look for that table, and an empty id takes the next table from the current position.
TEST_F(StringArrayXml, OpenFileHoldsSeveralTablesAndOtherText) {
  TStringArray a, b;
  a.SetString(1, 1, "table a");
  ASSERT_TRUE(b.Resize(3, 2));
  b.SetString(3, 2, "table b");
  {
    TTextFile f(File("multi.xml"));
    f.Rewrite();
    f.WriteLn(u"some header of the caller's own");
    a.WriteToOpenXMLFile(f, true, u"one");
    // The id holds a non-ASCII character, an ampersand and quotes. It is escaped on writing and
    // must still match after the reader unescapes it.
    b.WriteToOpenXMLFile(f, false, u"tw\u00F6 & \"x\"");
    f.WriteLn(u"after the tables");
    f.Close();
  }
  TStringArray got;
  TTextFile f(File("multi.xml"));
  f.Reset();
  ASSERT_TRUE(got.ReadFromOpenXMLFile(f, u"tw\u00F6 & \"x\""));
  ExpectSameTexts(b, got);
  // Reading stopped after the line of the end tag.
  EXPECT_EQ(f.ReadLn(), u"after the tables");
  f.Reset();
  ASSERT_TRUE(got.ReadFromOpenXMLFile(f, u""));  // the first table
  ExpectSameTexts(a, got);
  ASSERT_TRUE(got.ReadFromOpenXMLFile(f, u""));  // and the next one
  ExpectSameTexts(b, got);
  // With no table left the read fails and got keeps table b unchanged.
  EXPECT_FALSE(got.ReadFromOpenXMLFile(f, u""));  // no more
  ExpectSameTexts(b, got);
  f.Close();
  // An id that is not in the file and a file that does not exist both give false, not an
  // exception.
  EXPECT_FALSE(got.LoadFromXMLFile(File("multi.xml"), u"three"));
  EXPECT_FALSE(got.LoadFromXMLFile(File("missing.xml"), u""));
}

// The file mixes single quotes, a comment, blanks around a number, the sizes in reverse order, an
// empty self-closing cell, unknown elements with nested markup, a repeated cell, comments inside
// text, hex and decimal references, &apos;, a bare '>' and LF-only line ends.
TEST_F(StringArrayXml, ReadsFilesOfOtherToolsInTheSameFormat) {
  WriteBytes(dir.file("other.xml"),
             "<?xml version='1.0'?>\n<!-- made elsewhere -->\n"
             "<strarray dataid='x'><numrows> 2 </numrows><numcols>3</numcols>"
             "<cell row='2' col='3'>caf&#xE9; &#233;&apos;&gt;</cell>\n"
             "  <cell col=\"1\" row=\"1\"/>\n"
             "<note kind=\"free\">anything <b>here</b> is skipped</note><dummy/>\n"
             "<cell col=\"0\" row=\"1\">zero</cell><cell col=\"0\" row=\"1\">later wins</cell>"
             "<cell col=\"3\" row=\"1\">  a<!-- note -->b > c<!-- -->\n</cell>"
             "<cell col=\"2\" row=\"1\">&#x20AC; &#128512;</cell>"
             "<cell col=\"1\" row=\"2\">" +
                 std::string(300, 'L') +
                 "</cell>"
                 "</strarray>");
  TStringArray t;
  ASSERT_TRUE(t.LoadFromXMLFile(File("other.xml"), u"x"));
  EXPECT_EQ(t.NrOfColumns(), 3);
  EXPECT_EQ(t.NrOfRows(), 2);
  // &#xE9; and &#233; both give the single byte 0xE9.
  EXPECT_EQ(t.GetString(3, 2), "caf\xE9 \xE9'>");
  EXPECT_EQ(t.GetString(1, 1), "");
  EXPECT_EQ(t.GetString(0, 1), "later wins");
  // The comments vanish, while the blanks and the newline inside the cell are kept.
  EXPECT_EQ(t.GetString(3, 1), "  ab > c\n");
  EXPECT_EQ(t.GetString(2, 1), "? ?");  // beyond Latin-1
  // A 300-character cell is cut to its first 255 characters on reading.
  EXPECT_EQ(t.GetString(1, 2), std::string(255, 'L'));
}

// Each case must make the load fail without firing OnChange and without touching the table, which
// keeps one column and "kept" at (1,2). A load may therefore change nothing until the whole file
// has been checked.
TEST_F(StringArrayXml, MalformedFilesLeaveTheTableUnchanged) {
  // The valid 2 x 2 head makes each case that uses it fail only because of its own fault.
  const std::string head = "<strarray><numcols>2</numcols><numrows>2</numrows>";
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty file", ""},
      {"no table", "<other/>"},
      {"no sizes", "<strarray><cell col=\"1\" row=\"1\">x</cell></strarray>"},
      {"cell before the sizes",
       "<strarray><numcols>2</numcols><cell col=\"1\" row=\"1\">x</cell>"
       "<numrows>2</numrows></strarray>"},
      {"zero rows", "<strarray><numcols>2</numcols><numrows>0</numrows></strarray>"},
      {"negative columns", "<strarray><numcols>-2</numcols><numrows>2</numrows></strarray>"},
      {"size not a number", "<strarray><numcols>2x</numcols><numrows>2</numrows></strarray>"},
      {"hostile size",
       "<strarray><numcols>65535</numcols><numrows>2000000000</numrows>"
       "</strarray>"},
      {"column outside", head + "<cell col=\"3\" row=\"1\">x</cell></strarray>"},
      {"row 0", head + "<cell col=\"1\" row=\"0\">x</cell></strarray>"},
      {"cell without row", head + "<cell col=\"1\">x</cell></strarray>"},
      {"unknown reference", head + "<cell col=\"1\" row=\"1\">&nbsp;</cell></strarray>"},
      {"reference too large", head + "<cell col=\"1\" row=\"1\">&#x110000;</cell></strarray>"},
      {"unescaped <", head + "<cell col=\"1\" row=\"1\">a < b</cell></strarray>"},
      {"unescaped < in a value", head + "<cell col=\"1<\" row=\"1\">a</cell></strarray>"},
      {"wrong end tag", head + "<cell col=\"1\" row=\"1\">x</cel></strarray>"},
      {"text outside elements", head + "stray<cell col=\"1\" row=\"1\">x</cell></strarray>"},
      {"attribute over 255", head + "<rowattrib row=\"1\">256</rowattrib></strarray>"},
      {"attribute outside", head + "<colattrib col=\"3\">1</colattrib></strarray>"},
      {"unquoted attribute", head + "<cell col=1 row=\"1\">x</cell></strarray>"},
      {"missing end", head + "<cell col=\"1\" row=\"1\">x</cell>"},
      {"cut inside a tag", head + "<cell col=\"1\" ro"},
      {"unclosed comment", head + "<!-- </strarray>"},
      {"sizes twice", head + "<numrows>5</numrows></strarray>"},
  };
  // A 1-column table tells any change of size apart from the 2-column sizes in the cases.
  TStringArray t;
  ASSERT_TRUE(t.Resize(1, 2));
  t.SetString(1, 2, "kept");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(dir.file("bad.xml"), c.text);
    int changes = 0;
    // A new handler for each case makes the counter refer to that case only.
    t.SetOnChange([&](TObject*) { ++changes; });
    EXPECT_FALSE(t.LoadFromXMLFile(File("bad.xml"), u""));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(t.NrOfColumns(), 1);
    EXPECT_EQ(t.GetString(1, 2), "kept");
  }
}

// The save replaces the file only when the whole table is written: a
// failure part way (here a file-size limit) leaves the previous file.
TEST_F(StringArrayXml, FailedSaveLeavesThePreviousFile) {
  const std::string old = "<?xml version=\"1.0\"?><strarray dataid=\"x\"></strarray>";
  WriteBytes(dir.file("t.xml"), old);
  TStringArray t;
  ASSERT_TRUE(t.Resize(3, 400));
  // 3 x 400 cells of 26 characters give well over 1200 cell lines, far beyond the 4096-byte limit,
  // so the save fails part way.
  t.Fill(std::string_view("a cell text of some length"));
  const int code =
      testing::TextSaveHitsTheLimit(4096, [&] { t.SaveAsXMLFile(File("t.xml"), u"x"); });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadBytes(dir.file("t.xml")), old);
  // Only t.xml may remain in the folder, so no partly written helper file is left beside it.
  EXPECT_EQ(testing::FolderListing(dir.path()), std::vector<std::string>{"t.xml"});
  // Without the limit the same save goes through.
  t.SaveAsXMLFile(File("t.xml"), u"x");
  TStringArray back;
  ASSERT_TRUE(back.LoadFromXMLFile(File("t.xml"), u"x"));
  ExpectSameTexts(t, back);
}
}  // namespace
}  // namespace kvo
