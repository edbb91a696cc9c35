// kvo copy, kvo copytree and kvo count.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/tempdir.h"
#include "tool/run_kvo.h"

namespace kvo::testing {
namespace {

using ::testing::HasSubstr;

// The names in a folder, sorted: a stray temporary file shows up here.
std::vector<std::string> FolderListing(const std::filesystem::path& dir) {
  // Only the top level of dir is read, because directory_iterator does not descend into
  // subfolders, so a file left inside a subfolder does not show here.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  // Sorting removes the unspecified order in which the iterator yields entries, so the result can
  // be compared with a literal vector.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ToolCopy, CopiesAndReportsFailures) {
  TempDir dir;
  Spit(dir.file("a.txt"), "alpha");
  // The folder "out" serves three cases: a copy into it lands as out/a.txt, using it as a source
  // gives "Is a directory", and copying standard input into it is a usage error with status 2.
  std::filesystem::create_directory(dir.file("out"));
  // An empty err means standard error must stay empty; an empty file skips the content check, as
  // in every failing case.
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string err;  // expected in standard error
    std::string file, content;  // a file expected afterwards
  } cases[] = {
      {{"copy", dir.file("a.txt"), dir.file("b.txt")}, "", 0, "", "b.txt", "alpha"},
      {{"copy", dir.file("a.txt"), dir.file("out")}, "", 0, "", "out/a.txt", "alpha"},
      {{"copy", "-", dir.file("in.txt")}, "from stdin", 0, "", "in.txt", "from stdin"},
      {{"copy", dir.file("a.txt"), dir.file("a.txt")}, "", 0, "", "a.txt", "alpha"},
      {{"copy", dir.file("none"), dir.file("x")},
       "",
       1,
       "kvo copy: " + dir.file("none") + ": No such file or directory\n",
       "",
       ""},
      {{"copy", dir.file("out"), dir.file("x")},
       "",
       1,
       "kvo copy: " + dir.file("out") + ": Is a directory\n",
       "",
       ""},
      {{"copy", dir.file("a.txt"), dir.file("no/x")},
       "",
       1,
       "kvo copy: " + dir.file("no/x") + ": cannot be created\n",
       "",
       ""},
      {{"copy", "-", dir.file("out")}, "", 2, "standard input needs a file name", "", ""},
      {{"copy", dir.file("a.txt")}, "", 2, "DST is required", "", ""},
  };
  for (const Case& c : cases) {
    // The trace shows the last argument, which tells most cases apart in a failure message.
    SCOPED_TRACE(c.args.back());
    const KvoResult r = RunKvo(c.args, c.input);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, "");
    if (c.err.empty()) {
      EXPECT_EQ(r.err, "");
    } else {
      // Only a substring is required, so usage messages may carry more text; the file errors still
      // pin "kvo copy: PATH: reason" up to the line end.
      EXPECT_THAT(r.err, HasSubstr(c.err));
    }
    if (!c.file.empty()) {
      // For the copy of a.txt onto itself, this shows its "alpha" survives.
      EXPECT_EQ(Slurp(dir.file(c.file)), c.content);
    }
  }
  // Two failing cases name dir/x as the destination, and neither may leave it behind.
  EXPECT_FALSE(std::filesystem::exists(dir.file("x")));
}

TEST(ToolCopy, FileSizeLimitLeavesOldTarget) {
  TempDir dir;
  Spit(dir.file("big"), std::string(100000, 'b'));
  Spit(dir.file("dst"), "old");
  KvoRun run;
  run.args = {"copy", dir.file("big"), dir.file("dst")};
  // The limit is half of the 100000-byte source, so the write has to stop partway through.
  run.fileSizeLimit = 50000;
  const KvoResult r = RunKvo(run);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "kvo copy: " + dir.file("dst") + ": write failed; the destination was not written\n");
  EXPECT_EQ(Slurp(dir.file("dst")), "old");
  // Only the two files the test made remain, so no partial or temporary file is left beside dst.
  EXPECT_EQ(FolderListing(dir.path()), (std::vector<std::string>{"big", "dst"}));
}

