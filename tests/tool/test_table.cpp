// kvo table and kvo tables, driven through the installed program.
#include <dirent.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"
#include "support/tempdir.h"
#include "tool/run_kvo.h"

namespace kvo::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A CSV table of `rows` rows whose second column is out of order; the
// third column is `pad` characters longer.
std::string GeneratedCsv(int rows, size_t pad = 0) {
  std::string s;
  // The reservation assumes about 40 bytes per row plus the padding; it only sets capacity, so a
  // wrong estimate costs a reallocation and never changes the text.
  s.reserve(static_cast<size_t>(rows) * (40 + pad));
  // A fixed seed makes every run build the same table, so failures can be reproduced.
  uint32_t x = 12345;
  for (int i = 0; i < rows; ++i) {
    // The arithmetic is on uint32_t, so it wraps modulo 2^32 and the sequence stays well defined
    // and the same on every platform.
    x = x * 1103515245u + 12345u;
    // Column 1 is the row index in order, while column 2 follows the pseudo-random x, so sorting
    // by column 2 really reorders the rows; column 3 carries the padding of 'w' characters.
    s += std::to_string(i) + ",name" + std::to_string(x % 100000000u) + ",some more text " +
         std::to_string(x % 977) + std::string(pad, 'w') + "\n";
  }
  return s;
}

// KVO_TOOL_PREFIX comes from the build, so the sample is read from the installed tree rather than
// the source tree.
const std::string kSample = std::string(KVO_TOOL_PREFIX) + "/share/kvo/samples/table.csv";

TEST(ToolTable, SortsAndFindsInTheBundledSample) {
  const KvoResult sorted = RunKvo({"table", "--sort", "2", kSample});
  EXPECT_EQ(sorted.status, 0) << sorted.err;
  // The quoted field containing a comma comes out quoted again, which shows the sort rewrites CSV
  // by its quoting rules.
  EXPECT_THAT(sorted.out,
              StartsWith("C,Carbon,12.011\nCu,Copper,63.546\nAu,\"Gold, Latin aurum\","));
  // The search ignores case by default: "CARB" matches "Carbon", and the answer names the first
  // matching cell by column and row.
  const KvoResult found = RunKvo({"table", "--find", "CARB", kSample});
  EXPECT_EQ(found.status, 0);
  EXPECT_EQ(found.out, "column 2, row 3: Carbon\n");
  // Standard input, named "-" or not named, reads the same.
  const std::string csv = Slurp(kSample);
  EXPECT_EQ(RunKvo({"table", "--sort", "2", "-"}, csv).out, sorted.out);
  // "--sort=2" is the joined form of the same option, and "-o -" sends the table to standard
  // output just as leaving -o out does.
  EXPECT_EQ(RunKvo({"table", "--sort=2", "-o", "-"}, csv).out, sorted.out);
  // Descending, and a second key for rows equal in the first.
  EXPECT_EQ(RunKvo({"table", "--sort", "1", "--desc"}, "b,1\na,2\nc,3\n").out, "c,3\nb,1\na,2\n");
  // Sorting by column 1 ignores case, so "x" and "X" tie and column 2 decides: "a" before "b" puts
  // "X,a" ahead of "x,b", and "w,c" comes first on column 1 alone.
  EXPECT_EQ(RunKvo({"table", "--sort", "1", "--then", "2"}, "x,b\nX,a\nw,c\n").out,
            "w,c\nX,a\nx,b\n");
}

