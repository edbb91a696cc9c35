// The trash and deleting by mask, on real folders with a private
// XDG_DATA_HOME.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <regex>
#include <string>

#include "filesys/internal/desktop_keyfile.h"
#include "filesys/trash.h"
#include "platform/os.h"
#include "support/env.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace kvo {
namespace {

namespace fs = std::filesystem;
using testing::Slurp;
using testing::Spit;

// Each test runs with XDG_DATA_HOME and HOME pointing into its own temporary folder, so the home
// trash is data/Trash below it, as the first test asserts through HomeTrashDir.
class TrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.Set("XDG_DATA_HOME", tmp_.file("data"));
    env_.Set("HOME", tmp_.file("home"));
    // Every test puts the files it trashes under src/; ListAndRestorePutTheFileBack later removes
    // this folder to check that a restore makes it again.
    fs::create_directories(tmp_.file("src"));
  }
  std::string Src(const std::string& name) const { return tmp_.file("src/" + name); }
  std::string Trash(const std::string& rel) const { return tmp_.file("data/Trash/" + rel); }
  // A trashed name's record is that name plus ".trashinfo" under info/, so Record returns the text
  // kept for one trashed file.
  std::string Record(const std::string& name) const {
    return Slurp(Trash("info/" + name + ".trashinfo"));
  }

  testing::TempDir tmp_;
  testing::ScopedEnv env_;
};

TEST_F(TrashTest, MaskMovesPlainFilesWithRecordsAFileManagerReads) {
  struct Case {
    std::string name;
    bool moved;
  };
  // Matching ignores case, so "Ünïcode.TXT" counts, while the hidden file, the other extension and
  // the folder named folder.txt are left: three moves in all.
  const Case cases[] = {{"a.txt", true},
                        {"my file%=.txt", true},
                        {"Ünïcode.TXT", true},
                        {".hidden.txt", false},
                        {"other.dat", false}};
  for (const Case& c : cases) Spit(Src(c.name), "content of " + c.name);
  fs::create_directories(Src("folder.txt"));

  EXPECT_EQ(MoveToRecycleBin(FromUtf8(Src("*.txt"))), 3);
  EXPECT_EQ(HomeTrashDir(), FromUtf8(tmp_.file("data/Trash")));
  // regex_match needs the whole string to match, so DeletionDate must be exactly
  // "YYYY-MM-DDThh:mm:ss" with no fraction or zone.
  const std::regex date(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fs::exists(Src(c.name)), !c.moved);
    EXPECT_EQ(fs::exists(Trash("files/" + c.name)), c.moved);
    if (!c.moved) continue;
    EXPECT_EQ(Slurp(Trash("files/" + c.name)), "content of " + c.name);
    internal::TrashInfo info;
    ASSERT_TRUE(internal::ParseTrashInfo(Record(c.name), info));
    EXPECT_EQ(info.path, Src(c.name));
    EXPECT_TRUE(std::regex_match(info.deletionDate, date)) << info.deletionDate;
  }
  EXPECT_TRUE(fs::is_directory(Src("folder.txt")));
  // The record is written with the path percent-encoded, one line per key.
  const std::string rec = Record("my file%=.txt");
  // rfind with position 0 is a prefix test: the record must start with the group header directly
  // followed by the Path key.
  EXPECT_EQ(rec.rfind("[Trash Info]\nPath=", 0), 0u) << rec;
  // Space, percent and equals sign become %20, %25 and %3D, while the slash separators of the path
  // stay as they are.
  EXPECT_NE(rec.find("/my%20file%25%3D.txt\nDeletionDate="), std::string::npos) << rec;
  // Only the owner bits may be set, so the trash folder must carry mode 0700.
  EXPECT_EQ(fs::status(tmp_.file("data/Trash")).permissions() & fs::perms::all,
            fs::perms::owner_all);
  // A mask that matches nothing and an empty mask both count 0 moves.
  EXPECT_EQ(MoveToRecycleBin(FromUtf8(Src("*.none"))), 0);
  EXPECT_EQ(MoveToRecycleBin(u""), 0);
}

