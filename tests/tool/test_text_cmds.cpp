// kvo tail and kvo ascheader, driven through the installed program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files.h"
#include "support/tempdir.h"
#include "tool/run_kvo.h"

namespace kvo::testing {
namespace {

using ::testing::HasSubstr;

struct Case {
  std::string name;
  std::vector<std::string> args;  // before FILE
  int status;
  std::string out;
  std::string err;  // a part of standard error; empty: none at all
};

// Runs each case on `input` given as a file and as standard input ("-").
void RunOnFileAndStdin(const std::string& command, const std::string& input,
                       const std::vector<Case>& cases) {
  TempDir dir;
  Spit(dir.file("in"), input);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case runs twice, once naming the temporary file and once as "-", so one expected output
    // must hold for both sources. Standard input is fed only on the "-" run.
    for (const std::string& file : {dir.file("in"), std::string("-")}) {
      std::vector<std::string> args = {command};
      args.insert(args.end(), c.args.begin(), c.args.end());
      args.push_back(file);
      const KvoResult r = RunKvo(args, file == "-" ? input : std::string());
      EXPECT_EQ(r.status, c.status) << file << r.err;
      EXPECT_EQ(r.out, c.out) << file;
      if (c.err.empty()) {
        EXPECT_EQ(r.err, "") << file;
      } else {
        EXPECT_THAT(r.err, HasSubstr(c.err)) << file;
        // FILE is the operand as given, so on the standard-input run the message must start "kvo
        // tail: -: ".
        EXPECT_THAT(r.err, HasSubstr("kvo " + command + ": " + file + ": ")) << file;
      }
    }
  }
}

TEST(ToolTail, LastLinesOfEveryLineEnd) {
  // The input mixes CR LF, a lone CR and LF line ends and has no final LF. Every expectation shows
  // each end written as LF and the unterminated last line counted. The lone byte 0xE9 comes out as
  // the two bytes C3 A9. In JSON, "lines" is 5, the whole count, even when only two lines are
  // listed.
  RunOnFileAndStdin(
      "tail", "one\r\ntwo\rthree\nf\xC3\xBCnf\n\xE9nd",
      {
          {"default ten", {}, 0, "one\ntwo\nthree\nf\xC3\xBCnf\n\xC3\xA9nd\n", ""},
          {"last two", {"-n", "2"}, 0, "f\xC3\xBCnf\n\xC3\xA9nd\n", ""},
          {"one", {"-n1"}, 0, "\xC3\xA9nd\n", ""},
          {"none", {"-n", "0"}, 0, "", ""},
          {"JSON",
           {"-n", "2", "--json"},
           0,
           "{\"lines\":5,\"last\":[\"f\xC3\xBCnf\",\"\xC3\xA9nd\"]}\n",
           ""},
          {"JSON counts with -n 0", {"--lines=0", "--json"}, 0, "{\"lines\":5,\"last\":[]}\n", ""},
      });
  // With empty input there are zero lines: the text form prints nothing, but JSON still prints a
  // record with "lines":0.
  RunOnFileAndStdin("tail", "",
                    {
                        {"empty input", {}, 0, "", ""},
                        {"empty input as JSON", {"--json"}, 0, "{\"lines\":0,\"last\":[]}\n", ""},
                    });
}

TEST(ToolTail, UsageAndInputErrors) {
  TempDir dir;
  struct Err {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // The messages show both bounds 0 and 1000000 as allowed. Both range rows expect status 2 with
  // empty output although "x" was never created, so the range check must come before the file is
  // opened.
  const Err cases[] = {
      {{"tail", "-n", "-1", dir.file("x")}, 2, "--lines: -1 is out of range (0 to 1000000)"},
      {{"tail", "-n", "1000001", dir.file("x")}, 2, "out of range"},
      {{"tail", dir.file("missing")}, 1, "kvo tail: " + dir.file("missing") + ": "},
      {{"tail", dir.path().string()}, 1, "Is a directory"},
  };
  for (const Err& c : cases) {
    // The last argument is the file operand, which tells the rows apart in failure output.
    SCOPED_TRACE(c.args.back());
    const KvoResult r = RunKvo(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_THAT(r.err, HasSubstr(c.err));
  }
}

TEST(ToolAscHeader, ReadsTheHeaderOrNamesTheBrokenRule) {
  const std::string good =
      "My \x1b"
      "data\r\n12\r\n5 columns\r\ntrue\tFALSE   true\r\n1 2 3\r\n";
  RunOnFileAndStdin("ascheader", good,
                    {
                        {"text",
                         {},
                         0,
                         "comment:      'My \\x1Bdata'\nfirst count:  12\nsecond count: 5\n"
                         "flags:        true false true false\n",
                         ""},
                        {"JSON",
                         {"--json"},
                         0,
                         "{\"result\":0,\"comment\":\"My \\u001Bdata\",\"firstCount\":12,"
                         "\"secondCount\":5,\"flags\":[true,false,true,false]}\n",
                         ""},
                    });
  struct Bad {
    std::string name, input;
    int code;
    std::string rule;
  };
  const std::string kLine2 = "line 2 does not hold a whole number greater than 0";
  const Bad bad[] = {
      {"first count 0", "c\n0\n5\nTRUE TRUE TRUE\n", -1, kLine2},
      {"empty", "", -1, kLine2},
      {"second count missing", "c\n4\n", -2, "line 3 does not hold a whole number greater than 0"},
      {"bad flag", "c\n4\n4\nTRUE YES TRUE\n", -3,
       "one of the first three flags of line 4 is neither TRUE nor FALSE"},
  };
  for (const Bad& b : bad) {
    const std::string code = std::to_string(b.code);
    RunOnFileAndStdin("ascheader", b.input,
                      {
                          {b.name, {}, 1, "", b.rule + " (code " + code + ")"},
                          {b.name + " as JSON",
                           {"--json"},
                           1,
                           "{\"result\":" + code + ",\"error\":\"" + b.rule + "\"}\n",
                           b.rule},
                      });
  }
}

}  // namespace
}  // namespace kvo::testing
