// The check of the XML table file that `kvo table` runs after the table's
// own reader reads the same cells as that reader, driven through the
// installed program: a text that does not fit a cell is refused exactly
// when it reaches the table.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool/run_kvo.h"

namespace kvo::testing {
namespace {

using ::testing::HasSubstr;

TEST(ToolReaders, TheXmlCheckMeasuresTheCellsTheTableHolds) {
  const std::string euro = "\xE2\x82\xAC";  // U+20AC, which no cell holds
  const auto table = [](const std::string& attrs, const std::string& body) {
    return "<strarray" + attrs + "><numcols>1</numcols><numrows>2</numrows>" + body + "</strarray>";
  };
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string in;
    std::string message;  // the refusal, or "" when the table loads
    std::string out;  // the CSV written when it loads
  };
  const Case cases[] = {
      {"a comment ends at the first --> the reader finds",
       {},
       table("", "<cell col='1' row='1'>a<!-- x ---> < y --></cell><cell col='1' row='2'>" + euro +
                     "</cell>"),
       "kvo table: -: row 2, column 1: U+20AC",
       ""},
      {"a comment that hides a text",
       {},
       table("", "<cell col='1' row='1'>a<!-- x --->" + euro + "<!-- y -->b</cell>"),
       "",
       "ab\n\"\"\n"},
      {"a declaration inside a cell's text",
       {},
       table("", "<cell col='1' row='1'>a<?pi?>" + euro + "</cell>"),
       "kvo table: -: row 1, column 1: U+20AC",
       ""},
      {"an element the reader skips with its content",
       {},
       table("", "<note><cell col='1' row='1'>" + euro +
                     "</cell></note><cell col='1' row='1'>ok</cell>"),
       "",
       "ok\n\"\"\n"},
      {"a cell a later one replaces",
       {},
       table("", "<cell col='1' row='2'>" + euro + "</cell><cell col=' +1' row='2'>ok</cell>"),
       "",
       "\"\"\nok\n"},
      {"a cell a later empty one replaces",
       {},
       table("", "<cell col='1' row='1'>" + euro + "</cell><cell col='1' row='1'/>"),
       "",
       "\"\"\n\"\"\n"},
      {"a later cell that does not fit",
       {},
       table("", "<cell col='1' row='1'>ok</cell><cell col='1' row='1'>" + euro + "</cell>"),
       "kvo table: -: row 1, column 1: U+20AC",
       ""},
      {"an empty table element before the table",
       {},
       "<strarray/>" + table("", "<cell col='1' row='1'>" + euro + "</cell>"),
       "kvo table: -: row 1, column 1: U+20AC",
       ""},
      {"a table of another dataid holding one of this dataid",
       {"--id", "b"},
       "<strarray dataid='a'><strarray dataid='b'></strarray></strarray>" +
           table(" dataid='b'", "<cell col='1' row='1'>" + euro + "</cell>"),
       "kvo table: -: row 1, column 1: U+20AC",
       ""},
      {"a dataid written with references",
       {"--id", "<b"},
       table(" dataid='&lt;&#98;'", "<cell col='1' row='1'>" + euro + "</cell>"),
       "kvo table: -: row 1, column 1: U+20AC",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args{"table", "--xml"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const KvoResult r = RunKvo(args, c.in);
    if (c.message.empty()) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, c.out);
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_THAT(r.err, HasSubstr(c.message));
    }
  }
}

}  // namespace
}  // namespace kvo::testing