TEST(ToolTable, CsvIsReadAndWrittenByItsRules) {
  struct Case {
    std::string in, out;
    std::vector<std::string> extra;
  };
  // With no sort option each case only reads and writes the table, so the output shows how the
  // reader normalised the input.
  const Case cases[] = {
      {"a,\"b,c\",\"say \"\"hi\"\"\"\n", "a,\"b,c\",\"say \"\"hi\"\"\"\n", {}},
      {"a,\"two\nlines\"\n", "a,\"two\nlines\"\n", {}},
      {"x\r\ny\rz", "x\ny\nz\n", {}},  // CR LF, a lone CR, no final line end
      {"\xEF\xBB\xBF"
       "a\n\n\nb\n",
       "a\nb\n",
       {}},  // byte-order mark, blank lines
      {"a,b,c\nd\n", "a,b,c\nd,,\n", {}},  // as many columns as the longest line
      {"\"\"\n", "\"\"\n", {}},  // one empty field is not a blank line
      {"caf\xC3\xA9;b\n", "caf\xC3\xA9;b\n", {"--sep", ";"}},  // Latin-1 letters round-trip
      {"k\tv\n", "k\tv\n", {"--sep", "tab"}},
      {"k,v\n", "k,v\n", {"--col0"}},  // the first field in column 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    std::vector<std::string> args{"table"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const KvoResult r = RunKvo(args, c.in);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
  const KvoResult open = RunKvo({"table"}, "a\nb,\"never\nends\n");
  EXPECT_EQ(open.status, 1);
  EXPECT_EQ(open.err, "kvo table: -: the quoted field that starts on line 2 never ends\n");
  // Blank lines are dropped, so input made only of line ends leaves no rows, and that is a failure
  // rather than an empty table.
  const KvoResult empty = RunKvo({"table"}, "\n\n");
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err, "kvo table: -: holds no rows\n");
}

TEST(ToolTable, XmlRoundTripsThroughStandardInputAndOutput) {
  // The ampersand, angle brackets and doubled quote make sure both the XML escaping and the CSV
  // quoting are exercised on the way out and back.
  const std::string csv = "b,x & <y>\na,\"q\"\"uote\"\n";
  const KvoResult xml = RunKvo({"table", "--to-xml", "--id", "t1"}, csv);
  ASSERT_EQ(xml.status, 0) << xml.err;
  // The XML prolog and the strarray element end in CR LF, and --id becomes the dataid attribute.
  EXPECT_THAT(xml.out, StartsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                  "<strarray dataid=\"t1\">\r\n"));
  EXPECT_THAT(xml.out, HasSubstr(">x &amp; &lt;y&gt;</cell>"));
  // Reading the XML needs the same --id; sorting on column 1 puts the "a" row first, and its
  // embedded quote is doubled again in the CSV output.
  const KvoResult back = RunKvo({"table", "--xml", "--id", "t1", "--sort", "1", "-"}, xml.out);
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(back.out, "a,\"q\"\"uote\"\nb,x & <y>\n");
  // The table is stored under id t1, so asking for t2 finds nothing and exits 1.
  const KvoResult other = RunKvo({"table", "--xml", "--id", "t2"}, xml.out);
  EXPECT_EQ(other.status, 1);
  EXPECT_EQ(other.err, "kvo table: -: holds no valid table with dataid 't2'\n");
}

