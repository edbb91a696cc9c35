/*
 * Tests FileCopyFeedBk and CopyFileTree on real files in temporary folders. For each copy they
 * check the feedback calls as (bytes done, size) pairs, the bytes written, the nanosecond file
 * time and the folder listing afterwards. The listing check shows that no helper or partial file
 * stays behind. Failures are expected as return codes: -1 for a source that cannot be read, -2 for
 * a destination that cannot be made, -3 when a file-size limit is hit, and an EInOutError for a
 * missing or folder source. AbortAnyFileCopying, called from the feedback or from another thread,
 * stops a running copy, and the next copy starts with the flag cleared.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "filesys/filecopy.h"
#include "platform/exceptions.h"
#include "platform/os.h"
#include "platform/streams.h"
#include "support/files.h"
#include "support/fsizelimit.h"
#include "support/tempdir.h"

namespace kvo {
namespace {

using testing::FolderListing;
using testing::Slurp;
using testing::Spit;
using testing::TempDir;
using Calls = std::vector<std::pair<int32_t, int32_t>>;

// Test paths are built as UTF-8 std::string and turned into the String type the copy functions
// take.
String U(const std::string& s) { return FromUtf8(s); }

// Fills the bytes with a pattern that depends on the position and the seed. The i / 251 term
// breaks the 256-byte period of i * 131, so an 8192-byte piece written at the wrong offset would
// not match.
std::string Bytes(size_t n, unsigned seed = 1) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed * 7 + i / 251) & 0xFF);
  return s;
}

// Root ignores permission bits, so the tests that depend on an unreadable file or a read-only
// folder are skipped or guarded for it.
bool IsRoot() { return ::geteuid() == 0; }

// The expected calls follow one rule: an opening (0, size), then one call at each multiple of 8192
// from 0 up to the size, then the final total. 20000 gives 0, 0, 8192, 16384, 20000. An exact
// multiple such as 8192 repeats the total, while 8191 gives only 0, 0, 8191.
TEST(FileCopyFeedBk, FeedbackSequenceContentAndExactTime) {
  struct Case {
    size_t size;
    Calls expected;
  } cases[] = {
      {20000, {{0, 20000}, {0, 20000}, {8192, 20000}, {16384, 20000}, {20000, 20000}}},
      {0, {{0, 0}, {0, 0}, {0, 0}}},
      {8192, {{0, 8192}, {0, 8192}, {8192, 8192}, {8192, 8192}}},
      {8191, {{0, 8191}, {0, 8191}, {8191, 8191}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    TempDir dir;
    const std::string src = dir.file("src.bin"), dst = dir.file("dst.bin");
    Spit(src, Bytes(c.size));
    // A time with nanoseconds set on the source must come back unchanged on the copy, so the copy
    // keeps the full precision.
    ASSERT_EQ(FileSetTimeNs(U(src), 1234567890123456789), 0);
    Calls calls;
    EXPECT_EQ(FileCopyFeedBk(U(src), U(dst), false,
                             [&](int32_t b, int32_t s) { calls.emplace_back(b, s); }),
              0);
    EXPECT_EQ(calls, c.expected);
    EXPECT_EQ(Slurp(dst), Bytes(c.size));
    int64_t ns = 0;
    ASSERT_TRUE(FileGetTimeNs(U(dst), ns));
    EXPECT_EQ(ns, 1234567890123456789);
    // Only the two named files may be in the folder, so no helper file is left after a successful
    // copy.
    EXPECT_EQ(FolderListing(dir.path()), (std::vector<std::string>{"dst.bin", "src.bin"}));
  }
}

TEST(FileCopyFeedBk, LargeFileStepsAreEveryMultipleOf8192) {
  TempDir dir;
  // The size is (3 << 20) + 100 = 3145828. Integer division by 8192 gives 384, so the rule gives
  // 384 + 3 = 387 calls.
  const size_t size = (3u << 20) + 100;  // several kernel pieces' worth of steps
  Spit(dir.file("a"), Bytes(size, 3));
  Calls calls;
  ASSERT_EQ(FileCopyFeedBk(U(dir.file("a")), U(dir.file("b")), false,
                           [&](int32_t b, int32_t s) { calls.emplace_back(b, s); }),
            0);
  ASSERT_EQ(calls.size(), size / 8192 + 3);
  // Every call but the first and the last reports the next multiple of 8192, starting at 0.
  for (size_t i = 1; i + 1 < calls.size(); ++i) EXPECT_EQ(calls[i].first, 8192 * (i - 1));
  EXPECT_EQ(calls.back().first, static_cast<int32_t>(size));
  EXPECT_EQ(Slurp(dir.file("b")), Bytes(size, 3));
}

// Each name reaches the same file: the name itself, a hard link, a path through "..", and the
// file's own folder, which gets the source name appended. The call must return 0 without any
// feedback and without touching the content, even with copyAttributes set.
TEST(FileCopyFeedBk, SameFileUnderAnyNameIsLeftAlone) {
  TempDir dir;
  const std::string f = dir.file("f.txt");
  std::filesystem::create_directory(dir.file("sub"));
  // The first link attempt fails because f does not yet exist, so the hard link below is made only
  // once the file has its content.
  ASSERT_EQ(::link(f.c_str(), dir.file("hard").c_str()), -1);  // f does not exist yet
  Spit(f, "precious");
  ASSERT_EQ(::link(f.c_str(), dir.file("hard").c_str()), 0);
  const std::string names[] = {f, dir.file("hard"), dir.file("sub/../f.txt"), dir.path().string()};
  for (const std::string& other : names) {
    SCOPED_TRACE(other);
    int calls = 0;
    EXPECT_EQ(FileCopyFeedBk(U(f), U(other), true, [&](int32_t, int32_t) { ++calls; }), 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Slurp(f), "precious");
  }
}

// A folder destination gets the source's file name appended, with or without a trailing slash.
TEST(FileCopyFeedBk, IntoFolderAppendsNameAndReplacesOldTarget) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("out"));
  Spit(dir.file("a.txt"), "new content");
  EXPECT_EQ(FileCopyFeedBk(U(dir.file("a.txt")), U(dir.file("out")), false, nullptr), 0);
  EXPECT_EQ(Slurp(dir.file("out/a.txt")), "new content");
  // Replacing: a shorter source leaves nothing of the longer old file.
  Spit(dir.file("a.txt"), "x");
  EXPECT_EQ(FileCopyFeedBk(U(dir.file("a.txt")), U(dir.file("out/")), false, nullptr), 0);
  EXPECT_EQ(Slurp(dir.file("out/a.txt")), "x");
  EXPECT_EQ(FolderListing(dir.file("out")), std::vector<std::string>{"a.txt"});
}

// A destination name held by a dangling link is seen only when the new
// file is to be named: the copy is then written through the link, the data
// reported once, with the time set; a folder the link points into that
// does not exist gives -2 and leaves nothing behind.
TEST(FileCopyFeedBk, DanglingLinkDestinationIsWrittenThrough) {
  TempDir dir;
  Spit(dir.file("src.bin"), Bytes(9000, 5));
  ASSERT_EQ(FileSetTimeNs(U(dir.file("src.bin")), 1500000000000000001), 0);
  // The link target is relative and does not exist yet, so the destination name is held only by a
  // dangling link.
  std::filesystem::create_symlink("end.bin", dir.file("link.bin"));
  Calls calls;
  EXPECT_EQ(FileCopyFeedBk(U(dir.file("src.bin")), U(dir.file("link.bin")), false,
                           [&](int32_t b, int32_t s) { calls.emplace_back(b, s); }),
            0);
  // For 9000 bytes the rule gives 0, 0, 8192, 9000, with the total reported once.
  EXPECT_EQ(calls, (Calls{{0, 9000}, {0, 9000}, {8192, 9000}, {9000, 9000}}));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.bin")));
  EXPECT_EQ(Slurp(dir.file("end.bin")), Bytes(9000, 5));
  int64_t ns = 0;
  ASSERT_TRUE(FileGetTimeNs(U(dir.file("end.bin")), ns));
  EXPECT_EQ(ns, 1500000000000000001);
  EXPECT_EQ(FolderListing(dir.path()),
            (std::vector<std::string>{"end.bin", "link.bin", "src.bin"}));

  std::filesystem::create_symlink("nowhere/end.bin", dir.file("lost.bin"));
  // The link points into a missing folder "nowhere", so nothing can be created. The listing shows
  // only the link itself, with no helper file.
  EXPECT_EQ(FileCopyFeedBk(U(dir.file("src.bin")), U(dir.file("lost.bin")), false, nullptr), -2);
  EXPECT_EQ(FolderListing(dir.path()),
            (std::vector<std::string>{"end.bin", "link.bin", "lost.bin", "src.bin"}));
}

// With copyAttributes set, the source's 0544 comes out as 0744: the owner write bit is added to
// clear read-only, and the other bits stay as they were.
TEST(FileCopyFeedBk, CopyAttributesClearsReadOnlyAndKeepsBits) {
  TempDir dir;
  const std::string src = dir.file("ro"), dst = dir.file("copy"), plain = dir.file("plain");
  Spit(src, "data");
  ASSERT_EQ(::chmod(src.c_str(), 0544), 0);
  ASSERT_EQ(FileGetAttr(U(src)) & faReadOnly, faReadOnly);
  EXPECT_EQ(FileCopyFeedBk(U(src), U(dst), true, nullptr), 0);
  struct stat st {};
  ASSERT_EQ(::stat(dst.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0744u);
  EXPECT_EQ(FileGetAttr(U(dst)) & faReadOnly, 0);
  // Without the flag a new file gets the default bits, never the source's.
  const mode_t mask = ::umask(022);
  EXPECT_EQ(FileCopyFeedBk(U(src), U(plain), false, nullptr), 0);
  ::umask(mask);
  ASSERT_EQ(::stat(plain.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(FileCopyFeedBk, ErrorCodesAndExceptions) {
  TempDir dir;
  Spit(dir.file("src"), "abc");
  // A missing source or a folder raises before anything is created.
  for (const std::string& bad : {dir.file("missing"), dir.path().string() + "/"}) {
    SCOPED_TRACE(bad);
    try {
      FileCopyFeedBk(U(bad), U(dir.file("t")), false, nullptr);
      ADD_FAILURE() << "no exception";
    } catch (const EInOutError& e) {
      EXPECT_NE(e.ErrorCode(), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("t")));
  }
  // A missing destination folder: -2, with the closing feedback.
  Calls calls;
  // When the destination folder is missing, the result is -2 and the feedback sees only two (0, 3)
  // calls, with no data steps.
  EXPECT_EQ(FileCopyFeedBk(U(dir.file("src")), U(dir.file("no/such/t")), false,
                           [&](int32_t b, int32_t s) { calls.emplace_back(b, s); }),
            -2);
  EXPECT_EQ(calls, (Calls{{0, 3}, {0, 3}}));
  // A destination holding a NUL character can be made nowhere: -2, and the
  // file named by the text before the NUL is not touched.
  Spit(dir.file("kept"), "old");
  // The NUL is appended after the UTF-8 conversion, so the String holds a name that cannot exist
  // on the file system.
  EXPECT_EQ(FileCopyFeedBk(U(dir.file("src")), U(dir.file("kept")) + u'\0' + u"x", false, nullptr),
            -2);
  EXPECT_EQ(Slurp(dir.file("kept")), "old");
  // A FIFO is no file to read to its end: -1 and nothing created.
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  // Opening a FIFO could wait for a writer, so the check is that the call returns -1 at once and
  // creates no "t".
  EXPECT_EQ(FileCopyFeedBk(U(dir.file("fifo")), U(dir.file("t")), false, nullptr), -1);
  // A source held exclusively by a stream: -1.
  {
    // The stream holds the source with fmShareExclusive for as long as this scope lasts, so the
    // copy's own open of the source gives -1.
    TFileStream held(U(dir.file("src")), fmOpenRead | fmShareExclusive);
    EXPECT_EQ(FileCopyFeedBk(U(dir.file("src")), U(dir.file("t")), false, nullptr), -1);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("t")));
  if (!IsRoot()) {
    // Mode 0200 makes the source write-only for its owner, so reading it fails with -1. The check
    // runs only when the test is not root.
    ASSERT_EQ(::chmod(dir.file("src").c_str(), 0200), 0);
    EXPECT_EQ(FileCopyFeedBk(U(dir.file("src")), U(dir.file("t")), false, nullptr), -1);
  }
}

// In a 0555 folder both a new name and the replacement of an existing file give -2. The old file
// keeps its content and no helper file appears.
TEST(FileCopyFeedBk, ReadOnlyDestinationFolderGivesMinus2) {
  if (IsRoot()) GTEST_SKIP() << "running as root: folder permissions do not bind";
  TempDir dir;
  Spit(dir.file("src"), "abc");
  std::filesystem::create_directory(dir.file("ro"));
  Spit(dir.file("ro/old"), "old");
  ASSERT_EQ(::chmod(dir.file("ro").c_str(), 0555), 0);
  EXPECT_EQ(FileCopyFeedBk(U(dir.file("src")), U(dir.file("ro/new")), false, nullptr), -2);
  EXPECT_EQ(FileCopyFeedBk(U(dir.file("src")), U(dir.file("ro/old")), false, nullptr), -2);
  EXPECT_EQ(Slurp(dir.file("ro/old")), "old");
  EXPECT_EQ(FolderListing(dir.file("ro")), std::vector<std::string>{"old"});
  ::chmod(dir.file("ro").c_str(), 0755);
}

TEST(FileCopyFeedBk, FileSizeLimitGivesMinus3AndLosesNothing) {
  for (const bool oldTarget : {false, true}) {
    SCOPED_TRACE(oldTarget);
    TempDir dir;
    const std::string src = dir.file("src"), dst = dir.file("dst");
    Spit(src, Bytes(100000));
    if (oldTarget) Spit(dst, "old target");
    // The helper runs the copy under a 50000-byte file-size limit while the source is 100000
    // bytes. The lambda negates the result, so 3 stands for -3.
    const int code = testing::WithFileSizeLimit(
        50000, [&] { return -FileCopyFeedBk(U(src), U(dst), false, nullptr); });
    EXPECT_EQ(code, 3);
    EXPECT_EQ(Slurp(src), Bytes(100000));
    // An earlier target must survive a failed copy byte for byte, and without one no partial "dst"
    // may appear.
    if (oldTarget) {
      EXPECT_EQ(Slurp(dst), "old target");
      EXPECT_EQ(FolderListing(dir.path()), (std::vector<std::string>{"dst", "src"}));
    } else {
      EXPECT_EQ(FolderListing(dir.path()), std::vector<std::string>{"src"});
    }
  }
}

TEST(FileCopyFeedBk, AbortFromFeedbackLeavesNoTarget) {
  for (const bool oldTarget : {false, true}) {
    SCOPED_TRACE(oldTarget);
    TempDir dir;
    const std::string src = dir.file("src"), dst = dir.file("dst");
    Spit(src, Bytes(20000));
    if (oldTarget) Spit(dst, "old");
    Calls calls;
    EXPECT_EQ(FileCopyFeedBk(U(src), U(dst), false,
                             [&](int32_t b, int32_t s) {
                               calls.emplace_back(b, s);
                               // The abort is requested in the opening call, yet the copy still
                               // returns 0.
                               if (calls.size() == 1) AbortAnyFileCopying();
                             }),
              0);
    // The abort is seen after the first step.
    EXPECT_EQ(calls, (Calls{{0, 20000}, {0, 20000}, {8192, 20000}}));
    // An aborted copy keeps the old target and leaves no new or partial file.
    if (oldTarget) {
      EXPECT_EQ(Slurp(dst), "old");
    }
    EXPECT_EQ(FolderListing(dir.path()), oldTarget ? (std::vector<std::string>{"dst", "src"})
                                                   : std::vector<std::string>{"src"});
    // The next copy starts with the flag cleared.
    EXPECT_EQ(FileCopyFeedBk(U(src), U(dst), false, nullptr), 0);
    EXPECT_EQ(Slurp(dst), Bytes(20000));
  }
}

TEST(FileCopyFeedBk, AbortFromAnotherThread) {
  TempDir dir;
  const std::string src = dir.file("src"), dst = dir.file("dst");
  Spit(src, Bytes(1u << 20, 5));
  std::atomic<bool> started{false};
  int32_t last = -1;
  // The aborter thread spins until the feedback marks the copy as started, then requests the
  // abort.
  std::thread aborter([&] {
    while (!started.load()) std::this_thread::yield();
    AbortAnyFileCopying();
  });
  // The feedback waits at the first step until the other thread's abort
  // has certainly been stored.
  EXPECT_EQ(FileCopyFeedBk(U(src), U(dst), false,
                           [&](int32_t b, int32_t) {
                             last = b;
                             // Only the first call sees started false and joins the aborter. Later
                             // calls only record their byte count, and the last one recorded must
                             // be 8192.
                             if (!started.exchange(true)) aborter.join();
                           }),
            0);
  EXPECT_EQ(last, 8192);
  EXPECT_EQ(FolderListing(dir.path()), std::vector<std::string>{"src"});
}

TEST(CopyFileTree, CopiesTreeWithFeedbackTimesAndLinks) {
  TempDir dir;
  // The expected names below are built from out, which ends in a slash, so each one is the
  // destination path of the file.
  const std::string src = dir.file("src/");
  std::filesystem::create_directories(dir.file("src/sub/deep"));
  std::filesystem::create_directories(dir.file("src/.hid"));
  Spit(dir.file("src/b.txt"), Bytes(9000));
  Spit(dir.file("src/a.txt"), "aa");
  Spit(dir.file("src/sub/deep/c"), "");
  Spit(dir.file("src/.hid/h"), "h");
  // The link points at its own parent, so following it would loop; the copy must recreate it as a
  // link.
  std::filesystem::create_directory_symlink("..", dir.file("src/sub/up"));
  ASSERT_EQ(FileSetTimeNs(U(dir.file("src/a.txt")), 1000000000123), 0);
  struct Call {
    int32_t b, s;
    std::string name;
    int32_t n;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
  const std::string out = dir.file("out/x/");
  CopyFileTree(U(dir.file("src")), U(dir.file("out/x")), false,
               [&](int32_t b, int32_t s, const String& name, int32_t n) {
                 calls.push_back({b, s, ToUtf8(name), n});
               });
  // Files come in name order, depth first: .hid/h, a.txt, b.txt, then sub/deep/c, numbered 1 to 4.
  // Each file gets the FileCopyFeedBk sequence plus one more (size, size) call, so size 1 gives
  // four calls and 9000 gives five. The link sub/up is not reported.
  const std::vector<Call> expected = {
      {0, 1, out + ".hid/h", 1},      {0, 1, out + ".hid/h", 1},
      {1, 1, out + ".hid/h", 1},      {1, 1, out + ".hid/h", 1},
      {0, 2, out + "a.txt", 2},       {0, 2, out + "a.txt", 2},
      {2, 2, out + "a.txt", 2},       {2, 2, out + "a.txt", 2},
      {0, 9000, out + "b.txt", 3},    {0, 9000, out + "b.txt", 3},
      {8192, 9000, out + "b.txt", 3}, {9000, 9000, out + "b.txt", 3},
      {9000, 9000, out + "b.txt", 3}, {0, 0, out + "sub/deep/c", 4},
      {0, 0, out + "sub/deep/c", 4},  {0, 0, out + "sub/deep/c", 4},
      {0, 0, out + "sub/deep/c", 4},
  };
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(Slurp(dir.file("out/x/b.txt")), Bytes(9000));
  EXPECT_EQ(Slurp(dir.file("out/x/.hid/h")), "h");
  int64_t ns = 0;
  ASSERT_TRUE(FileGetTimeNs(U(dir.file("out/x/a.txt")), ns));
  EXPECT_EQ(ns, 1000000000123);
  // The link is recreated with its own relative target "..", not replaced by a copy of what it
  // points to.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("out/x/sub/up")));
  EXPECT_EQ(std::filesystem::read_symlink(dir.file("out/x/sub/up")), "..");
}

// Copying onto an earlier copy: changed files are replaced, a dangling link
// in the destination is written through, and a FIFO in the source is left
// out without waiting for a writer.
TEST(CopyFileTree, OverExistingDestination) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("src"));
  std::filesystem::create_directories(dir.file("out"));
  Spit(dir.file("src/a.txt"), "new a");
  Spit(dir.file("src/b.txt"), "new b");
  Spit(dir.file("src/c.txt"), "new c");
  ASSERT_EQ(::mkfifo(dir.file("src/pipe").c_str(), 0644), 0);
  Spit(dir.file("out/a.txt"), "old content of a, longer");
  std::filesystem::create_symlink("b-end.txt", dir.file("out/b.txt"));
  int32_t files = 0;
  CopyFileTree(U(dir.file("src")), U(dir.file("out")), false,
               [&](int32_t, int32_t, const String&, int32_t n) { files = n; });
  // The FIFO sorts after c.txt, and the last number reported is 4, so it is counted although
  // nothing is written for it.
  EXPECT_EQ(files, 4);
  EXPECT_EQ(Slurp(dir.file("out/a.txt")), "new a");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("out/b.txt")));
  // The link out/b.txt stays a link, and the new content goes to its target b-end.txt.
  EXPECT_EQ(Slurp(dir.file("out/b-end.txt")), "new b");
  EXPECT_EQ(Slurp(dir.file("out/c.txt")), "new c");
  EXPECT_EQ(FolderListing(dir.file("out")),
            (std::vector<std::string>{"a.txt", "b-end.txt", "b.txt", "c.txt"}));

  // A name taken while the walk runs, in a folder the copy has just made,
  // is replaced as well: nothing stays of the other file, nothing is left over.
  bool planted = false;
  CopyFileTree(U(dir.file("src")), U(dir.file("fresh")), false,
               [&](int32_t, int32_t, const String&, int32_t) {
                 // The file is planted on the first call, while a.txt is being copied into the
                 // newly made folder, so b.txt already exists when its turn comes.
                 if (!planted) Spit(dir.file("fresh/b.txt"), "planted meanwhile, longer");
                 planted = true;
               });
  EXPECT_EQ(Slurp(dir.file("fresh/a.txt")), "new a");
  EXPECT_EQ(Slurp(dir.file("fresh/b.txt")), "new b");
  EXPECT_EQ(FolderListing(dir.file("fresh")),
            (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
}

TEST(CopyFileTree, OntoItselfOrIntoItself) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("Data/in"));
  Spit(dir.file("Data/f"), "f");
  // Other letter case, or the same folder by another name: nothing at all.
  for (const std::string& other : {dir.file("DATA"), dir.file("Data/in/..")}) {
    SCOPED_TRACE(other);
    int calls = 0;
    CopyFileTree(U(dir.file("Data")), U(other), false,
                 [&](int32_t, int32_t, const String&, int32_t) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("DATA")));
  }
  // A destination inside the source is not copied into itself.
  CopyFileTree(U(dir.file("Data")), U(dir.file("Data/in/copy")), false, nullptr);
  EXPECT_EQ(Slurp(dir.file("Data/in/copy/f")), "f");
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("Data/in/copy/in")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("Data/in/copy/in/copy")));
}

TEST(CopyFileTree, AbortStopsTheWalk) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("src"));
  for (const char* n : {"a", "b", "c", "d"}) Spit(dir.file(std::string("src/") + n), Bytes(20000));
  int32_t files = 0;
  CopyFileTree(U(dir.file("src")), U(dir.file("dst")), false,
               [&](int32_t, int32_t, const String&, int32_t n) {
                 files = n;
                 // The abort comes on the first call for file 2, so file 1 (a) is complete, b's
                 // partial copy is removed, and c and d are never started.
                 if (n == 2) AbortAnyFileCopying();
               });
  EXPECT_EQ(files, 2);
  // The first file is complete, the one in progress absent, no more.
  EXPECT_EQ(FolderListing(dir.file("dst")), std::vector<std::string>{"a"});
  EXPECT_EQ(Slurp(dir.file("dst/a")), Bytes(20000));
}

}  // namespace
}  // namespace kvo
