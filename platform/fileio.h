// Opening a file by name: the one place where the library turns a file name
// into an operating-system file descriptor.
#pragma once

#include <sys/stat.h>

#include <string_view>

#include "platform/export.h"
#include "platform/strings.h"

namespace kvo {

// OpenFileByName
//
// Opens the file Name (converted to UTF-8 for the operating system) with
// the open(2) flags Flags; O_CLOEXEC is always added, so a descriptor never
// leaks into a program started meanwhile, and a file created here gets the
// permissions CreateMode (0666 unless given) less the process's umask. A call interrupted by a
// signal (EINTR) is repeated. Returns the descriptor, or -1 with errno telling why:
//   ENOENT  Name is empty;
//   EINVAL  Name holds a NUL character (it would silently name another
//           file, the part before the NUL);
//   EISDIR  Name is a directory (also when opened for reading only, which the
//           system would allow: a directory is never a file to read),
//           unless Flags holds O_DIRECTORY, which asks for one (to fsync
//           a folder after a rename, for instance);
//   any other errno of open(2) or fstat(2).
// When Info is not null it receives the fstat(2) data of the opened file,
// which saves the caller a second system call.
//
// The second form takes the name as the operating system's bytes, for
// callers that hold such a name already (a command-line argument need not
// be valid UTF-8, and a round trip through UTF-16 would change it).
KVO_API int OpenFileByName(const String& Name, int Flags, struct stat* Info = nullptr,
                           mode_t CreateMode = 0666);
KVO_API int OpenFileByName(std::string_view OsName, int Flags, struct stat* Info = nullptr,
                           mode_t CreateMode = 0666);

}  // namespace kvo