TEST(ToolTable, FindPrintsTextOrJson) {
  // Row 1 is the header. The second cell holds quotes and a backslash so the JSON form must escape
  // both, and the third ends in a two-byte character.
  const std::string csv = "id,name\n1,\"say \"\"a\\b\"\"\"\n2,caf\xC3\xA9\n";
  struct Case {
    std::vector<std::string> args;
    std::string out;
    int status;
  };
  // Exit 1 means not found: --case makes "CAF" miss "caf…", and --exact needs the whole cell to
  // match, so "caf" misses a longer cell. In the last case the descending sort on column 1 orders
  // the rows "id", "2", "1", so "2" is in row 2.
  const Case cases[] = {
      {{"--find", "CAF"}, "column 2, row 3: caf\xC3\xA9\n", 0},
      {{"--find", "CAF", "--case"}, "", 1},
      {{"--find", "caf", "--exact"}, "", 1},
      {{"--find", "caf", "--json"},
       "{\"found\":true,\"column\":2,\"row\":3,\"text\":\"caf\xC3\xA9\"}\n",
       0},
      {{"--find", "say", "--json"},
       "{\"found\":true,\"column\":2,\"row\":2,\"text\":\"say \\\"a\\\\b\\\"\"}\n",
       0},
      {{"--find", "nothing", "--json"}, "{\"found\":false}\n", 1},
      // The column 0 is searched first, and sorting comes before finding.
      {{"--find", "1", "--col0", "--json"},
       "{\"found\":true,\"column\":0,\"row\":2,\"text\":\"1\"}\n",
       0},
      {{"--find", "2", "--sort", "1", "--desc", "--exact"}, "column 1, row 2: 2\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::vector<std::string> args{"table"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const KvoResult r = RunKvo(args, csv);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    // A failed search also says "not found" on standard error, whether the result is printed as
    // text or as JSON.
    if (c.status == 1) {
      EXPECT_THAT(r.err, HasSubstr("not found"));
    }
  }
  // With -o the table is written as well, the result still on standard
  // output.
  TempDir dir;
  // Without a sort the file written by -o matches the input byte for byte, while the JSON result
  // still goes to standard output.
  const KvoResult r = RunKvo({"table", "--find", "caf", "--json", "-o", dir.file("t.csv")}, csv);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "{\"found\":true,\"column\":2,\"row\":3,\"text\":\"caf\xC3\xA9\"}\n");
  EXPECT_EQ(Slurp(dir.file("t.csv")), csv);
}

TEST(ToolTable, UsageErrorsExitTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // --sort accepts 0 to 2147483646 and --then 1 to 2147483646; a leading space or trailing letters
  // is not a number; the separator must be one ASCII character other than the quote; --json leaves
  // no room for a second output; and two input files are too many.
  const Case cases[] = {
      {{"--sort", "-1"}, "--sort: -1 is out of range (0 to 2147483646)"},
      {{"--sort", "2147483647"}, "--sort: 2147483647 is out of range"},
      {{"--sort", "1x"}, "--sort: '1x' is not a whole number"},
      {{"--sort", " 1"}, "is not a whole number"},
      {{"--sort", "1", "--then", "0"}, "--then: 0 is out of range (1 to 2147483646)"},
      {{"--then", "2"}, "--then requires --sort"},
      {{"--desc"}, "--desc requires --sort"},
      {{"--exact"}, "--exact requires --find"},
      {{"--json"}, "--json requires --find"},
      {{"--find", "a", "--json", "--to-xml"}, "--json prints the result of --find alone"},
      {{"--find", "a", "--json", "-o", "-"}, "--json prints the result of --find alone"},
      {{"--sep", "ab"}, "'ab' is not one ASCII character"},
      {{"--sep", "\""}, "is not one ASCII character"},
      {{"--xml", "--csv"}, "--xml excludes --csv"},
      {{"-o", ""}, "the file name is empty"},
      {{"a", "b"}, "kvo table: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::vector<std::string> args{"table"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const KvoResult r = RunKvo(args, "a,b\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr(c.message));
    // A usage error writes nothing to standard output.
    EXPECT_EQ(r.out, "");
  }
  // A column number that is valid but outside this table is a failure.
  const KvoResult outside = RunKvo({"table", "--sort", "3"}, "a,b\n");
  EXPECT_EQ(outside.status, 1);
  EXPECT_EQ(outside.err, "kvo table: sort column 3 is outside the table (columns 0 .. 2)\n");
}

