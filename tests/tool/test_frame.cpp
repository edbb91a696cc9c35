// The conventions every kvo command shares: help, version, option syntax,
// usage errors, write errors on standard output, the man page and the
// bash completion.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/tempdir.h"
#include "tool/run_kvo.h"

namespace kvo::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(ToolFrame, EveryCommandHasHelpAndVersionInOneStyle) {
  // At least five names are required, so an empty or short listing cannot pass the loop without
  // checking anything.
  const std::vector<std::string> names = ListedCommands({"--help"});
  ASSERT_GE(names.size(), 5u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    for (const char* help : {"-h", "--help"}) {
      const KvoResult r = RunKvo({name, help});
      EXPECT_EQ(r.status, 0);
      EXPECT_THAT(r.out, StartsWith("Usage: kvo " + name));
      // The leading newline makes each section heading start its own line.
      for (const char* section : {"\nOptions:\n", "\nExit status:\n", "\nExamples:\n"})
        EXPECT_THAT(r.out, HasSubstr(section));
    }
    // `kvo help NAME` is the same page.
    EXPECT_EQ(RunKvo({"help", name}).out, RunKvo({name, "--help"}).out);
    const KvoResult v = RunKvo({name, "--version"});
    EXPECT_EQ(v.status, 0);
    // Every version line starts with "kvo ".
    EXPECT_THAT(v.out, StartsWith("kvo "));
  }
  const KvoResult v = RunKvo({"--version"});
  EXPECT_EQ(v.status, 0);
  // The top-level --version prints the same text as a command's --version.
  EXPECT_EQ(v.out, RunKvo({"sha1", "--version"}).out);
}

TEST(ToolFrame, UsageErrorsExitTwoWithTheReason) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Each usage error exits 2 with nothing on standard output. A --wrap value that is out of range,
  // not a whole number or missing is refused, and so is "help" with an unknown name.
  const Case cases[] = {
      {{}, "Usage: kvo COMMAND"},
      {{"no-such-command"}, "kvo: unknown command 'no-such-command'"},
      {{"help", "no-such-command"}, "unknown command 'no-such-command'"},
      {{"sha1", "--bogus"}, "kvo sha1: "},
      {{"base64", "-w", "-1"}, "kvo base64: --wrap: -1 is out of range (0 to"},
      {{"base64", "--wrap=12x"}, "kvo base64: --wrap: '12x' is not a whole number"},
      {{"base64", "--wrap"}, "kvo base64: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const KvoResult r = RunKvo(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr(c.message));
    EXPECT_EQ(r.out, "");
  }
}

TEST(ToolFrame, OptionSyntaxFollowsTheUsualConventions) {
  // The same encoding however the option is spelled.
  const std::string data(100, 'x');
  // 100 'x' bytes encoded in lines of 10 characters; the first line is checked so that a wrong
  // wrap cannot become the reference.
  const std::string expected = RunKvo({"base64", "--wrap", "10"}, data).out;
  ASSERT_EQ(expected.substr(0, 11), "eHh4eHh4eH\n");
  // The spellings are: attached with =, separate, attached to -w, an operand "-" before the option
  // (options are still read after it), and "--" followed by "-" as an operand for standard input.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--wrap=10"}, {"-w", "10"}, {"-w10"}, {"-", "-w10"}, {"-w10", "--", "-"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    std::vector<std::string> all{"base64"};
    all.insert(all.end(), args.begin(), args.end());
    const KvoResult r = RunKvo(all, data);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected);
  }
  // Combined short options: -d and -w together, the value attached.
  EXPECT_EQ(RunKvo({"base64", "-dw0"}, "eHh4\n").out, "xxx");
}

TEST(ToolFrame, DoubleDashEndsTheOptions) {
  TempDir dir;
  // The file is named "--help"; after "--" it is read as a file, not taken as the help option.
  const std::string name = dir.file("--help");
  std::ofstream(name) << "abc";
  const KvoResult r = RunKvo({"crc32", "--", name});
  EXPECT_EQ(r.status, 0) << r.err;
  // The checksum prints in upper-case hex, then two spaces, then the name as given.
  EXPECT_EQ(r.out, "352441C2  " + name + "\n");
}

TEST(ToolFrame, AWriteErrorOnStandardOutputIsAnError) {
  // These runs write to standard output by different paths: hashing input, top-level and command
  // help, version, base64 and the demo.
  const std::vector<std::vector<std::string>> runs = {
      {"sha1", "-"}, {"--help"}, {"sha1", "--help"}, {"--version"}, {"base64", "-"}, {"demo"}};
  for (const auto& args : runs) {
    SCOPED_TRACE(::testing::PrintToString(args));
    KvoRun run;
    run.args = args;
    run.input = "some input";
    // Every write to /dev/full fails, so each run must notice the failure and exit 1 rather than
    // 0.
    run.outputFile = "/dev/full";
    const KvoResult r = RunKvo(run);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kvo: write error: No space left on device\n");
  }
}