TEST_F(TrashTest, NameClashesGetTheNextFreeName) {
  struct Case {
    std::string name;
    std::string second, third;
  };
  // The number goes before the last extension only, so "x.tar.gz" becomes "x.tar.2.gz"; it is
  // appended to a name without a dot and to one whose only dot leads it, like ".profile".
  const Case cases[] = {{"a.txt", "a.2.txt", "a.3.txt"},
                        {"notes", "notes.2", "notes.3"},
                        {".profile", ".profile.2", ".profile.3"},
                        {"x.tar.gz", "x.tar.2.gz", "x.tar.3.gz"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> got;
    for (int i = 0; i < 3; ++i) {
      // New content in each round shows that each trashed copy keeps its own name and none
      // overwrites an earlier one.
      Spit(Src(c.name), std::to_string(i));
      TTrashEntry e;
      ASSERT_EQ(MoveFileToTrash(FromUtf8(Src(c.name)), &e), 0);
      // OriginalPath is the same absolute source path in all three rounds; only Name differs.
      EXPECT_EQ(e.OriginalPath, FromUtf8(Src(c.name)));
      got.push_back(ToUtf8(e.Name));
      EXPECT_EQ(Slurp(Trash("files/" + got.back())), std::to_string(i));
    }
    EXPECT_EQ(got, (std::vector<std::string>{c.name, c.second, c.third}));
  }
  // A file in files/ without a record still holds its name.
  Spit(Trash("files/lost.txt"), "old");
  Spit(Src("lost.txt"), "new");
  TTrashEntry e;
  ASSERT_EQ(MoveFileToTrash(FromUtf8(Src("lost.txt")), &e), 0);
  EXPECT_EQ(e.Name, u"lost.2.txt");
  // The stray file keeps its content, and no record is made for it.
  EXPECT_EQ(Slurp(Trash("files/lost.txt")), "old");
  EXPECT_FALSE(fs::exists(Trash("info/lost.txt.trashinfo")));
  // A name at the limit of a folder entry is shortened so its record fits.
  const std::string longName(250, 'n');
  Spit(Src(longName), "long");
  ASSERT_EQ(MoveFileToTrash(FromUtf8(Src(longName)), &e), 0);
  // 250 bytes plus ".trashinfo" (10 bytes) would give 260, over the 255-byte limit, so the trashed
  // name must come down to at most 245 bytes.
  EXPECT_LE(ToUtf8(e.Name).size() + 10, 255u);
  EXPECT_EQ(Slurp(Trash("files/" + ToUtf8(e.Name))), "long");
}

TEST_F(TrashTest, ListAndRestorePutTheFileBack) {
  Spit(Src("doc.txt"), "first");
  ASSERT_EQ(MoveFileToTrash(FromUtf8(Src("doc.txt"))), 0);
  std::vector<TTrashEntry> mine;
  // ListTrash may also report entries from other trash folders on the machine, so only those in
  // the test's home trash are kept.
  for (const TTrashEntry& e : ListTrash())
    if (e.TrashDir == HomeTrashDir()) mine.push_back(e);
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0].Name, u"doc.txt");
  EXPECT_EQ(mine[0].OriginalPath, FromUtf8(Src("doc.txt")));
  // 19 characters is the length of "YYYY-MM-DDThh:mm:ss".
  EXPECT_EQ(mine[0].DeletionDate.size(), 19u);

  // A file that took the name meanwhile is never replaced.
  Spit(Src("doc.txt"), "newer");
  // RestoreFromTrash returns an errno value, here EEXIST, and leaves both the newer file and the
  // trashed copy untouched.
  EXPECT_EQ(RestoreFromTrash(mine[0]), EEXIST);
  EXPECT_EQ(Slurp(Src("doc.txt")), "newer");
  EXPECT_EQ(Slurp(Trash("files/doc.txt")), "first");
  fs::remove(Src("doc.txt"));
  // The folder it came from is made again when it is gone.
  fs::remove_all(tmp_.file("src"));
  // The restore succeeds after the whole src folder is gone, and afterwards both the file under
  // files/ and its record are removed.
  EXPECT_EQ(RestoreFromTrash(mine[0]), 0);
  EXPECT_EQ(Slurp(Src("doc.txt")), "first");
  EXPECT_FALSE(fs::exists(Trash("files/doc.txt")));
  EXPECT_FALSE(fs::exists(Trash("info/doc.txt.trashinfo")));
  for (const TTrashEntry& e : ListTrash()) EXPECT_NE(e.TrashDir, HomeTrashDir());
}

