// kvo lines, kvo tags and kvo label, driven through the installed program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files.h"
#include "support/tempdir.h"
#include "tool/run_kvo.h"

namespace kvo::testing {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// A named case for one command: args come before the FILE operand and after follows it, which is
// where tags takes its TAG names.
struct Case {
  std::string name;
  std::vector<std::string> args;
  std::string out;
  std::vector<std::string> after = {};  // operands after FILE
};

// Runs each case on `input` given as a file and as standard input ("-").
void RunOnFileAndStdin(const std::string& command, const std::string& input,
                       const std::vector<Case>& cases) {
  // One file holds the input for all cases. Each case runs twice, once by path with empty standard
  // input and once as - with the input piped, and both must give the same output, status 0 and
  // nothing on standard error.
  TempDir dir;
  Spit(dir.file("in"), input);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& file : {dir.file("in"), std::string("-")}) {
      std::vector<std::string> args = {command};
      args.insert(args.end(), c.args.begin(), c.args.end());
      args.push_back(file);
      args.insert(args.end(), c.after.begin(), c.after.end());
      const KvoResult r = RunKvo(args, file == "-" ? input : std::string());
      EXPECT_EQ(r.status, 0) << file << r.err;
      EXPECT_EQ(r.out, c.out) << file;
      EXPECT_EQ(r.err, "") << file;
    }
  }
}

TEST(ToolLines, CountsLineFeedsAndPrintsTheLinesOfEachMode) {
  const std::string input = "a\r\nb\rc\n\nd";
  // In a\r\nb\rc\n\nd the count is 3, the line feeds; the unended d is not counted. Mode 0 splits
  // on LF and drops a CR before it (a, b\rc, empty, d); 1 splits on CR (a, \nb, c\n\nd); 2 on each
  // CR and each LF, six lines; 3 not at all; 4 only on CRLF. Every printed line ends with LF.
  RunOnFileAndStdin(
      "lines", input,
      {
          {"count", {}, "3\n"},
          {"count as JSON", {"--json"}, "{\"lines\":3}\n"},
          {"mode 0", {"--print", "-n"}, "1\ta\n2\tb\rc\n3\t\n4\td\n"},
          {"mode 1", {"--print", "-n", "--eol", "1"}, "1\ta\n2\t\nb\n3\tc\n\nd\n"},
          {"mode 2", {"--print", "-n", "--eol=2"}, "1\ta\n2\t\n3\tb\n4\tc\n5\t\n6\td\n"},
          {"mode 3", {"--print", "-n", "--eol", "3"}, "1\ta\r\nb\rc\n\nd\n"},
          {"mode 4", {"--print", "-n", "--eol", "4"}, "1\ta\n2\tb\rc\n\nd\n"},
          {"unnumbered", {"--print"}, "a\nb\rc\n\nd\n"},
          {"as JSON", {"--print", "--json"}, "[\"a\",\"b\\rc\",\"\",\"d\"]\n"},
      });
  // A file ending with its line end has no empty last line; bytes that are
  // not UTF-8 are each the character of their code in JSON.
  RunOnFileAndStdin("lines", "caf\xc3\xa9\n\xe9t\xe9\n",
                    {{"UTF-8 and Latin-1 in JSON",
                      {"--print", "--json"},
                      "[\"caf\xc3\xa9\",\"\xc3\xa9t\xc3\xa9\"]\n"},
                     {"raw bytes", {"--print"}, "caf\xc3\xa9\n\xe9t\xe9\n"}});
  RunOnFileAndStdin("lines", "",
                    {{"empty count", {}, "0\n"}, {"empty print", {"--print", "--json"}, "[]\n"}});
  // Input of many blocks, with a line longer than a block, read as it
  // arrives from standard input as from the file.
  std::string big;
  // 20000 lines of 0 to 36 x's, a 70000-byte line and end make 20002 lines; since each ends with
  // LF, --print gives the input back unchanged.
  for (int i = 0; i < 20000; ++i) big += std::string(static_cast<size_t>(i % 37), 'x') + "\n";
  big += std::string(70000, 'L') + "\nend\n";
  RunOnFileAndStdin(
      "lines", big,
      {{"many blocks counted", {}, "20002\n"}, {"many blocks printed", {"--print"}, big}});
}

