/*
 * Exercises the file-scanning and folder-query functions against small trees built in a fresh
 * TempDir per test. MakeTree supplies a shared layout with mixed letter case, hidden entries and a
 * link back to the root. The table-driven test runs CountFiles and ScanFilesToStrList over the
 * same masks, so both must agree on which names match and in what order. Tests that change the
 * current folder set it back to "/" before they end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "filesys/filescan.h"
#include "platform/exceptions.h"
#include "platform/os.h"
#include "support/files.h"
#include "support/fsizelimit.h"
#include "support/tempdir.h"

namespace kvo {
namespace {

using testing::FolderListing;
using testing::Slurp;
using testing::Spit;
using testing::TempDir;

// Builds the library's String from UTF-8, so masks and expected paths can be assembled with
// std::string concatenation.
String U(const std::string& s) { return FromUtf8(s); }

// A small tree with mixed letter cases, a hidden file, a hidden folder and
// a link back to the root:
//   A.TXT b.txt c.dat .h.txt Sub/ Sub/d.Txt Sub/Deeper/e.txt .hid/f.txt loop -> .
void MakeTree(const TempDir& dir) {
  std::filesystem::create_directories(dir.file("Sub/Deeper"));
  std::filesystem::create_directories(dir.file(".hid"));
  for (const char* f :
       {"A.TXT", "b.txt", "c.dat", ".h.txt", "Sub/d.Txt", "Sub/Deeper/e.txt", ".hid/f.txt"})
    Spit(dir.file(f), f);
  // The link points at the root itself, and the expected recursive listings contain no "loop/"
  // names, so scans must not descend into it.
  std::filesystem::create_directory_symlink(".", dir.file("loop"));
}

TEST(FileScan, CountsAndListsWithFeedbackPerFolder) {
  TempDir dir;
  MakeTree(dir);
  // The trailing "/" lets substr(root.size()) turn a full path into the relative names used in the
  // table.
  const std::string root = dir.path().string() + "/";
  struct Case {
    std::string mask;
    bool sub;
    std::vector<std::string> names;  // relative to root
    // Pairs of (folder relative to root, running count) as seen by the callback, and an empty
    // vector skips the check. For "*.txt" with subfolders, the root holds 3 matches, so Sub/ is
    // reported with 3 and Sub/Deeper/ with 4, after d.Txt is counted.
    std::vector<std::pair<std::string, int>> feedback;
  } cases[] = {
      {"*.txt", false, {".h.txt", "A.TXT", "b.txt"}, {{"", 0}}},
      {"*.txt",
       true,
       {".h.txt", "A.TXT", "b.txt", "Sub/d.Txt", "Sub/Deeper/e.txt"},
       {{"", 0}, {"Sub/", 3}, {"Sub/Deeper/", 4}}},
      {"*.*", true, {".h.txt", "A.TXT", "b.txt", "c.dat", "Sub/d.Txt", "Sub/Deeper/e.txt"}, {}},
      {"?.dat", false, {"c.dat"}, {}},
      {"nothing*", true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask + (c.sub ? " -r" : ""));
    std::vector<std::pair<std::string, int>> fb;
    const int32_t n = CountFiles(U(root + c.mask), c.sub, [&](const String& d, int32_t k) {
      fb.emplace_back(ToUtf8(d).substr(root.size()), k);
    });
    EXPECT_EQ(n, static_cast<int32_t>(c.names.size()));
    if (!c.feedback.empty()) {
      EXPECT_EQ(fb, c.feedback);
    }
    TStringList list;
    // A preexisting entry shows that the scan appends after it instead of clearing the list.
    list.Add(u"kept");
    ScanFilesToStrList(U(root + c.mask), c.sub, &list, nullptr);
    ASSERT_EQ(list.Count(), static_cast<int32_t>(c.names.size()) + 1);
    EXPECT_EQ(list.Strings(0), u"kept");
    for (size_t i = 0; i < c.names.size(); ++i)
      EXPECT_EQ(ToUtf8(list.Strings(static_cast<int32_t>(i) + 1)), root + c.names[i]);
  }
  // The folder part is used as given: in other letter case it names no
  // folder here.
  std::string upper = root;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_EQ(CountFiles(U(upper + "*.txt"), true, nullptr), 0);
  // A relative mask lists relative names.
  TStringList rel;
  // Relative masks resolve against the current folder, so the test switches into the tree. The
  // switch back to "/" keeps later tests from running inside a folder that TempDir removes.
  ASSERT_TRUE(SetCurrentDir(U(dir.path().string())));
  ScanFilesToStrList(u"Sub/*.txt", true, &rel, nullptr);
  ASSERT_EQ(rel.Count(), 2);
  EXPECT_EQ(rel.Strings(0), u"Sub/d.Txt");
  EXPECT_EQ(rel.Strings(1), u"Sub/Deeper/e.txt");
  ASSERT_TRUE(SetCurrentDir(u"/"));
}

TEST(FileDetect, FindsDepthFirstWithTheEntrysSpelling) {
  TempDir dir;
  MakeTree(dir);
  const std::string root = dir.path().string() + "/";
  // "*.txt" yields A.TXT because ".h.txt" is hidden and "A.TXT" sorts before "b.txt" in byte
  // order. "E.TXT" is found in Sub/Deeper only after the root and Sub have no match.
  const std::pair<std::string, std::string> cases[] = {
      {"a.txt", "A.TXT"}, {"E.TXT", "Sub/Deeper/e.txt"},
      {"*.txt", "A.TXT"}, {"f.txt", ""},  // only in a hidden folder
      {".h.txt", ""},  // hidden files are not found
      {"none", ""},       {"", ""},
  };
  for (const auto& [name, found] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ToUtf8(FileDetect(U(root + name))), found.empty() ? "" : root + found);
  }
}

TEST(DelDirTree, DeletesTreeButNeverFollowsLinks) {
  TempDir dir;
  MakeTree(dir);
  std::filesystem::create_directory(dir.file("outside"));
  Spit(dir.file("outside/keep"), "keep");
  // A link inside the folder being deleted points outside it, and deletion must remove the link
  // without touching outside/keep.
  std::filesystem::create_directory_symlink(dir.file("outside"), dir.file("Sub/link"));
  EXPECT_EQ(DelDirTree(U(dir.file("Sub"))), u"");
  EXPECT_FALSE(std::filesystem::exists(dir.file("Sub")));
  EXPECT_EQ(Slurp(dir.file("outside/keep")), "keep");
  // A non-empty result names what stopped the deletion: here the link or the missing folder, each
  // with a "/" appended.
  EXPECT_EQ(DelDirTree(U(dir.file("loop"))), U(dir.file("loop/")));
  EXPECT_EQ(DelDirTree(u""), u"");
  EXPECT_EQ(DelDirTree(U(dir.file("missing"))), U(dir.file("missing/")));
}

TEST(DelDirTree, StopsAtReadOnlyFile) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("t/a"));
  for (const char* f : {"t/a/1", "t/b", "t/c", "t/d"}) Spit(dir.file(f), "x");
  // On POSIX, unlinking depends on the folder's permission and not the file's, so stopping here
  // shows DelDirTree checks the file's own mode. Entries go in byte order a, b, c, d, so a/1 and b
  // are deleted before c stops the walk.
  ASSERT_EQ(::chmod(dir.file("t/c").c_str(), 0444), 0);
  EXPECT_EQ(ToUtf8(DelDirTree(U(dir.file("t")))), dir.file("t/c"));
  // What came before the file is gone, the file and what follows stay.
  EXPECT_EQ(FolderListing(dir.file("t")), (std::vector<std::string>{"c", "d"}));
}

TEST(FileQueries, SizeExistenceEmptinessReadOnly) {
  TempDir dir;
  MakeTree(dir);
  std::filesystem::create_directories(dir.file("empty/onlysub"));
  const std::string big = dir.file("big.bin");
  Spit(big, "x");
  // 3 GiB exceeds int32_t, so the expected size is clamped to 2147483647.
  std::filesystem::resize_file(big, 3ull << 30);  // sparse: takes no room
  // "B.TXT" matches b.txt regardless of case, and "c.*" matches c.dat by wildcard. Each file's
  // content is its own 5-character name. A missing entry gives -1 and a folder gives 0.
  const std::pair<std::string, int32_t> sizes[] = {
      {"b.txt", 5}, {"B.TXT", 5}, {"c.*", 5}, {"big.bin", 2147483647}, {"none", -1}, {"Sub", 0},
  };
  for (const auto& [name, size] : sizes) {
    SCOPED_TRACE(name);
    EXPECT_EQ(GetFileSize(U(dir.file(name))), size);
  }
  EXPECT_EQ(GetFileSize(u""), -1);

  const std::pair<std::string, bool> exists[] = {
      {"Sub", true}, {"loop", true}, {"b.txt", false}, {"none", false}, {"", false}};
  for (const auto& [name, want] : exists) {
    SCOPED_TRACE(name);
    EXPECT_EQ(DirExists(name.empty() ? String() : U(dir.file(name))), want);
  }

  // A missing folder counts as empty, and so does one holding nothing. A folder holding only a
  // subfolder, or only a hidden file, does not count as empty.
  EXPECT_TRUE(DirEmpty(U(dir.file("missing"))));
  EXPECT_TRUE(DirEmpty(U(dir.file("empty/onlysub/"))));
  EXPECT_FALSE(DirEmpty(U(dir.file("empty"))));
  EXPECT_FALSE(DirEmpty(U(dir.file(".hid"))));

  // The probe never erases a file that has its name.
  Spit(dir.file("$%$LO%$.$$$"), "mine");
  // Listings taken before and after show that the probe leaves nothing behind in a writable
  // folder.
  const auto before = FolderListing(dir.path());
  EXPECT_FALSE(DirIsReadOnly(U(dir.path().string())));
  EXPECT_EQ(FolderListing(dir.path()), before);
  EXPECT_EQ(Slurp(dir.file("$%$LO%$.$$$")), "mine");
  EXPECT_TRUE(DirIsReadOnly(U(dir.file("missing"))));
  ASSERT_TRUE(SetCurrentDir(U(dir.file("empty"))));
  // An empty argument tests the current folder, here "empty", and the listing afterwards shows no
  // probe file left there.
  EXPECT_FALSE(DirIsReadOnly(u""));
  EXPECT_EQ(FolderListing(dir.file("empty")), std::vector<std::string>{"onlysub"});
  ASSERT_TRUE(SetCurrentDir(u"/"));
  // The superuser ignores permission bits, so the 0555 case holds only for other users. The mode
  // is restored afterwards so TempDir can delete the folder.
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod(dir.file("empty").c_str(), 0555), 0);
    EXPECT_TRUE(DirIsReadOnly(U(dir.file("empty"))));
    ::chmod(dir.file("empty").c_str(), 0755);
  }
}

}  // namespace
}  // namespace kvo