TEST(ToolTable, TextsACellCannotHoldAreRefusedUnlessLossy) {
  const std::string wide =
      "a,b\nc,x\xE2\x82\xAC"
      "y\n";  // U+20AC in row 2, column 2
  // A cell holds at most 255 characters, so 256 'z's fail by one while the "255 fit" case loads.
  const std::string longText = "a," + std::string(256, 'z') + "\n";
  // The head declares 2 columns and 3 rows, and each cell is placed by its col and row attributes,
  // so missing cells come out empty, as in ",\n,\n,?\n".
  const std::string xmlHead = "<strarray><numcols>2</numcols><numrows>3</numrows>";
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string in;
    std::string message;  // "" when the table loads
    std::string lossyOut;  // the CSV written with --lossy
  };
  // With --col0 the first field is column 0, so the same character is reported one column lower,
  // and the leading blank line still counts in the line number. In lossy output each refused
  // character becomes '?', and the single character above the BMP becomes two of them. Text inside
  // an XML comment is not stored, so that table loads.
  const Case cases[] = {
      {"csv",
       {},
       wide,
       "kvo table: -: row 2, column 2 (line 2): U+20AC '\xE2\x82\xAC' cannot be stored",
       "a,b\nc,x?y\n"},
      {"csv col0",
       {"--col0"},
       "\n" + wide,
       "kvo table: -: row 2, column 1 (line 3): U+20AC",
       "a,b\nc,x?y\n"},
      {"astral", {}, "\xF0\x9F\x98\x80\n", "row 1, column 1 (line 1): U+1F600", "??\n"},
      {"long",
       {},
       longText,
       "kvo table: -: row 1, column 2 (line 1): a text of more than 255",
       "a," + std::string(255, 'z') + "\n"},
      {"255 fit", {}, "a," + std::string(255, 'z') + "\n", "", ""},
      {"latin-1", {}, "\xC3\xBF\n", "", ""},
      {"xml reference",
       {"--xml"},
       xmlHead + "<cell col=\"2\" row=\"3\">&#x20AC;</cell></strarray>",
       "kvo table: -: row 3, column 2: U+20AC",
       ",\n,\n,?\n"},
      {"xml utf-8",
       {"--xml"},
       xmlHead + "<cell row='1' col='1'>ok</cell><cell row='2' col='1'>\xE2\x82\xAC</cell>"
                 "</strarray>",
       "kvo table: -: row 2, column 1: U+20AC",
       "ok,\n?,\n,\n"},
      {"xml comment",
       {"--xml"},
       xmlHead + "<cell col=\"1\" row=\"1\">a<!-- \xE2\x82\xAC -->b</cell></strarray>",
       "",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args{"table"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const KvoResult strict = RunKvo(args, c.in);
    // Cases with an empty message only check that the table loads in strict mode.
    if (c.message.empty()) {
      EXPECT_EQ(strict.status, 0) << strict.err;
      continue;
    }
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(strict.out, "");
    EXPECT_THAT(strict.err, StartsWith("kvo table: "));
    EXPECT_THAT(strict.err, HasSubstr(c.message));
    // With --lossy the same input succeeds, and a warning on standard error counts the changed
    // cells.
    args.push_back("--lossy");
    const KvoResult lossy = RunKvo(args, c.in);
    EXPECT_EQ(lossy.status, 0);
    EXPECT_EQ(lossy.out, c.lossyOut);
    EXPECT_EQ(lossy.err,
              "kvo table: warning: 1 cell was changed to fit (at most 255 characters "
              "U+0000 .. U+00FF)\n");
  }
  // A refused table leaves the output file alone.
  TempDir dir;
  Spit(dir.file("out.csv"), "old\n");
  // The table is refused before anything is written, so out.csv keeps its old content.
  const KvoResult r = RunKvo({"table", "-o", dir.file("out.csv")}, wide);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Slurp(dir.file("out.csv")), "old\n");
}