TEST(ToolTags, ListsEachTagWithItsIndexAttributesAndContents) {
  const std::string input =
      "<!-- a comment -->\n<Item id=\"a b\" n=1>x<b>y</b>\n</ITEM>\n<empty K=v/>\n"
      "<other>z</other>tail";
  // The comment is skipped and the text after the last tag ignored. Item closes with </ITEM>
  // whatever the case, and its contents keep the nested <b> and the line feed, shown as \x0A; the
  // self-closing empty has no contents. Without TAG operands each index is -1; given OTHER and
  // item, item gets 1 and other 0, the position of the TAG matched ignoring case. --attr k finds
  // K, --attr=ID gives a b without quotes, and a missing attribute is empty.
  RunOnFileAndStdin(
      "tags", input,
      {
          {"no TAG", {}, "-1 'id=\"a b\" n=1' 'x<b>y</b>\\x0A'\n-1 'K=v' ''\n-1 '' 'z'\n"},
          {"TAGs in any case",
           {},
           "1 'id=\"a b\" n=1' 'x<b>y</b>\\x0A'\n-1 'K=v' ''\n0 '' 'z'\n",
           {"OTHER", "item"}},
          {"one attribute", {"--attr", "k"}, "-1 ''\n-1 'v'\n-1 ''\n"},
          {"a quoted attribute", {"--attr=ID"}, "-1 'a b'\n-1 ''\n-1 ''\n"},
          {"JSON",
           {"--json"},
           "[{\"index\":-1,\"attributes\":\"id=\\\"a b\\\" n=1\",\"contents\":\"x<b>y</b>\\n\"},"
           "{\"index\":-1,\"attributes\":\"K=v\",\"contents\":\"\"},"
           "{\"index\":-1,\"attributes\":\"\",\"contents\":\"z\"}]\n"},
          {"JSON of an attribute",
           {"--json", "--attr", "n"},
           "[{\"index\":-1,\"value\":\"1\"},{\"index\":-1,\"value\":\"\"},"
           "{\"index\":-1,\"value\":\"\"}]\n"},
      });
  RunOnFileAndStdin("tags", "no tags at all", {{"no tags", {"--json"}, "[]\n"}});
}

