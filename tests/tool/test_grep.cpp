// kvo grep: output forms, options, exit status, binary files, faulty
// patterns and input read as it arrives.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/tempdir.h"
#include "tool/run_kvo.h"

namespace kvo::testing {
namespace {

using ::testing::HasSubstr;

std::vector<std::string> Args(const std::string& first, std::vector<std::string> rest) {
  rest.insert(rest.begin(), first);
  return rest;
}

TEST(ToolGrep, PrintsTheLinesByteForByteAsRead) {
  struct Case {
    std::string pattern, input, out;
  };
  const Case cases[] = {
      // A Latin-1 byte is matched as its character and printed as the byte.
      {"caf.$", "caf\xE9\nother\n", "caf\xE9\n"},
      {"caf\xC3\xA9", "caf\xE9\n", "caf\xE9\n"},  // the pattern é (UTF-8) finds Latin-1 é
      {"caf\xC3\xA9", "caf\xC3\xA9!\n", "caf\xC3\xA9!\n"},  // and UTF-8 é
      {"^\xE2\x82\xAC.$", "\xE2\x82\xAC\xC3\xA9\n",
       "\xE2\x82\xAC\xC3\xA9\n"},  // . is one character
      // A character above U+FFFF is two code units.
      {"^..$", "\xF0\x9F\x98\x80\n", "\xF0\x9F\x98\x80\n"},
      // A CR that ends a line is not matched but printed.
      {"abc$", "abc\r\nabc\rd\n", "abc\r\n"},
      {"c.", "abc\r\n", ""},
      {"c$", "abc\r", "abc\r\n"},  // a last line without LF gets one
      {"x", "a\nx", "x\n"},
      {"^$", "a\n\nb\n", "\n"},
      // Long lines mix runs of ASCII with other bytes.
      {"Z caf. ", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ caf\xE9 ok 0123456789\n",
       "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ caf\xE9 ok 0123456789\n"},
      {"\xC3\xA9.*\xC3\xA9", "\xC3\xA9 0123456789abcdef \xE9 0123456789 \xC3\xA9\n",
       "\xC3\xA9 0123456789abcdef \xE9 0123456789 \xC3\xA9\n"},
      // A NUL anywhere in a line makes the input binary.
      {"b", std::string("a\0\nb\n", 5), "Binary file (standard input) matches\n"},
      {"b", std::string("0123456789\0abcdefghijk\nb\n", 25),
       "Binary file (standard input) matches\n"},
      {"b", std::string("\xE9\xE9\xE9\0\nb\n", 7), "Binary file (standard input) matches\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern + " on " + c.input);
    const KvoResult r = RunKvo({"grep", c.pattern}, c.input);
    EXPECT_EQ(r.status, c.out.empty() ? 1 : 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

TEST(ToolGrep, OptionsSelectAndShapeTheOutput) {
  TempDir dir;
  const std::string a = dir.file("a.txt"), b = dir.file("b.txt"), empty = dir.file("empty");
  Spit(a, "Apple\nbanana\napple pie\n");
  Spit(b, "cherry\nAPPLE\n");
  Spit(empty, "");
  struct Case {
    std::vector<std::string> args;
    std::string input, out;
    int status;
  };
  const Case cases[] = {
      {{"apple", a}, "", "apple pie\n", 0},
      {{"-n", "apple", a}, "", "3:apple pie\n", 0},
      {{"-i", "apple", a}, "", "Apple\napple pie\n", 0},
      {{"-in", "APPLE", a, b}, "", a + ":1:Apple\n" + a + ":3:apple pie\n" + b + ":2:APPLE\n", 0},
      {{"apple", a, b}, "", a + ":apple pie\n", 0},
      {{"-v", "an", a}, "", "Apple\napple pie\n", 0},
      {{"-vn", "p", a, b}, "", a + ":2:banana\n" + b + ":1:cherry\n" + b + ":2:APPLE\n", 0},
      {{"-c", "p", a}, "", "2\n", 0},
      {{"-c", "p", a, b, empty}, "", a + ":2\n" + b + ":0\n" + empty + ":0\n", 0},
      {{"-cv", "p", a, b}, "", a + ":1\n" + b + ":2\n", 0},
      {{"-ci", "apple", b}, "", "1\n", 0},
      {{"-c", "kiwi", a}, "", "0\n", 1},
      {{"-l", "p", a, b, empty}, "", a + "\n", 0},
      {{"-li", "apple", a, b}, "", a + "\n" + b + "\n", 0},
      {{"-lc", "p", a, b}, "", a + "\n", 0},  // -l takes precedence over -c
      {{"-lv", "p", empty, b}, "", b + "\n", 0},
      {{"-q", "p", a}, "", "", 0},
      {{"-qc", "kiwi", a}, "", "", 1},
      {{"--line-number", "--ignore-case", "--count", "x", a}, "", "0\n", 1},
      // Standard input: alone unnamed, with files named "(standard input)".
      {{"-n", "x"}, "a\nx\n", "2:x\n", 0},
      {{"-n", "x", "-"}, "a\nx\n", "2:x\n", 0},
      {{"x", "-", a}, "x\n", "(standard input):x\n", 0},
      {{"-c", "x", a, "-"}, "x\n", a + ":0\n(standard input):1\n", 0},
      {{"-l", "x", "-"}, "x\n", "(standard input)\n", 0},
      // Options after operands, and -- before a pattern that looks like one.
      {{"apple", a, "-n"}, "", "3:apple pie\n", 0},
      {{"--", "--help", "-"}, "say --help\n", "say --help\n", 0},
      {{"-n", "--", "-v", "-"}, "-v\n", "1:-v\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const KvoResult r = RunKvo(Args("grep", c.args), c.input);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

TEST(ToolGrep, UnreadableFilesAreReportedAndTheOthersSearched) {
  TempDir dir;
  const std::string a = dir.file("a.txt"), missing = dir.file("missing"),
                    folder = dir.path().string();
  Spit(a, "match\n");
  struct Case {
    std::vector<std::string> args;
    std::string out, err;
    int status;
  };
  const std::string noFile = "kvo grep: " + missing + ": No such file or directory\n";
  const std::string isDir = "kvo grep: " + folder + ": Is a directory\n";
  const Case cases[] = {
      {{"match", missing, a}, a + ":match\n", noFile, 2},
      {{"match", a, folder}, a + ":match\n", isDir, 2},
      {{"nothing", missing, a}, "", noFile, 2},
      {{"-c", "match", missing, a}, a + ":1\n", noFile, 2},
      {{"-l", "match", folder, a}, a + "\n", isDir, 2},
      // -q: 0 once a line is selected, even after an error.
      {{"-q", "match", missing, a}, "", noFile, 0},
      {{"-q", "nothing", missing, a}, "", noFile, 2},
      {{"-q", "match", a, missing}, "", "", 0},  // stops before the missing file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const KvoResult r = RunKvo(Args("grep", c.args));
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
  // Standard input redirected from a folder.
  KvoRun run;
  run.args = {"grep", "x"};
  run.inputFile = folder;
  const KvoResult r = RunKvo(run);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "kvo grep: (standard input): Is a directory\n");
}

TEST(ToolGrep, AFaultyPatternIsReportedWithItsErrorAndExitsTwo) {
  struct Case {
    std::string pattern, err;
  };
  const Case cases[] = {
      {"[", "error 6 in pattern: mismatch of set brackets"},
      {"[a-z", "error 6 in pattern: mismatch of set brackets"},
      {"a\\#5B", "error 6 in pattern: mismatch of set brackets"},  // a code for "[" opens a set
      {"(", "error 8 in pattern: mismatch of group brackets"},
      {"(a\\)", "error 8 in pattern: mismatch of group brackets"},
      {"a)", "error 8 in pattern: mismatch of group brackets"},
      {"]", "error 6 in pattern: mismatch of set brackets"},
      {"*a", "error 1 in pattern: reg.exp. must not start with $, *, ?, or +"},
      {"a$b", "error 3 in pattern: no character allowed after end of line"},
      {"[]", "error 4 in pattern: empty set"},
      {"\\", "error in pattern: trailing backslash"},
      {"ab\\", "error in pattern: trailing backslash"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const KvoResult r = RunKvo({"grep", c.pattern}, "a\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_THAT(r.err, ::testing::StartsWith("kvo grep: " + c.err));
  }
  // A missing pattern or an unknown option is a usage error.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"grep"}, {"grep", "-x", "a"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const KvoResult r = RunKvo(args, "a\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_THAT(r.err, HasSubstr("Try 'kvo grep --help'"));
  }
  // The same characters quoted, or closed, are fine.
  for (const std::string p : {"\\[", "\\(", "a\\\\", "[\\]]", "(a\\))", "\\#00"}) {
    SCOPED_TRACE(p);
    const KvoResult r = RunKvo({"grep", "-c", p}, "a\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "0\n");
  }
}

TEST(ToolGrep, BinaryFilesAreNamedInsteadOfPrinted) {
  TempDir dir;
  const std::string nulFirst = dir.file("nul-first"), nulLate = dir.file("nul-late");
  // The NUL lies after the first match, within the first 32 KiB.
  const std::string early =
      std::string("abc\n") + std::string(100, 'x') + "\n" + std::string("\0\n", 2) + "abc\nabc\n";
  // The NUL lies beyond the first 32 KiB.
  const std::string late =
      "abc\n" + std::string(40000, 'x') + "\n" + std::string("\0\n", 2) + "zzz\nabc\n";
  Spit(nulFirst, early);
  Spit(nulLate, late);
  struct Case {
    std::vector<std::string> args;
    std::string out;
    int status;
  };
  const Case cases[] = {
      // A regular file is looked at before its first line.
      {{"abc", nulFirst}, "Binary file " + nulFirst + " matches\n", 0},
      {{"-n", "abc", nulLate}, "1:abc\nBinary file " + nulLate + " matches\n", 0},
      {{"zzz", nulLate, nulFirst}, "Binary file " + nulLate + " matches\n", 0},
      {{"nothing", nulFirst}, "", 1},
      {{"-c", "abc", nulFirst, nulLate}, nulFirst + ":3\n" + nulLate + ":2\n", 0},
      {{"-l", "abc", nulFirst}, nulFirst + "\n", 0},
      {{"-v", "x", nulFirst}, "Binary file " + nulFirst + " matches\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const KvoResult r = RunKvo(Args("grep", c.args));
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
  // Standard input: a regular file is looked at ahead too, a pipe line by
  // line.
  KvoRun run;
  run.args = {"grep", "abc"};
  run.inputFile = nulFirst;
  EXPECT_EQ(RunKvo(run).out, "Binary file (standard input) matches\n");
  EXPECT_EQ(RunKvo({"grep", "abc"}, early).out, "abc\nBinary file (standard input) matches\n");
}

TEST(ToolGrep, ReadsStandardInputAsItArrives) {
  // With -q the search ends at the first selected line while the writer
  // still has more to give: the program stops reading (its end of the pipe
  // closes) long before the writer's bound.
  TempDir dir;
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  size_t written = 0;
  bool closedByReader = false;
  const size_t bound = size_t{64} << 20;
  KvoRun run;
  run.args = {"grep", "-q", "^stop$"};
  run.inputFile = fifo;
  run.whileRunning = [&](pid_t) {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    std::string chunk = "no\nstop\n";
    const std::string filler = std::string(4095, 'n') + "\n";
    while (written < bound) {
      const ssize_t n = ::write(fd, chunk.data(), chunk.size());
      if (n < 0) {
        closedByReader = errno == EPIPE;
        break;
      }
      written += static_cast<size_t>(n);
      chunk = filler;
    }
    ::close(fd);
  };
  const KvoResult r = RunKvo(run);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(closedByReader) << written << " bytes were written";
}

TEST(ToolGrep, WriteErrorOnStandardOutput) {
  KvoRun run;
  run.args = {"grep", "a"};
  run.input = "a\n";
  run.outputFile = "/dev/full";
  const KvoResult r = RunKvo(run);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kvo: write error: No space left on device\n");
}

}  // namespace
}  // namespace kvo::testing