TEST(ToolTable, InputsAndOutputsByName) {
  TempDir dir;
  Spit(dir.file("in.csv"), "b\na\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  };
  const std::string folder = dir.path().string();
  // Errors from the system appear as their standard message after the path, for both the CSV and
  // the XML reader; the last case reads in.csv by name and sends the sorted table to standard
  // output.
  const Case cases[] = {
      {{"table", folder}, 1, "", "kvo table: " + folder + ": Is a directory\n"},
      {{"table", "--xml", folder}, 1, "", "kvo table: " + folder + ": Is a directory\n"},
      {{"table", dir.file("none.csv")},
       1,
       "",
       "kvo table: " + dir.file("none.csv") + ": No such file or directory\n"},
      {{"table", "--sort", "1", dir.file("in.csv"), "-o", "-"}, 0, "a\nb\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const KvoResult r = RunKvo(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
  // Standard input redirected from a folder.
  KvoRun run;
  run.args = {"table"};
  // inputFile redirects standard input, so the error names "-" instead of a path.
  run.inputFile = folder;
  EXPECT_EQ(RunKvo(run).err, "kvo table: -: Is a directory\n");
  // A folder as the output: refused, the folder untouched.
  const KvoResult toFolder = RunKvo({"table", dir.file("in.csv"), "-o", folder});
  EXPECT_EQ(toFolder.status, 1);
  EXPECT_THAT(toFolder.err, HasSubstr("Is a directory"));
  // Only in.csv remains, so a refused output leaves no stray temporary file in the folder.
  EXPECT_EQ(Names(folder), std::vector<std::string>{"in.csv"});
  // The XML file by the output's name, read back by the input's name.
  ASSERT_EQ(RunKvo({"table", "--sort", "1", dir.file("in.csv"), "-o", dir.file("t.xml")}).status,
            0);
  EXPECT_THAT(Slurp(dir.file("t.xml")), StartsWith("<?xml"));
  EXPECT_EQ(RunKvo({"table", dir.file("t.xml")}).out, "a\nb\n");
  // The input itself as the output: it is read whole before it is replaced.
  ASSERT_EQ(RunKvo({"table", "--sort", "1", dir.file("in.csv"), "-o", dir.file("in.csv")}).status,
            0);
  EXPECT_EQ(Slurp(dir.file("in.csv")), "a\nb\n");
  // A write error on standard output.
  KvoRun full;
  full.args = {"table", dir.file("in.csv")};
  full.outputFile = "/dev/full";
  const KvoResult r = RunKvo(full);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kvo: write error: No space left on device\n");
}

TEST(ToolTable, AFailedWriteLeavesThePreviousFile) {
  TempDir dir;
  Spit(dir.file("in.csv"), GeneratedCsv(2000));  // well above 4 KiB as CSV or XML
  for (const std::string out : {"out.csv", "out.xml"}) {
    SCOPED_TRACE(out);
    Spit(dir.file(out), "previous\n");
    KvoRun run;
    run.args = {"table", "--sort", "2", dir.file("in.csv"), "-o", dir.file(out)};
    // A 4096-byte file size limit makes the write fail with "File too large" for both formats, and
    // the previous content must survive.
    run.fileSizeLimit = 4096;
    const KvoResult r = RunKvo(run);
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, StartsWith("kvo table: "));
    EXPECT_THAT(r.err, HasSubstr(dir.file(out)));
    EXPECT_THAT(r.err, HasSubstr("File too large"));
    EXPECT_EQ(Slurp(dir.file(out)), "previous\n");
  }
  // Only the three named files remain, so the failed writes left no temporary file behind.
  EXPECT_EQ(Names(dir.path().string()), (std::vector<std::string>{"in.csv", "out.csv", "out.xml"}));
}

TEST(ToolTable, AnInterruptedRunLeavesThePreviousFile) {
  TempDir dir;
  // Long rows make the writing a large part of the run.
  Spit(dir.file("big.csv"), GeneratedCsv(250000, 100));
  const std::string folder = dir.path().string();
  // Each attempt interrupts the program as soon as the file being saved
  // shows up next to out.csv. A machine too busy to look in time lets the
  // program finish first; that attempt is repeated.
  for (int attempt = 1; attempt <= 3; ++attempt) {
    SCOPED_TRACE(attempt);
    Spit(dir.file("out.csv"), "previous\n");
    bool sawTemporary = false;
    KvoRun run;
    // The names are relative and cwd is the folder, so the temporary file appears in the folder
    // being watched.
    run.args = {"table", "--sort", "2", "-o", "out.csv", "big.csv"};
    run.cwd = folder;
    run.whileRunning = [&](pid_t pid) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(5);
      while (std::chrono::steady_clock::now() < until) {
        for (const std::string& n : Names(folder)) {
          // rfind with position 0 is a starts-with test for a name that begins ".out.csv.", the
          // file being saved next to out.csv.
          if (n.rfind(".out.csv.", 0) == 0) {
            sawTemporary = true;
            ::kill(pid, SIGINT);
            return;
          }
        }
        // The program may be gone already (a zombie until it is waited for).
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string pidText, comm, state;
        stat >> pidText >> comm >> state;
        if (state == "Z" || !stat) return;
        // Polling every 500 microseconds keeps the watcher quick enough to catch the temporary
        // file without spinning flat out.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
      }
    };
    const KvoResult r = RunKvo(run);
    // A run that finished before the temporary file was seen is inconclusive, so it is repeated up
    // to the third attempt, and only then does it fail.
    if (!sawTemporary && r.status == 0 && attempt < 3) continue;
    ASSERT_TRUE(sawTemporary) << "the program ended before it wrote: " << r.err;
    EXPECT_EQ(r.signal, SIGINT);
    EXPECT_EQ(Slurp(dir.file("out.csv")), "previous\n");
    // After the interrupt out.csv is unchanged and no temporary file remains.
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"big.csv", "out.csv"}));
    break;
  }
}