TEST(ToolLabel, WriteThenReadGivesTheSettingsBack) {
  TempDir dir;
  // The tab in the caption is written as a space and the line feed kept. Numbers are written as a
  // sign or space, four mantissa digits and a four-digit exponent: 12.5 as 1.250E+0001, -3 as
  // -3.000E+0000. Lines end with CRLF.
  const KvoResult w = RunKvo({"label", "write", "--caption", "Peak\tone\ntwo", "--x", "12.5",
                              "--y=-3", "--id", "p1", "-o", dir.file("p1.xml")});
  ASSERT_EQ(w.status, 0) << w.err;
  EXPECT_EQ(w.out, "");
  const std::string p1 = Slurp(dir.file("p1.xml"));
  EXPECT_THAT(p1, StartsWith(" <?xml version=\"1.0\"?>\r\n\r\n"
                             " <!-- TCustomTextLabel / Kvo Component Suite -->\r\n"
                             " <custtextlbl sig=\"ZEZIZezov\" vers=\"1.0\" id=\"p1\">\r\n"
                             "   <posxy x= 1.250E+0001 y=-3.000E+0000 />\r\n"
                             "   <caption>Peak one\ntwo</caption>\r\n"));
  EXPECT_THAT(p1, EndsWith(" </custtextlbl>\r\n"));
  // Standard output carries the same bytes.
  const KvoResult p2 = RunKvo({"label", "write", "--caption", "Second", "--id", "p2"});
  ASSERT_EQ(p2.status, 0) << p2.err;
  // both.xml holds two labels. Reading without --id gives the first; --id P2 finds the label
  // written as p2, so identifiers match ignoring case, and p2, written without --x and --y, reads
  // back at 100, 10.
  Spit(dir.file("both.xml"), p1 + p2.out);

  const std::string first =
      "position: 12.5, -3\ncaption: 'Peak one\\x0Atwo'\nlayer: 1\nshadow offset: 0, 0\n"
      "colours: border $000000, background $C0C0C0, shadow $808080\ntransparent: no\n"
      "visible: yes\nalignment: taCenter, vaBottom\n";
  struct ReadCase {
    std::vector<std::string> args;
    std::string input, out;
  };
  const ReadCase cases[] = {
      {{"label", "read", dir.file("both.xml")}, "", first},
      {{"label", "read", "-"}, p1 + p2.out, first},
      {{"label", "read", "--id", "P2", dir.file("both.xml")},
       "",
       "position: 100, 10\ncaption: 'Second'\nlayer: 1\nshadow offset: 0, 0\n"
       "colours: border $000000, background $C0C0C0, shadow $808080\ntransparent: no\n"
       "visible: yes\nalignment: taCenter, vaBottom\n"},
      {{"label", "read", "--json", "--id", "p1", dir.file("both.xml")},
       "",
       "{\"x\":12.5,\"y\":-3,\"caption\":\"Peak one\\ntwo\",\"layer\":1,\"shadowDx\":0,"
       "\"shadowDy\":0,\"border\":\"$000000\",\"background\":\"$C0C0C0\",\"shadow\":"
       "\"$808080\",\"transparent\":false,\"visible\":true,\"alignment\":\"taCenter\","
       "\"verticalAlignment\":\"vaBottom\"}\n"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const KvoResult r = RunKvo(c.args, c.input);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
}

TEST(ToolStreamCommands, FailuresAndUsageErrors) {
  TempDir dir;
  std::string cut = RunKvo({"label", "write", "--id", "x"}).out;
  // cut ends just before the closing tag, so it holds no complete label, while x.xml is whole but
  // has only the identifier x.
  cut.resize(cut.find("</custtextlbl>"));
  Spit(dir.file("cut.xml"), cut);
  Spit(dir.file("x.xml"), RunKvo({"label", "write", "--id", "x"}).out);
  struct Failure {
    std::vector<std::string> args;
    std::string err;
  };
  const Failure failures[] = {
      {{"lines", "missing.txt"}, "kvo lines: missing.txt: No such file or directory\n"},
      {{"lines", "--print", "."}, "kvo lines: .: Is a directory\n"},
      {{"tags", "missing.xml"}, "kvo tags: missing.xml: No such file or directory\n"},
      {{"label", "read", "."}, "kvo label: .: Is a directory\n"},
      {{"label", "read", "cut.xml"}, "kvo label: cut.xml: no complete label\n"},
      {{"label", "read", "--id", "y", "x.xml"},
       "kvo label: x.xml: no complete label with the identifier 'y'\n"},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(::testing::PrintToString(f.args));
    KvoRun run;
    run.args = f.args;
    // The temporary directory is the working directory, so the relative names and . resolve there;
    // each failure exits with 1 and leaves standard output empty.
    run.cwd = dir.path().string();
    const KvoResult r = RunKvo(run);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, f.err);
    EXPECT_EQ(r.out, "");
  }
  // Usage errors exit with 2 and name the command: an --eol outside 0 to 4, --eol or -n without
  // --print, -n with --json, no file, an empty TAG, no label action, an x beyond double range, a
  // caption holding its closing tag and an id holding a double quote.
  const std::vector<std::string> usage[] = {
      {"lines", "--eol", "5", "--print"},
      {"lines", "--eol", "-1", "--print"},
      {"lines", "--eol", "1"},
      {"lines", "-n"},
      {"lines", "--print", "-n", "--json"},
      {"tags"},
      {"tags", "-", ""},
      {"label"},
      {"label", "write", "--x", "1e309"},
      {"label", "write", "--caption", "a</caption>"},
      {"label", "write", "--id", "a\"b"},
  };
  for (const auto& args : usage) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const KvoResult r = RunKvo(args, "x\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr("kvo " + args[0]));
    EXPECT_EQ(r.out, "");
  }
  // A failed write keeps the old file.
  Spit(dir.file("old.xml"), "old");
  KvoRun full;
  full.args = {"label", "write", "-o", dir.file("old.xml")};
  // The file size limit makes writing the label fail; the exit is 1 and old.xml still reads old.
  full.fileSizeLimit = 10;
  EXPECT_EQ(RunKvo(full).status, 1);
  EXPECT_EQ(Slurp(dir.file("old.xml")), "old");
}

}  // namespace
}  // namespace kvo::testing