TEST(ToolFrame, AFolderOrAMissingFileIsNamedWithItsReason) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::string missing = dir.file("missing");
  // Each run exits 1, and the whole of standard error is the one line "kvo CMD: PATH: reason".
  const Case cases[] = {
      {{"sha1", dir.path().string()}, "kvo sha1: " + dir.path().string() + ": Is a directory\n"},
      {{"base64", dir.path().string()},
       "kvo base64: " + dir.path().string() + ": Is a directory\n"},
      {{"ascii85", "-d", missing}, "kvo ascii85: " + missing + ": No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const KvoResult r = RunKvo(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.message);
  }
  // Standard input redirected from a folder.
  KvoRun run;
  run.args = {"crc32"};
  // With standard input redirected from a folder, the message names it "-".
  run.inputFile = dir.path().string();
  const KvoResult r = RunKvo(run);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kvo crc32: -: Is a directory\n");
}

// A checksum of a large file draws a progress bar on a terminal: as wide
// as the terminal allows, naming the file, and cleared when the program is
// interrupted.
TEST(ToolFrame, ProgressBarFitsTheTerminalAndIsClearedOnInterrupt) {
  TempDir dir;
  const std::string big = dir.file("big.bin");
  {
    // A sparse file: large, yet it takes no room and reads fast.
    std::ofstream(big, std::ios::binary).put('x');
    std::filesystem::resize_file(big, 1ull << 30);
  }
  // Both signals are tried; sent makes the signal go out only once, as soon as a "%" shows that a
  // bar has been drawn.
  for (const int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    KvoRun run;
    run.args = {"sha1", big};
    run.terminalColumns = 50;
    bool sent = false;
    run.onStderr = [&](pid_t pid, const std::string& soFar) {
      if (!sent && soFar.find('%') != std::string::npos) {
        sent = true;
        ::kill(pid, sig);
      }
    };
    const KvoResult r = RunKvo(run);
    // r.signal equal to sig means the process ended by the signal itself, not by exiting with a
    // status.
    EXPECT_EQ(r.signal, sig);
    EXPECT_EQ(r.out, "");
    ASSERT_GE(r.err.size(), 4u);
    // The last bytes are a CR and the ANSI erase-to-end-of-line sequence, which clear the bar
    // before the process ends.
    EXPECT_EQ(r.err.substr(r.err.size() - 4), "\r\033[K");
    // Each drawing starts with CR and fits in 49 columns.
    size_t bars = 0;
    std::istringstream in(r.err);
    std::string piece;
    // Splitting on CR yields each drawing, skipping empty pieces and the lone clear sequence; each
    // drawing is the file's base name, a bracketed bar and a percentage.
    while (std::getline(in, piece, '\r')) {
      if (piece.empty() || piece == "\033[K") continue;
      ++bars;
      // With 50 terminal columns, each drawing must stay within 49 characters.
      EXPECT_LE(piece.size(), 49u) << piece;
      EXPECT_THAT(piece, StartsWith("big.bin ["));
      EXPECT_THAT(piece, ::testing::EndsWith("%"));
    }
    EXPECT_GE(bars, 1u);
  }
}

TEST(ToolFrame, ManPageHasASectionPerCommandWithItsOptions) {
  const std::string man = Slurp(std::string(KVO_TOOL_PREFIX) + "/share/man/man1/kvo.1");
  // .TH opens the page header.
  ASSERT_THAT(man, StartsWith(".TH KVO 1"));
  for (const std::string& name : ListedCommands({"--help"})) {
    SCOPED_TRACE(name);
    // Each listed command has a .SS subsection whose title starts with "kvo NAME".
    EXPECT_THAT(man, HasSubstr(".SS \"kvo " + name));
  }
  // Every option the help of a command shows is in the man page.
  EXPECT_THAT(man, HasSubstr("\\-w, \\-\\-wrap=N"));
  EXPECT_THAT(man, HasSubstr("\\-\\-ccitt"));
  // The page is clean roff: groff, where installed, warns about nothing.
  if (std::filesystem::exists("/usr/bin/groff")) {
    TempDir dir;
    // -ww turns on all warnings and -z discards the formatted output, so only warnings reach the
    // file.
    const std::string cmd = "groff -man -ww -z '" + std::string(KVO_TOOL_PREFIX) +
                            "/share/man/man1/kvo.1' 2> '" + dir.file("warnings") + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(Slurp(dir.file("warnings")), "");
  }
}

TEST(ToolFrame, BashCompletionCompletesCommandsAndOptions) {
  const std::string script =
      std::string(KVO_TOOL_PREFIX) + "/share/bash-completion/completions/kvo";
  struct Case {
    std::string words;  // the command line being completed
    std::string expected;
  };
  const Case cases[] = {
      {"kvo sh", "sha1"},
      {"kvo base64 --w", "--wrap"},
      {"kvo crc16 --cc", "--ccitt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    TempDir dir;
    const std::string driver = dir.file("drive.sh");
    // The driver sources the completion script, sets COMP_WORDS to the words as a bash array and
    // COMP_CWORD to its last index, calls _kvo, and prints each COMPREPLY entry on its own line.
    std::ofstream(driver) << "source '" << script << "'\n"
                          << "COMP_WORDS=(" << c.words << ")\n"
                          << "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                          << "_kvo\n"
                          << "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
    // bash itself runs the script; the tool is not involved.
    const std::string cmd = "bash '" + driver + "' > '" + dir.file("out") + "'";
    // A non-zero exit of bash, for example from a script that fails to source, stops this case.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // Exactly one candidate is expected, so a second match fails the comparison.
    EXPECT_EQ(Slurp(dir.file("out")), c.expected + "\n");
  }
}

}  // namespace
}  // namespace kvo::testing
