#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/os.h"
#include "platform/savefile.h"
#include "support/files.h"
#include "support/fsizelimit.h"
#include "support/tempdir.h"

namespace kvo {
namespace {

namespace fs = std::filesystem;
using kvo::testing::Slurp;
using kvo::testing::Spit;
using kvo::testing::TempDir;
using kvo::testing::WithFileSizeLimit;

std::vector<std::string> Listing(const fs::path& dir) { return kvo::testing::FolderListing(dir); }

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

std::function<void(TStream*)> Writes(std::string bytes) {
  return [bytes](TStream* s) { s->WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size())); };
}

String Name(const std::string& path) { return FromUtf8(path); }

TEST(SaveFile, ReplacesContentAndKeepsModeBits) {
  TempDir dir;
  const std::string target = dir.file("data.txt");
  Spit(target, "old content that is longer than the new one");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);

  SaveFileWithoutLoss(Name(target), Writes("new"));
  EXPECT_EQ(Slurp(target), "new");
  EXPECT_EQ(ModeOf(target), 0640u);
  EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"data.txt"});

  // The writer gets an empty stream at 0 and may move in it.
  SaveFileWithoutLoss(Name(target), [](TStream* s) {
    EXPECT_EQ(s->Size(), 0);
    EXPECT_EQ(s->Position(), 0);
    s->WriteBuffer("abcdef", 6);
    s->SetPosition(1);
    s->WriteBuffer("B", 1);
  });
  EXPECT_EQ(Slurp(target), "aBcdef");
  EXPECT_EQ(ModeOf(target), 0640u);
}

TEST(SaveFile, NewFileGetsDefaultBitsLessUmask) {
  TempDir dir;
  const mode_t mask = ::umask(0027);
  const std::string target = dir.file("fresh.txt");
  SaveFileWithoutLoss(Name(target), Writes("x"));
  const mode_t got = ModeOf(target);
  ::umask(mask);
  EXPECT_EQ(got, 0640u);  // 0666 & ~0027
  EXPECT_EQ(Slurp(target), "x");
  EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"fresh.txt"});

  // Empty content is a valid file.
  SaveFileWithoutLoss(Name(target), [](TStream*) {});
  EXPECT_TRUE(fs::exists(target));
  EXPECT_EQ(fs::file_size(target), 0u);
}

TEST(SaveFile, WriterExceptionLeavesOldFileAndNoTemporary) {
  struct WriterFailed {};
  TempDir dir;
  const std::string target = dir.file("keep.txt");
  Spit(target, "precious");
  struct stat before {};
  ASSERT_EQ(::stat(target.c_str(), &before), 0);

  // Thrown before and after bytes were written; also for a new file.
  for (const bool wroteFirst : {false, true}) {
    for (const std::string name : {"keep.txt", "new.txt"}) {
      SCOPED_TRACE(name + (wroteFirst ? " after writing" : " before writing"));
      EXPECT_THROW(SaveFileWithoutLoss(Name(dir.file(name)),
                                       [&](TStream* s) {
                                         if (wroteFirst) s->WriteBuffer("garbage", 7);
                                         throw WriterFailed{};
                                       }),
                   WriterFailed);
      EXPECT_EQ(Slurp(target), "precious");
      EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"keep.txt"});
    }
  }
  struct stat after {};
  ASSERT_EQ(::stat(target.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // the very same file, untouched
}

// A signal handler that ends the program removes the temporary files of
// the saves still in progress; the targets stay as they were.
TEST(SaveFile, RemovePendingSaveFilesLeavesOnlyTheOldFiles) {
  TempDir dir;
  const std::string kept = dir.file("kept.txt");
  Spit(kept, "precious");
  std::vector<std::string> seenDuringSave;
  const auto interruptedSaves = [&] {
    SaveFileWithoutLoss(Name(kept), [&](TStream* outer) {
      outer->WriteBuffer("partial", 7);
      SaveFileWithoutLoss(Name(dir.file("new.txt")), [&](TStream* inner) {
        inner->WriteBuffer("x", 1);
        seenDuringSave = Listing(dir.path());
        RemovePendingSaveFiles();
        EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"kept.txt"});
        throw std::runtime_error("interrupted");
      });
    });
  };
  EXPECT_THROW(interruptedSaves(), std::runtime_error);
  EXPECT_EQ(seenDuringSave.size(), 3u);  // kept.txt and two temporary files
  EXPECT_EQ(Slurp(kept), "precious");
  EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"kept.txt"});
}

