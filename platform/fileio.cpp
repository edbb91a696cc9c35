/*
 * Opens a file name as a descriptor, checking the name before open(2) and the opened object after
 * fstat(2); the String form converts the name to UTF-8 and passes it to the byte form.
 */
#include "platform/fileio.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace kvo {

int OpenFileByName(const String& Name, int Flags, struct stat* Info, mode_t CreateMode) {
  return OpenFileByName(std::string_view(ToUtf8(Name)), Flags, Info, CreateMode);
}

int OpenFileByName(std::string_view OsName, int Flags, struct stat* Info, mode_t CreateMode) {
  // A string_view need not end in NUL, so this copy gives open(2) a terminated path.
  const std::string path(OsName);
  if (path.empty()) {
    errno = ENOENT;
    return -1;
  }
  if (path.find('\0') != std::string::npos) {
    errno = EINVAL;
    return -1;
  }
  int fd;
  do {
    fd = ::open(path.c_str(), Flags | O_CLOEXEC, CreateMode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st {};
  const bool statFailed = ::fstat(fd, &st) != 0;
  const bool dirRefused = !statFailed && S_ISDIR(st.st_mode) && (Flags & O_DIRECTORY) == 0;
  if (statFailed || dirRefused) {
    // The error is saved first because close may overwrite errno.
    const int err = dirRefused ? EISDIR : errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  if (Info != nullptr) *Info = st;
  return fd;
}

}  // namespace kvo
