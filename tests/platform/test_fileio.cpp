#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/fileio.h"
#include "support/files.h"
#include "support/tempdir.h"

namespace kvo {
namespace {

using testing::TempDir;

// Each refusal: the call gives -1, the errno names the reason, and no file
// is left behind where a create was asked for.
TEST(OpenFileByName, RefusalsKeepTheirErrno) {
  TempDir dir;
  struct Case {
    const char* what;
    String name;
    int flags;
    int err;
  };
  const Case cases[] = {
      {"directory for reading", FromUtf8(dir.path().string()), O_RDONLY, EISDIR},
      {"directory for writing", FromUtf8(dir.path().string()), O_WRONLY, EISDIR},
      {"directory created", FromUtf8(dir.path().string()), O_RDWR | O_CREAT, EISDIR},
      {"missing file", FromUtf8(dir.file("missing.txt")), O_RDONLY, ENOENT},
      {"missing folder", FromUtf8(dir.file("no/such.txt")), O_WRONLY | O_CREAT, ENOENT},
      {"empty name", String(), O_RDONLY, ENOENT},
      {"embedded NUL", FromUtf8(dir.file("a")) + String(1, u'\0') + u"b", O_WRONLY | O_CREAT,
       EINVAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    errno = 0;
    const int fd = OpenFileByName(c.name, c.flags);
    const int err = errno;
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(err, c.err);
    if (fd >= 0) ::close(fd);
  }
  // The name before the NUL was not created either.
  EXPECT_NE(::access(dir.file("a").c_str(), F_OK), 0);
}

TEST(OpenFileByName, OpensCloseOnExecAndReportsTheFile) {
  TempDir dir;
  const std::string path = dir.file("d\xC3\xA9j\xC3\xA0.txt");  // a UTF-8 name
  testing::Spit(path, "12345");
  for (const int flags : {O_RDONLY, O_WRONLY, O_RDWR | O_APPEND}) {
    SCOPED_TRACE(flags);
    struct stat st {};
    const int fd = OpenFileByName(FromUtf8(path), flags, &st);
    ASSERT_GE(fd, 0);
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_ACCMODE, flags & O_ACCMODE);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_size, 5);
    ::close(fd);
  }
  // Creating: the byte form names the file exactly as given.
  const std::string created = dir.file("new\xFF.bin");  // not valid UTF-8
  const int fd = OpenFileByName(std::string_view(created), O_WRONLY | O_CREAT | O_EXCL);
  ASSERT_GE(fd, 0);
  EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  ::close(fd);
  EXPECT_EQ(::access(created.c_str(), F_OK), 0);
}

// A given creation mode is used (less the umask), and a folder opens when
// O_DIRECTORY asks for one, while a file refuses O_DIRECTORY.
TEST(OpenFileByName, CreationModeAndFolders) {
  TempDir dir;
  const mode_t old = ::umask(022);
  const std::string path = dir.file("private.bin");
  int fd = OpenFileByName(std::string_view(path), O_WRONLY | O_CREAT | O_EXCL, nullptr, 0640);
  ::umask(old);
  ASSERT_GE(fd, 0);
  ::close(fd);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  fd = OpenFileByName(FromUtf8(dir.path().string()), O_RDONLY | O_DIRECTORY, &st);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  ::close(fd);
  errno = 0;
  EXPECT_EQ(OpenFileByName(std::string_view(path), O_RDONLY | O_DIRECTORY), -1);
  EXPECT_EQ(errno, ENOTDIR);
}

}  // namespace
}  // namespace kvo