TEST(SaveFile, FileSizeLimitLeavesOldFileIntact) {
  TempDir dir;
  const std::string target = dir.file("big.txt");
  const std::string old(1000, 'o');
  Spit(target, old);

  struct Case {
    const char* what;
    bool text;  // a text save, which raises EInOutError
    std::function<void()> save;
  };
  const String name = Name(target);
  const std::vector<Case> cases = {
      {"stream writer", false,
       [&] { SaveFileWithoutLoss(name, Writes(std::string(1 << 20, 'n'))); }},
      {"text writer", true,
       [&] {
         SaveTextFileWithoutLoss(name, [](TTextFile& f) {
           for (int i = 0; i < 20000; ++i) f.WriteLn(u"a line of text that adds up");
         });
       }},
      {"text writer, failure at close", true,
       [&] { SaveTextFileWithoutLoss(name, [](TTextFile& f) { f.Write(String(8000, u'z')); }); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 1: wrong exception, 2: no exception, 3: message lacks the reason or
    // the name, 4: wrong error code.
    const int code = WithFileSizeLimit(4096, [&]() -> int {
      auto named = [](const char* what) {
        const std::string w = what;
        return w.find("big.txt") != std::string::npos &&
               w.find(ToUtf8(SysErrorMessage(EFBIG))) != std::string::npos;
      };
      try {
        c.save();
      } catch (const EWriteError& e) {
        return c.text ? 1 : named(e.what()) ? 0 : 3;
      } catch (const EInOutError& e) {
        if (!c.text) return 1;
        return !named(e.what()) ? 3 : e.ErrorCode() == EFBIG ? 0 : 4;
      } catch (...) {
        return 1;
      }
      return 2;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Slurp(target), old);
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"big.txt"});
  }
  // Below the limit the same child saves normally.
  EXPECT_EQ(WithFileSizeLimit(4096,
                              [&] {
                                SaveFileWithoutLoss(name, Writes("small"));
                                return 0;
                              }),
            0);
  EXPECT_EQ(Slurp(target), "small");
}

// Failures that hold for every user, the superuser included.
TEST(SaveFile, TargetsThatCannotBeMadeRaiseCreateError) {
  TempDir dir;
  Spit(dir.file("plain"), "a file, not a folder");
  fs::create_directory(dir.path() / "folder");
  const auto before = Listing(dir.path());
  struct Case {
    const char* what;
    std::string path;
    int err;
  };
  const std::vector<Case> cases = {
      {"missing folder", dir.file("missing/x.txt"), ENOENT},
      {"file where a folder should be", dir.file("plain/x.txt"), ENOTDIR},
      {"target is a folder", dir.file("folder"), EISDIR},
      {"name ends with a slash", dir.file("newfolder/"), EISDIR},
      {"empty name", "", ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool called = false;
    try {
      SaveFileWithoutLoss(Name(c.path), [&](TStream*) { called = true; });
      ADD_FAILURE() << "no error";
    } catch (const EFCreateError& e) {
      EXPECT_NE(e.Message().find(SysErrorMessage(c.err)), String::npos) << e.what();
    }
    // The text save reports the same failure as the text-file layer does.
    try {
      SaveTextFileWithoutLoss(Name(c.path), [&](TTextFile&) { called = true; });
      ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.ErrorCode(), c.err);
      EXPECT_EQ(e.Message().rfind(u"Cannot create file", 0), 0u) << e.what();
    }
    EXPECT_FALSE(called);
    EXPECT_EQ(Listing(dir.path()), before);
    EXPECT_TRUE(fs::is_empty(dir.path() / "folder"));
  }
  EXPECT_EQ(Slurp(dir.file("plain")), "a file, not a folder");
}

TEST(SaveFile, NoPermissionLeavesFilesAlone) {
  TempDir dir;
  fs::create_directory(dir.path() / "ro");
  // The file in the read-only folder may be written, the folder may not:
  // the temporary file cannot be made next to it.
  const std::string inRo = (dir.path() / "ro" / "t.txt").string();
  Spit(inRo, "old");
  ASSERT_EQ(::chmod(inRo.c_str(), 0666), 0);
  const std::string roFile = dir.file("readonly.txt");
  Spit(roFile, "locked");
  ASSERT_EQ(::chmod(roFile.c_str(), 0444), 0);
  ASSERT_EQ(::chmod((dir.path() / "ro").c_str(), 0555), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  // 0 when both saves were refused with EFCreateError.
  const auto attempt = [&]() -> int {
    int result = 0;
    for (const std::string& path : {inRo, roFile}) {
      try {
        SaveFileWithoutLoss(Name(path), Writes("new"));
        result |= 1;
      } catch (const EFCreateError&) {
      } catch (...) {
        result |= 2;
      }
    }
    return result;
  };
  int code;
  if (::geteuid() == 0) {
    // The superuser bypasses permission bits, so the saves run in a child
    // that has given up its privileges for those of "nobody".
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(90);
      ::_exit(attempt());
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    code = WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
  } else {
    code = attempt();
  }
  EXPECT_EQ(code, 0);
  ::chmod((dir.path() / "ro").c_str(), 0755);
  EXPECT_EQ(Slurp(inRo), "old");
  EXPECT_EQ(Slurp(roFile), "locked");
  EXPECT_EQ(ModeOf(roFile), 0444u);
  EXPECT_EQ(Listing(dir.path() / "ro"), std::vector<std::string>{"t.txt"});
  EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"readonly.txt", "ro"}));
}

