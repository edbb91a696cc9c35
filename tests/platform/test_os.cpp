/*
 * Exercises the os layer against a real temporary folder: name masks, directory search with
 * attribute filters, file times as day-count date values, attributes with delete and rename,
 * folder creation and the current directory, path string helpers, the temporary folder and
 * environment, thread and process priorities, and tick counters. Table-driven cases carry a
 * SCOPED_TRACE so a failure names the input. The directory-search fixture builds one fixed set of
 * entries per test, covering regular, read-only, hidden, folder, FIFO and dangling-link kinds.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/os.h"
#include "support/env.h"
#include "support/files.h"
#include "support/tempdir.h"

namespace kvo {
namespace {

using kvo::testing::ScopedEnv;
using kvo::testing::TempDir;

using kvo::testing::Spit;

// Turns a UTF-8 path from TempDir into the String the os functions take.
String U(const std::string& s) { return FromUtf8(s); }

TEST(Os, MatchesMask) {
  struct Case {
    const char16_t* name;
    const char16_t* mask;
    bool match;
  };
  // Matching ignores ASCII case (README.TXT fits *.txt) but not case beyond ASCII (é against É); a
  // mask ending in ".*" also fits a name with no dot; "?" takes exactly one UTF-16 unit; an empty
  // mask matches nothing, while "*" matches even an empty name.
  const Case cases[] = {
      {u"readme.txt", u"*.txt", true},
      {u"README.TXT", u"*.txt", true},
      {u"a.txt.bak", u"*.txt", false},
      {u"a.tar.gz", u"*.gz", true},
      {u"noext", u"*.*", true},
      {u".hidden", u"*.*", true},
      {u"noext", u"noext.*", true},
      {u"no.ext", u"noext.*", false},
      {u"b.a", u"*a.*", false},
      {u"ab", u"?b", true},
      {u"b", u"?b", false},
      {u"abc", u"a*c", true},
      {u"ac", u"a*c", true},
      {u"abcbd", u"a*b?", true},
      {u"x", u"", false},
      {u"", u"*", true},
      {u"\u00E9", u"\u00C9", false},
      {u"\u00E9", u"?", true},
      {u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", u"*a*a*a*a*a*a*a*a*c", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(String(c.name)) + " / " + ToUtf8(String(c.mask)));
    EXPECT_EQ(MatchesMask(c.name, c.mask), c.match);
  }
}

class DirectorySearch : public ::testing::Test {
 protected:
  void SetUp() override {
    Spit(tmp.file("a.txt"), "abc");
    Spit(tmp.file("B.TXT"), "");
    Spit(tmp.file("c.dat"), "");
    Spit(tmp.file(".hidden"), "");
    Spit(tmp.file("noext"), "");
    Spit(tmp.file("ro.txt"), "r");
    ::chmod(tmp.file("ro.txt").c_str(), 0444);
    ::mkdir(tmp.file("sub").c_str(), 0777);
    ::mkfifo(tmp.file("fifo").c_str(), 0666);
    // The link points at "gone", which is never created, so it dangles.
    ASSERT_EQ(::symlink("gone", tmp.file("dangling").c_str()), 0);
  }

  // Collects names while FindFirst and then FindNext return 0, and calls FindClose even when
  // FindFirst found nothing.
  std::vector<String> Find(const std::string& mask, int32_t attr) {
    std::vector<String> names;
    TSearchRec f;
    for (int32_t r = FindFirst(U(tmp.file(mask)), attr, f); r == 0; r = FindNext(f))
      names.push_back(f.Name);
    FindClose(f);
    return names;
  }

  TempDir tmp;
};

TEST_F(DirectorySearch, MasksAndAttributeFilter) {
  using V = std::vector<String>;
  // The expected lists are in byte order, capitals before small letters, so the search must return
  // entries in that order.
  const V plain = {u"B.TXT", u"a.txt", u"c.dat", u"noext", u"ro.txt"};
  struct Case {
    const char* mask;
    int32_t attr;
    V names;
  };
  // Plain files are always listed; faArchive and faReadOnly add nothing. faDirectory adds folders
  // including "." and "..", faHidden adds dot-names, faSysFile adds the FIFO and the dangling
  // link. "NOEXT.*" finds noext because case is ignored and ".*" allows no dot.
  const Case cases[] = {
      {"*", 0, plain},
      {"*.*", faArchive, plain},  // faArchive does not restrict
      {"*.*", faReadOnly, plain},
      {"*.txt", faArchive, {u"B.TXT", u"a.txt", u"ro.txt"}},
      {"?.txt", 0, {u"B.TXT", u"a.txt"}},
      {"NOEXT.*", 0, {u"noext"}},
      {"*", faDirectory, {u".", u"..", u"B.TXT", u"a.txt", u"c.dat", u"noext", u"ro.txt", u"sub"}},
      {"*", faHidden, {u".hidden", u"B.TXT", u"a.txt", u"c.dat", u"noext", u"ro.txt"}},
      {"*", faSysFile, {u"B.TXT", u"a.txt", u"c.dat", u"dangling", u"fifo", u"noext", u"ro.txt"}},
      {"*",
       faAnyFile,
       {u".", u"..", u".hidden", u"B.TXT", u"a.txt", u"c.dat", u"dangling", u"fifo", u"noext",
        u"ro.txt", u"sub"}},
      {"zzz*", faAnyFile, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " attr " + std::to_string(c.attr));
    EXPECT_EQ(Find(c.mask, c.attr), c.names);
  }
}

TEST_F(DirectorySearch, EntryDetails) {
  struct Case {
    String name;
    int32_t attr;
    int64_t size;
  };
  // Regular files carry faArchive, plus faReadOnly without write bits and faHidden for a dot-name;
  // folders carry only faDirectory, and the FIFO and dangling link only faSysFile, all with size
  // 0.
  const Case cases[] = {
      {u"a.txt", faArchive, 3},
      {u"ro.txt", faArchive | faReadOnly, 1},
      {u".hidden", faArchive | faHidden, 0},
      {u"sub", faDirectory, 0},
      {u"..", faDirectory, 0},
      {u"fifo", faSysFile, 0},
      {u"dangling", faSysFile, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.name));
    TSearchRec f;
    // A full name without wildcards finds just that one entry.
    ASSERT_EQ(FindFirst(U(tmp.file("")) + c.name, faAnyFile, f), 0);
    EXPECT_EQ(f.Name, c.name);
    EXPECT_EQ(f.Attr, c.attr);
    EXPECT_EQ(f.Size, c.size);
    if (c.name != u"dangling") {
      EXPECT_EQ(FileGetAttr(U(tmp.file("")) + c.name), c.attr);
      EXPECT_EQ(f.Time, FileAge(U(tmp.file("")) + c.name));
    }
    // An exact name has one match, so the next call fails.
    EXPECT_NE(FindNext(f), 0);
    FindClose(f);
    FindClose(f);  // twice is harmless
    EXPECT_EQ(FindNext(f), ENOENT);
  }
  TSearchRec f;
  // A missing folder and a mask with no match both give ENOENT, and so does FindNext on the record
  // of a failed search.
  EXPECT_EQ(FindFirst(U(tmp.file("missing/*")), faAnyFile, f), ENOENT);
  EXPECT_EQ(FindFirst(U(tmp.file("zzz")), faAnyFile, f), ENOENT);
  EXPECT_EQ(FindNext(f), ENOENT);
}

TEST(Os, FileTimesAreUtcAndExact) {
  TempDir tmp;
  const String name = U(tmp.file("t"));
  Spit(tmp.file("t"), "x");
  // 2000-01-01 00:00:00 UTC is date/time 36526, whatever the time zone.
  ASSERT_EQ(FileSetTimeNs(name, 946684800LL * 1000000000LL + 123456789), 0);
  int64_t ns = 0;
  ASSERT_TRUE(FileGetTimeNs(name, ns));
  EXPECT_EQ(ns, 946684800LL * 1000000000LL + 123456789);
  // 946684800 s is 10957 days and 25569 is the day number of the Unix epoch, so 25569 + 10957 =
  // 36526. FileAge keeps milliseconds only: 123456789 ns become 0.123 s, that is 0.123 / 86400 of
  // a day.
  EXPECT_DOUBLE_EQ(FileAge(name), 36526.0 + 0.123 / 86400);

  // 1950-01-01 12:00 lies before the Unix epoch but within every file
  // system's range.
  const double times[] = {45000.5, 36526.0 + 1.0 / 86400, 25569.0, 18264.5};
  // 25569.0 is the epoch itself; the round trip must hold to 1e-9 day, about 86 microseconds.
  for (double t : times) {
    SCOPED_TRACE(t);
    ASSERT_EQ(FileSetDate(name, t), 0);
    EXPECT_NEAR(FileAge(name), t, 1e-9);
  }
  // Before 1899-12-30 the time of day stays a positive fraction: -1.25 is
  // 1899-12-29 06:00. Only checked where the file system holds such times
  // (some stop at 1901).
  const int64_t ns1899 = (-25570LL * 86400 + 6 * 3600) * 1000000000LL;
  // ns1899 counts back 25570 days from the epoch, day 25569, to day -1, then adds 6 hours: the .25
  // of -1.25.
  ASSERT_EQ(FileSetDate(name, -1.25), 0);
  ASSERT_TRUE(FileGetTimeNs(name, ns));
  // Compared only where the file system kept the exact moment.
  if (ns == ns1899) {
    EXPECT_DOUBLE_EQ(FileAge(name), -1.25);
  }
  // The same moment given in nanoseconds must also read back as -1.25.
  ASSERT_EQ(FileSetTimeNs(name, ns1899), 0);
  ASSERT_TRUE(FileGetTimeNs(name, ns));
  if (ns == ns1899) {
    EXPECT_DOUBLE_EQ(FileAge(name), -1.25);
  }

  // NaN is refused with EINVAL; a missing file gives -1.0 from FileAge, ENOENT from FileSetDate
  // and false from FileGetTimeNs.
  EXPECT_EQ(FileSetDate(name, std::nan("")), EINVAL);
  EXPECT_EQ(FileAge(U(tmp.file("none"))), -1.0);
  EXPECT_EQ(FileSetDate(U(tmp.file("none")), 1.0), ENOENT);
  EXPECT_FALSE(FileGetTimeNs(U(tmp.file("none")), ns));
}

TEST(Os, AttributesDeleteAndRename) {
  TempDir tmp;
  const String f = U(tmp.file("f")), g = U(tmp.file("g"));
  Spit(tmp.file("f"), "keep");
  Spit(tmp.file("g"), "other");
  // faHidden is dropped, since hiding comes from the name; a regular file always reports
  // faArchive.
  EXPECT_EQ(FileSetAttr(f, faReadOnly | faHidden), 0);
  EXPECT_EQ(FileGetAttr(f), faArchive | faReadOnly);
  EXPECT_FALSE(DeleteFile(f));  // read-only files are protected
  EXPECT_EQ(GetLastOSError(), EACCES);
  EXPECT_TRUE(FileExists(f));
  // Setting faArchive alone clears read-only, so the file can be deleted again.
  EXPECT_EQ(FileSetAttr(f, faArchive), 0);
  EXPECT_EQ(FileGetAttr(f), faArchive);

  EXPECT_FALSE(RenameFile(f, g));  // never replaces
  EXPECT_EQ(GetLastOSError(), EEXIST);
  // Renaming a file onto its own name succeeds.
  EXPECT_TRUE(RenameFile(f, f));
  EXPECT_TRUE(RenameFile(f, U(tmp.file("h"))));
  EXPECT_FALSE(FileExists(f));
  EXPECT_TRUE(FileExists(U(tmp.file("h"))));
  // f is gone after the rename, so renaming it again fails.
  EXPECT_FALSE(RenameFile(f, U(tmp.file("i"))));

  EXPECT_TRUE(DeleteFile(g));
  EXPECT_FALSE(DeleteFile(g));
  // A folder is not deleted by DeleteFile.
  EXPECT_FALSE(DeleteFile(U(tmp.path().string())));  // a directory
  EXPECT_EQ(GetLastOSError(), EISDIR);
  EXPECT_EQ(FileGetAttr(g), -1);
  EXPECT_EQ(SysErrorMessage(ENOENT), u"No such file or directory");
}

TEST(Os, Directories) {
  TempDir tmp;
  const String deep = U(tmp.file("x/y/z/"));
  EXPECT_FALSE(CreateDir(deep));  // parents missing
  EXPECT_TRUE(ForceDirectories(deep));
  EXPECT_TRUE(ForceDirectories(deep));  // existing is fine
  EXPECT_TRUE(DirectoryExists(deep));
  // A folder does not count as a file for FileExists.
  EXPECT_FALSE(FileExists(deep));
  EXPECT_FALSE(ForceDirectories(u""));
  Spit(tmp.file("file"), "");
  // A path through a regular file cannot be created, and that file is no folder.
  EXPECT_FALSE(ForceDirectories(U(tmp.file("file/sub"))));
  EXPECT_FALSE(DirectoryExists(U(tmp.file("file"))));
  EXPECT_FALSE(RemoveDir(U(tmp.file("x"))));  // not empty
  EXPECT_TRUE(RemoveDir(U(tmp.file("x/y/z"))));
  EXPECT_TRUE(CreateDir(U(tmp.file("x/y/z"))));

  const String old = GetCurrentDir();
  // Changes the process-wide current directory; the old one is restored below so later tests see
  // the usual one.
  ASSERT_TRUE(SetCurrentDir(U(tmp.file("x"))));
  EXPECT_EQ(GetCurrentDir(), ExpandFileName(U(tmp.file("x"))));
  // A relative name is expanded against the current directory: "." is dropped and "z/.." cancels
  // out.
  EXPECT_EQ(ExpandFileName(u"y/./z/../q"), GetCurrentDir() + u"/y/q");
  EXPECT_TRUE(SetCurrentDir(old));
  EXPECT_FALSE(SetCurrentDir(U(tmp.file("none"))));

  // Free space lies between 0 and the disk size; a missing path gives -1.
  EXPECT_GT(DiskSize(U(tmp.path().string())), 0);
  EXPECT_GE(DiskFree(U(tmp.path().string())), 0);
  EXPECT_LE(DiskFree(U(tmp.path().string())), DiskSize(U(tmp.path().string())));
  EXPECT_EQ(DiskFree(U(tmp.file("none"))), -1);
}

TEST(Os, PathHelpers) {
  struct Case {
    String name, path, file, ext, dir;
  };
  // Only "/" separates here. The path keeps its trailing delimiter; the dir drops it except for
  // the root ("/b" gives "/") or a doubled delimiter ("a//b" keeps "a//"). The extension is taken
  // from the last dot in the name part only, so "/a.d/b" has none.
  const Case posix[] = {
      {u"/a/b.txt", u"/a/", u"b.txt", u".txt", u"/a"},
      {u"/a.d/b", u"/a.d/", u"b", u"", u"/a.d"},
      {u"a.tar.gz", u"", u"a.tar.gz", u".gz", u""},
      {u"/b", u"/", u"b", u"", u"/"},
      {u"a//b", u"a//", u"b", u"", u"a//"},
      {u"dir/", u"dir/", u"", u"", u"dir"},
      {u"C:\\x\\y.z", u"", u"C:\\x\\y.z", u".z", u""},  // "\" is a name character here
  };
  for (const Case& c : posix) {
    SCOPED_TRACE(ToUtf8(c.name));
    EXPECT_EQ(ExtractFilePath(c.name), c.path);
    EXPECT_EQ(ExtractFileName(c.name), c.file);
    EXPECT_EQ(ExtractFileExt(c.name), c.ext);
    EXPECT_EQ(ExtractFileDir(c.name), c.dir);
  }
  // With AnyPathDelims both "\" and "/" separate and a drive colon ends the path, so "C:a.b"
  // splits after "C:" and "C:\a" keeps "C:\" as its dir.
  const Case windows[] = {
      {u"C:\\dir\\a.tar.gz", u"C:\\dir\\", u"a.tar.gz", u".gz", u"C:\\dir"},
      {u"C:\\my.dir\\file", u"C:\\my.dir\\", u"file", u"", u"C:\\my.dir"},
      {u"C:\\a", u"C:\\", u"a", u"", u"C:\\"},
      {u"C:a.b", u"C:", u"a.b", u".b", u"C:"},
      {u"x/y\\z", u"x/y\\", u"z", u"", u"x/y"},
  };
  for (const Case& c : windows) {
    SCOPED_TRACE(ToUtf8(c.name));
    EXPECT_EQ(ExtractFilePath(c.name, AnyPathDelims), c.path);
    EXPECT_EQ(ExtractFileName(c.name, AnyPathDelims), c.file);
    EXPECT_EQ(ExtractFileExt(c.name, AnyPathDelims), c.ext);
    EXPECT_EQ(ExtractFileDir(c.name, AnyPathDelims), c.dir);
  }
  // A dot in a folder name is ignored: the extension is replaced, added when missing, and removed
  // by an empty one.
  EXPECT_EQ(ChangeFileExt(u"/a.b/c.txt", u".csv"), u"/a.b/c.csv");
  EXPECT_EQ(ChangeFileExt(u"/a.b/c", u".csv"), u"/a.b/c.csv");
  EXPECT_EQ(ChangeFileExt(u"c.txt", u""), u"c");
  // ".." past the root stays at "/", and a trailing delimiter survives expansion.
  EXPECT_EQ(ExpandFileName(u"/a/./b//c/../../d/"), u"/a/d/");
  EXPECT_EQ(ExpandFileName(u"/../.."), u"/");
  EXPECT_EQ(ExpandFileName(u""), u"");
  EXPECT_EQ(IncludeTrailingPathDelimiter(u"/a"), u"/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter(u"/a/"), u"/a/");
  // Adding a delimiter to an empty name leaves it empty.
  EXPECT_EQ(IncludeTrailingPathDelimiter(u""), u"");  // never the root by accident
  EXPECT_EQ(ExcludeTrailingPathDelimiter(u"/a/"), u"/a");
  // The root alone keeps its delimiter.
  EXPECT_EQ(ExcludeTrailingPathDelimiter(u"/"), u"/");
}

TEST(Os, TempDirAndEnvironment) {
  ScopedEnv saved;
  saved.Keep("TMPDIR");
  saved.Keep("KVO_TEST_VARIABLE");
  TempDir tmp;
  ::setenv("TMPDIR", tmp.path().c_str(), 1);
  // An existing TMPDIR is used with a trailing "/"; a missing one or none falls back to /tmp/.
  EXPECT_EQ(GetTempDir(), U(tmp.path().string()) + u"/");
  ::setenv("TMPDIR", tmp.file("missing").c_str(), 1);
  EXPECT_EQ(GetTempDir(), u"/tmp/");
  ::unsetenv("TMPDIR");
  EXPECT_EQ(GetTempDir(), u"/tmp/");

  ::setenv("KVO_TEST_VARIABLE", "v\xC3\xA9=1", 1);
  // The value is decoded from UTF-8, and an "=" after the first belongs to the value.
  EXPECT_EQ(GetEnvironmentVariable(u"KVO_TEST_VARIABLE"), u"v\u00E9=1");
  EXPECT_EQ(GetEnvironmentVariable(u"kvo_test_variable"), u"");  // names are exact on Linux
  EXPECT_EQ(GetEnvironmentVariable(u""), u"");
  // A name containing "=" matches no variable, not even as a prefix.
  EXPECT_EQ(GetEnvironmentVariable(u"KVO_TEST_VARIABLE=v"), u"");
  const std::vector<String> env = GetEnvironmentStrings();
  // The set variable appears exactly once, as NAME=value.
  EXPECT_EQ(std::count(env.begin(), env.end(), String(u"KVO_TEST_VARIABLE=v\u00E9=1")), 1);
}

TEST(Os, PrioritiesReportWhetherTheyChanged) {
  // Run in a thread of its own: a lowered priority cannot always be raised
  // again without rights.
  std::thread([] {
    const int32_t start = GetThreadPriority();
    // Larger numbers mean lower priority, capped at prLowest.
    const int32_t lower = std::min(start + 1, prLowest);
    EXPECT_TRUE(SetThreadPriority(lower));  // lowering needs no rights
    EXPECT_EQ(GetThreadPriority(), lower);
    // Raising may fail without rights; either outcome is accepted, but the reported result must
    // match the priority actually in effect.
    const bool raised = SetThreadPriority(prHighest);
    EXPECT_EQ(GetThreadPriority(), raised ? prHighest : lower);
    EXPECT_TRUE(SetThreadPriority(100));  // clamped to the lowest
    EXPECT_EQ(GetThreadPriority(), prLowest);
  }).join();
  // Setting the process priority it already has counts as success.
  EXPECT_TRUE(SetProcessPriority(GetProcessPriority()));
}

TEST(Os, TickIsMonotonic) {
  uint32_t last = GetTickCount();
  uint64_t last64 = GetTickCount64();
  for (int i = 0; i < 1000; ++i) {
    const uint32_t now = GetTickCount();
    const uint64_t now64 = GetTickCount64();
    // The unsigned difference stays small across a wrap: 0xFFFFFFF0 to 0x10 gives 0x20, while a
    // step backwards would give 2^31 or more.
    EXPECT_LT(static_cast<uint32_t>(now - last),
              0x80000000u);  // never backwards, even across a wrap
    EXPECT_GE(now64, last64);
    last = now;
    last64 = now64;
  }
}

}  // namespace
}  // namespace kvo