TEST_F(TrashTest, RefusalsAndFailuresLoseNothing) {
  fs::create_directories(Src("dir"));
  // Errors come back as errno values: a folder gives EISDIR and stays in place, and a missing or
  // empty path gives ENOENT.
  EXPECT_EQ(MoveFileToTrash(FromUtf8(Src("dir"))), EISDIR);
  EXPECT_EQ(MoveFileToTrash(FromUtf8(Src("missing"))), ENOENT);
  EXPECT_EQ(MoveFileToTrash(u""), ENOENT);
  EXPECT_TRUE(fs::is_directory(Src("dir")));

  // A rename that fails (here: files/ leads to another file system) takes
  // the reserved record back and leaves the file where it was.
  struct stat shm {
  }, here{};
  // The test needs /dev/shm to be writable and on a device other than the temporary folder's;
  // otherwise it is skipped rather than failed.
  if (::stat("/dev/shm", &shm) != 0 || ::stat(tmp_.path().c_str(), &here) != 0 ||
      shm.st_dev == here.st_dev || ::access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "needs /dev/shm as a second, writable file system";
  char other[] = "/dev/shm/kvo-trash-XXXXXX";
  ASSERT_NE(::mkdtemp(other), nullptr);
  fs::create_directories(Trash("info"));
  // With files/ as a symlink to a folder on /dev/shm, renaming the source into it crosses devices
  // and fails with EXDEV.
  fs::create_directory_symlink(other, Trash("files"));
  Spit(Src("keep.txt"), "keep");
  EXPECT_EQ(MoveFileToTrash(FromUtf8(Src("keep.txt"))), EXDEV);
  // Going through the mask hits the same failure, so the count of moved files is 0.
  EXPECT_EQ(MoveToRecycleBin(FromUtf8(Src("*.txt"))), 0);
  EXPECT_EQ(Slurp(Src("keep.txt")), "keep");
  // info/ and the folder on /dev/shm both stay empty, so no record and no partial copy is left
  // behind.
  EXPECT_TRUE(fs::is_empty(Trash("info")));
  EXPECT_TRUE(fs::is_empty(other));
  fs::remove_all(other);
}

TEST_F(TrashTest, FileOnAnotherFileSystemGoesToThatFileSystemsTrash) {
  struct stat shm {
  }, here{};
  if (::stat("/dev/shm", &shm) != 0 || ::stat(tmp_.path().c_str(), &here) != 0 ||
      shm.st_dev == here.st_dev || ::access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "needs /dev/shm as a second, writable file system";
  // The test's own top folder: a tmpfs mounted at /dev/shm has its top
  // there, so the trash folder is made (and removed again) there.
  const std::string own = "/dev/shm/.Trash-" + std::to_string(::getuid());
  // The test records whether the per-user trash folder existed, so that cleanup removes it only if
  // this test made it.
  const bool existed = fs::exists(own);
  char dir[] = "/dev/shm/kvo-trash-XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/on shm.txt";
  Spit(file, "shm");
  TTrashEntry e;
  // The result is checked with EXPECT rather than ASSERT, so the temporary folder is still removed
  // when the move fails.
  const int32_t rc = MoveFileToTrash(FromUtf8(file), &e);
  const std::string trash = ToUtf8(e.TrashDir);
  EXPECT_EQ(rc, 0);
  EXPECT_FALSE(fs::exists(file));
  if (rc == 0) {
    // Either trash layout is accepted: .Trash-<uid> in the top folder, or a subfolder of a shared
    // .Trash there.
    EXPECT_TRUE(trash == own || trash.rfind("/dev/shm/.Trash/", 0) == 0) << trash;
    EXPECT_EQ(Slurp(trash + "/files/" + ToUtf8(e.Name)), "shm");
    // The record holds the path relative to the top folder.
    const std::string rec = Slurp(trash + "/info/" + ToUtf8(e.Name) + ".trashinfo");
    // substr(9) drops "/dev/shm/", so for a folder /dev/shm/kvo-trash-XXXXXX the record must hold
    // Path=kvo-trash-XXXXXX/on%20shm.txt.
    EXPECT_NE(rec.find("\nPath=" + std::string(dir).substr(9) + "/on%20shm.txt\n"),
              std::string::npos)
        << rec;
    bool listed = false;
    // ListTrash must turn the relative record path back into the file's absolute original path.
    for (const TTrashEntry& l : ListTrash())
      listed = listed ||
               (l.TrashDir == e.TrashDir && l.Name == e.Name && l.OriginalPath == FromUtf8(file));
    EXPECT_TRUE(listed);
    EXPECT_EQ(RestoreFromTrash(e), 0);
    EXPECT_EQ(Slurp(file), "shm");
  }
  fs::remove_all(dir);
  if (!existed) fs::remove_all(own);
}

TEST_F(TrashTest, DeleteFilesCountsErasedFilesAndSparesReadOnlyOnes) {
  for (const char* n : {"a.log", "B.LOG", "ro.log", ".hidden.log", "keep.txt"}) Spit(Src(n), n);
  fs::create_directories(Src("sub.log"));
  ASSERT_EQ(FileSetAttr(FromUtf8(Src("ro.log")), faReadOnly), 0);
  // Only a.log and B.LOG are erased: case is ignored, while the read-only file, the hidden file
  // and the folder sub.log are spared.
  EXPECT_EQ(DeleteFiles(FromUtf8(Src("*.log"))), 2);
  struct Case {
    const char* name;
    bool present;
  };
  for (const Case& c : {Case{"a.log", false}, Case{"B.LOG", false}, Case{"ro.log", true},
                        Case{".hidden.log", true}, Case{"keep.txt", true}, Case{"sub.log", true}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fs::exists(Src(c.name)), c.present);
  }
  // A second run of the mask counts 0 because only spared entries remain, and deleting never
  // creates the trash folder.
  EXPECT_EQ(DeleteFiles(FromUtf8(Src("*.log"))), 0);
  EXPECT_FALSE(fs::exists(tmp_.file("data/Trash")));
}

}  // namespace
}  // namespace kvo