TEST(ToolCopy, InterruptLeavesNoPartialTarget) {
  TempDir dir;
  const std::string big = dir.file("big.bin");
  {
    // Sparse: large, yet it takes no room to make.
    std::ofstream(big, std::ios::binary).put('x');
    // 1ull << 30 is 1073741824 bytes, large enough that the copy is still running when the
    // progress text first appears.
    std::filesystem::resize_file(big, 1ull << 30);
  }
  // The first round runs with no dst; the second writes "old" into dst first, and neither command
  // may change it.
  for (const bool oldTarget : {false, true}) {
    SCOPED_TRACE(oldTarget);
    if (oldTarget) Spit(dir.file("dst"), "old");
    for (const std::string cmd : {"copy", "copytree"}) {
      SCOPED_TRACE(cmd);
      KvoRun run;
      run.args = cmd == "copy"
                     ? std::vector<std::string>{"copy", big, dir.file("dst")}
                     : std::vector<std::string>{"copytree", dir.path().string(), dir.file("tree")};
      // A terminal width is given so progress text is drawn on standard error; the callback waits
      // for "MiB" in it before interrupting.
      run.terminalColumns = 70;
      bool sent = false;
      // onStderr receives the child's pid and the standard error read so far; sent makes SIGINT go
      // out only once, though later output calls the callback again.
      run.onStderr = [&](pid_t pid, const std::string& soFar) {
        if (!sent && soFar.find("MiB") != std::string::npos) {
          sent = true;
          ::kill(pid, SIGINT);
        }
      };
      const KvoResult r = RunKvo(run);
      // If "MiB" never appeared, the command ran to the end uninterrupted and the checks below
      // would prove nothing about interruption.
      ASSERT_TRUE(sent) << r.err;
      // Both commands report the interrupt and exit with status 1 rather than ending by the
      // signal.
      EXPECT_EQ(r.status, 1);
      EXPECT_THAT(r.err, HasSubstr("kvo " + cmd + ": interrupted by"));
      // Names are pushed in sorted order (big.bin, dst, tree) to match FolderListing; copytree
      // leaves its destination folder behind, but empty.
      std::vector<std::string> expected = {"big.bin"};
      if (oldTarget) expected.push_back("dst");
      if (cmd == "copytree") expected.push_back("tree");
      EXPECT_EQ(FolderListing(dir.path()), expected);
      if (oldTarget) {
        EXPECT_EQ(Slurp(dir.file("dst")), "old");
      }
      if (cmd == "copytree") {
        EXPECT_EQ(FolderListing(dir.file("tree")), std::vector<std::string>{});
        // Removing tree lets the next round start from the same folder contents.
        std::filesystem::remove_all(dir.file("tree"));
      }
    }
  }
}

TEST(ToolCopyTree, CopiesTreeAndRefusesNonFolders) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("src/sub"));
  Spit(dir.file("src/a"), "a");
  Spit(dir.file("src/sub/b"), "b");
  // The destination dst/x lies under a folder that does not exist yet; the run must create both
  // levels and print nothing.
  KvoResult r = RunKvo({"copytree", dir.file("src"), dir.file("dst/x")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_EQ(Slurp(dir.file("dst/x/a")), "a");
  EXPECT_EQ(Slurp(dir.file("dst/x/sub/b")), "b");
  // A plain file as the source is refused with status 1.
  r = RunKvo({"copytree", dir.file("src/a"), dir.file("y")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kvo copytree: " + dir.file("src/a") + ": Not a directory\n");
  r = RunKvo({"copytree", dir.file("none"), dir.file("y")});
  EXPECT_EQ(r.err, "kvo copytree: " + dir.file("none") + ": No such file or directory\n");
  // Neither refused run may create y.
  EXPECT_FALSE(std::filesystem::exists(dir.file("y")));
}

TEST(ToolCount, CountsListsAndWritesJson) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("d/sub"));
  // Four files with mixed-case extensions, one of them in a subfolder, each holding "x".
  for (const char* f : {"d/A.txt", "d/b.TXT", "d/c.dat", "d/sub/e.txt"}) Spit(dir.file(f), "x");
  const std::string d = dir.file("d") + "/";
  // *.txt matches A.txt and b.TXT, so matching ignores case and stays in d; -r adds sub/e.txt for
  // 3; a bare folder counts its three files but not the subfolder; an unmatched mask gives 0 with
  // status 0.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
  } cases[] = {
      {{"count", d + "*.txt"}, 0, "2\n"},
      {{"count", "-r", d + "*.txt"}, 0, "3\n"},
      {{"count", dir.file("d")}, 0, "3\n"},
      {{"count", d + "*.none"}, 0, "0\n"},
      {{"count", "-r", "--list", d + "*.TXT"},
       0,
       d + "A.txt\n" + d + "b.TXT\n" + d + "sub/e.txt\n"},
      {{"count", "--json", d + "*.dat"}, 0, "{\"mask\":\"" + d + "*.dat\",\"count\":1}\n"},
      {{"count", "--json", "--list", d + "c*"},
       0,
       "{\"mask\":\"" + d + "c*\",\"count\":1,\"files\":[\"" + d + "c.dat\"]}\n"},
      {{"count", dir.file("none/*.txt")}, 1, ""},
      {{"count"}, 2, ""},
  };
  // Only status and standard output are compared: a missing folder gives status 1 with nothing
  // printed, and no operand gives 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const KvoResult r = RunKvo(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
  // The message names only the folder part of the mask, "none/" with its slash.
  EXPECT_EQ(RunKvo({"count", dir.file("none/*.txt")}).err,
            "kvo count: " + dir.file("none/") + ": No such file or directory\n");
}

}  // namespace
}  // namespace kvo::testing