TEST(ToolTables, PrintsTablesWithCheckedOperands) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string outStart, err;
  };
  // N for lnfactorial runs from 0 to 1000; language names ignore case ("LGENGLISH", "de");
  // entities accepts no language; an empty outStart matches any output, so for errors only
  // standard error is checked.
  const Case cases[] = {
      {{"tables", "lnfactorial", "10"}, 0, "uc_LnFactorial[10] = 15.1044125730755\n", ""},
      {{"tables", "lnfactorial"}, 0, "uc_LnFactorial[0] = 0\nuc_LnFactorial[1] = 0\n", ""},
      {{"tables", "months", "de"}, 0, "lgGerman     1  J\xC3\xA4n   J\xC3\xA4nner\n", ""},
      {{"tables", "weekdays", "LGENGLISH"}, 0, "lgEnglish   1  Mon  Monday\n", ""},
      {{"tables", "constants"}, 0, "uc_e              2.71828182845904523", ""},
      {{"tables", "lnfactorial", "1001"}, 2, "", "N: 1001 is out of range (0 to 1000)"},
      {{"tables", "lnfactorial", "-1"}, 2, "", "N: -1 is out of range (0 to 1000)"},
      {{"tables", "lnfactorial", "1e2"}, 2, "", "N: '1e2' is not a whole number"},
      {{"tables", "months", "xx"}, 2, "", "kvo tables months: LANG: unknown language 'xx'"},
      {{"tables", "entities", "de"}, 2, "", "kvo tables entities: "},
      {{"tables"}, 2, "", "kvo tables: "},
      {{"tables", "nosuch"}, 2, "", "kvo tables: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const KvoResult r = RunKvo(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_THAT(r.out, StartsWith(c.outStart));
    if (c.status == 0) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_THAT(r.err, HasSubstr(c.err));
    }
  }
  const std::string all = RunKvo({"tables", "lnfactorial"}).out;
  // Without N every entry from 0 to 1000 is printed, one per line, which makes 1001 lines.
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 1001);
  EXPECT_THAT(all, HasSubstr("\nuc_LnFactorial[1000] = 5912.12817848816\n"));
}

}  // namespace
}  // namespace kvo::testing