TEST(SaveFile, SymbolicLinkKeepsTheLinkAndReplacesItsFile) {
  TempDir dir;
  fs::create_directory(dir.path() / "real");
  const std::string real = (dir.path() / "real" / "file.txt").string();
  Spit(real, "old");
  ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
  // link -> hop -> real/file.txt, relative links both.
  fs::create_symlink("real/file.txt", dir.path() / "hop");
  fs::create_symlink("hop", dir.path() / "link");

  SaveFileWithoutLoss(Name(dir.file("link")), Writes("through the link"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "hop"));
  EXPECT_EQ(Slurp(real), "through the link");
  EXPECT_EQ(ModeOf(real), 0600u);
  EXPECT_EQ(Listing(dir.path() / "real"), std::vector<std::string>{"file.txt"});

  // A dangling link creates the file at its end.
  fs::create_symlink("real/later.txt", dir.path() / "dangling");
  SaveFileWithoutLoss(Name(dir.file("dangling")), Writes("made"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "dangling"));
  EXPECT_EQ(Slurp((dir.path() / "real" / "later.txt").string()), "made");

  // A loop of links is an error, not a hang.
  fs::create_symlink("loop2", dir.path() / "loop1");
  fs::create_symlink("loop1", dir.path() / "loop2");
  EXPECT_THROW(SaveFileWithoutLoss(Name(dir.file("loop1")), Writes("x")), EFCreateError);
  EXPECT_TRUE(fs::is_symlink(dir.path() / "loop1"));
}

TEST(SaveFile, SpecialFileIsWrittenDirectly) {
  TempDir dir;
  const std::string fifo = dir.file("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Nobody reads: an error at once instead of waiting for a reader.
  EXPECT_THROW(SaveFileWithoutLoss(Name(fifo), Writes("lost")), EFCreateError);

  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  SaveFileWithoutLoss(Name(fifo), Writes("through the pipe"));
  char buf[64] = {};
  const ssize_t n = ::read(reader, buf, sizeof buf);
  ::close(reader);
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), "through the pipe");
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"pipe"});
}

TEST(SaveFile, LongNamesAndTextWriter) {
  TempDir dir;
  // The longest name a folder entry may have still gets a temporary
  // sibling; a name of two-byte characters is not cut inside one.
  const std::string longName(255, 'n');
  std::string wide;
  for (int i = 0; i < 127; ++i) wide += "\xC3\xA9";
  for (const std::string& name : {longName, wide}) {
    SCOPED_TRACE(name.size());
    SaveTextFileWithoutLoss(Name(dir.file(name)), [](TTextFile& f) { f.WriteLn(u"line"); });
    EXPECT_EQ(Slurp(dir.file(name)), "line\r\n");
  }
  EXPECT_EQ(Listing(dir.path()).size(), 2u);

  // The text file names the target and may be closed by the writer.
  String seen;
  SaveTextFileWithoutLoss(Name(dir.file(longName)), [&](TTextFile& f) {
    seen = f.FileName();
    f.Write(u"closed early");
    f.Close();
  });
  EXPECT_EQ(seen, Name(dir.file(longName)));
  EXPECT_EQ(Slurp(dir.file(longName)), "closed early");
}

}  // namespace
}  // namespace kvo
