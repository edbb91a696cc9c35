#include "filesys/filecopy.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "filesys/internal/listing.h"
#include "platform/ascii.h"
#include "platform/exceptions.h"
#include "platform/fileio.h"
#include "platform/os.h"
#include "platform/savefile.h"
#include "platform/streams.h"

namespace kvo {
namespace {

// The abort switch of all copies in the process. A lock-free atomic store
// is all AbortAnyFileCopying does, so a signal handler may call it.
std::atomic<bool> gAbort{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// The feedback step: progress is reported in these units whatever size the
// pieces are that the data actually moves in.
constexpr int64_t kStep = 8192;
// Bytes per in-kernel copy call: large enough that the calls cost nothing
// next to the data, small enough that an abort is seen within milliseconds.
constexpr size_t kKernelChunk = 8u << 20;
// The buffer of the read/write path, where the kernel refuses to copy.
constexpr size_t kBufferSize = 1u << 20;

int32_t Clamp32(int64_t v) { return v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v); }

// A descriptor closed when it goes out of scope.
struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

// Ends a copy inside SaveFileWithoutLoss's writer so that it discards the
// temporary file: a failure with its code, or an abort.
struct StopCopy {};

// Whether a named descriptor of this process can be linked into a folder
// (/proc/self/fd): needed for the unnamed-file path.
bool CanLinkDescriptors() {
  static const bool ok = ::access("/proc/self/fd", X_OK) == 0;
  return ok;
}

// The data of one copy: moves every byte from `in` to `out` and reports the
// 8192-byte steps. Result 0, -3 (write failed) or -4 (read failed);
// `counted` gets the bytes counted for the final feedback, `aborted` tells
// whether an abort stopped the copy before its end.
int32_t MoveData(int in, int out, int64_t size, const TFileCopyFeedBack& FeedBack, int64_t& counted,
                 bool& aborted) {
  bool kernel = true;
  std::unique_ptr<char[]> buf;
  int64_t moved = 0;  // bytes written to `out`
  int64_t next = 0;  // start of the next step to report
  for (;;) {
    int32_t code = 0;
    bool end = false;
    if (kernel) {
      const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, kKernelChunk, 0);
      if (n > 0) {
        moved += n;
      } else if (n == 0) {
        end = true;
      } else if (errno == EINTR) {
        continue;
      } else if (errno == EFBIG || errno == ENOSPC || errno == EDQUOT) {
        code = -3;
      } else {
        // EXDEV, EINVAL, ENOSYS, EOPNOTSUPP and the like: the kernel will
        // not copy between these files. Any other error (EIO) also goes to
        // the plain path, which tells a read failure from a write failure.
        // Both descriptors' positions stand where the kernel left them.
        kernel = false;
        continue;
      }
    } else {
      if (!buf) buf.reset(new char[kBufferSize]);
      ssize_t r;
      do r = ::read(in, buf.get(), kBufferSize);
      while (r < 0 && errno == EINTR);
      if (r < 0) {
        code = -4;
      } else if (r == 0) {
        end = true;
      } else {
        for (ssize_t done = 0; done < r;) {
          const ssize_t w = ::write(out, buf.get() + done, static_cast<size_t>(r - done));
          if (w < 0 && errno == EINTR) continue;
          if (w <= 0) {
            code = -3;
            break;
          }
          done += w;
          moved += w;
        }
      }
    }
    // Every full step now behind us, with the abort checked after each as
    // the step's end.
    while (next + kStep <= moved) {
      if (FeedBack) FeedBack(Clamp32(next), Clamp32(size));
      next += kStep;
      if (gAbort.load(std::memory_order_relaxed)) {
        aborted = true;
        counted = next;
        return 0;
      }
    }
    if (end || code != 0) {
      // The last, short step (empty for a size that is a multiple of the
      // step), or the step in which the copy failed.
      if (FeedBack) FeedBack(Clamp32(next), Clamp32(size));
      counted = code != 0 ? next : moved;
      return code;
    }
  }
}

// Gives a finished destination the source's time and, when asked, its
// permission bits with the owner's write permission. Where the file system
// cannot hold them the copy still counts.
void FinishDestination(int out, const struct stat& src, bool CopyAttributes) {
  const timespec times[2] = {{0, UTIME_OMIT}, src.st_mtim};
  (void)::futimens(out, times);
  if (CopyAttributes) (void)::fchmod(out, (src.st_mode & 0777) | S_IWUSR);
}

[[noreturn]] void RaiseOpenError(const String& name, int err) {
  throw EInOutError(u"Cannot open file \"" + name + u"\". " + SysErrorMessage(err), err);
}

// FileCopyFeedBk without clearing the abort flag (the tree copy keeps an
// abort that arrives between two files). `listedPlain` tells that a folder
// listing has just shown the source as a plain file: it is then opened
// straight away and the open descriptor answers what a separate status call
// would (a FIFO put there meanwhile is not waited for, O_NONBLOCK; a
// terminal does not become the controlling one, O_NOCTTY). Any other source
// is asked first and opened only when it is a plain file, since opening a
// device may have effects of its own. `destFree` tells that DestName lies
// in a folder this copy has just made, so that it names nothing yet: it is
// not asked, and a name taken meanwhile is found when the copy is named.
int32_t CopyOne(const String& SourceName, const String& DestName, bool CopyAttributes,
                const TFileCopyFeedBack& FeedBack, bool listedPlain = false,
                bool destFree = false) {
  String target = DestName;
  std::string osTarget = ToUtf8(target);
  // A name holding a NUL character names no file the system can make (and
  // cut at the NUL it would name another one): it cannot be created.
  const bool badTarget = osTarget.find('\0') != std::string::npos;
  struct stat dst {};
  bool dstKnown =
      !destFree && !badTarget && !osTarget.empty() && ::stat(osTarget.c_str(), &dst) == 0;
  if (dstKnown && S_ISDIR(dst.st_mode)) {
    target = IncludeTrailingPathDelimiter(DestName) + ExtractFileName(SourceName);
    osTarget = ToUtf8(target);
    dstKnown = ::stat(osTarget.c_str(), &dst) == 0;
  }
  if (SourceName == target) return 0;

  const std::string osSource = ToUtf8(SourceName);
  if (osSource.empty()) RaiseOpenError(SourceName, ENOENT);
  if (osSource.find('\0') != std::string::npos) RaiseOpenError(SourceName, EINVAL);
  struct stat src {};
  Fd in;
  if (listedPlain) {
    in.fd = OpenFileByName(osSource, O_RDONLY | O_NONBLOCK | O_NOCTTY, &src);
    if (in.fd < 0 && (errno == ENOENT || errno == EISDIR)) RaiseOpenError(SourceName, errno);
    // Opened but no plain file after all: left out as below.
    if (in.fd >= 0 && !S_ISREG(src.st_mode)) {
      ::close(in.fd);
      in.fd = -1;
    }
  }
  // Not opened: the status tells a missing source or a folder (raised) from
  // one that exists but cannot be read (-1 below).
  if (in.fd < 0) {
    if (::stat(osSource.c_str(), &src) != 0) RaiseOpenError(SourceName, errno);
    if (S_ISDIR(src.st_mode)) RaiseOpenError(SourceName, EISDIR);
  }
  // Two names of one file: copying would truncate the source.
  if (dstKnown && dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) return 0;

  const int64_t size = src.st_size;
  if (FeedBack) FeedBack(0, Clamp32(size));
  int32_t code = 0;
  int64_t counted = 0;
  auto finalFeedback = [&] {
    if (FeedBack) FeedBack(Clamp32(counted), Clamp32(size));
  };

  // Only a regular file has an end to read to; a device or FIFO could make
  // the copy endless or wait for ever.
  if (in.fd < 0 && !listedPlain && S_ISREG(src.st_mode)) in.fd = OpenFileByName(osSource, O_RDONLY);
  // Others may read the source but not hold it exclusively meanwhile (the
  // shared lock of a stream opened to deny writing).
  if (in.fd >= 0 && ::flock(in.fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ::close(in.fd);
    in.fd = -1;
  }
  if (in.fd < 0) {
    finalFeedback();
    return -1;
  }
  if (badTarget) {
    finalFeedback();
    return -2;
  }

  bool aborted = false;
  // The copy of a destination that turned out to be taken when it was to be
  // named: its data, read back from the unnamed file.
  Fd made;
  if (!dstKnown && CanLinkDescriptors()) {
    // A new destination: an unnamed file in its folder, named when done.
    const size_t slash = osTarget.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string(".") : osTarget.substr(0, slash + 1);
    Fd out(OpenFileByName(std::string_view(folder), O_TMPFILE | O_RDWR, nullptr, 0666));
    if (out.fd >= 0) {
      code = MoveData(in.fd, out.fd, size, FeedBack, counted, aborted);
      if (code == 0 && !aborted) {
        FinishDestination(out.fd, src, CopyAttributes);
        if (gAbort.load()) {
          aborted = true;
        } else {
          const std::string self = "/proc/self/fd/" + std::to_string(out.fd);
          // Never overwrites: a name that exists after all (a dangling
          // link, which the status call above does not see, or a file made
          // meanwhile) is replaced below as an existing destination is.
          if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, osTarget.c_str(), AT_SYMLINK_FOLLOW) !=
              0) {
            if (errno == EEXIST && ::lseek(out.fd, 0, SEEK_SET) == 0) std::swap(made.fd, out.fd);
            else code = -2;
          }
        }
      }
      if (made.fd < 0) {
        finalFeedback();
        return code;
      }
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      // A file system without unnamed files (or a kernel too old for them)
      // takes the path of a replaced file; other reasons are final.
      finalFeedback();
      return -2;
    }
  }

  // An existing destination (or no unnamed files): a temporary file that is
  // flushed and renamed over it only when the copy is complete.
  bool inWriter = false;
  try {
    SaveFileWithoutLoss(target, [&](TStream* Dest) {
      inWriter = true;
      const int out = static_cast<THandleStream*>(Dest)->Handle();
      if (made.fd >= 0) {
        // The data is in the unnamed file and was reported already.
        int64_t again = 0;
        code = MoveData(made.fd, out, size, nullptr, again, aborted);
        if (code == -4) code = -3;  // reading back our own copy is a write failure
      } else {
        code = MoveData(in.fd, out, size, FeedBack, counted, aborted);
      }
      if (code != 0 || aborted) throw StopCopy{};
      FinishDestination(out, src, CopyAttributes);
      if (gAbort.load()) {
        aborted = true;
        throw StopCopy{};
      }
      inWriter = false;
    });
  } catch (const StopCopy&) {
  } catch (const EFCreateError&) {
    if (inWriter) throw;
    code = -2;
  } catch (const EWriteError&) {
    if (inWriter) throw;
    code = -3;
  }
  finalFeedback();
  return code;
}

// The tree copy's state for one call.
struct TreeCopy {
  TreeCopy(bool attrs, const TTreeCopyFeedBack& fb) : copyAttributes(attrs), feedBack(fb) {}
  bool copyAttributes;
  const TTreeCopyFeedBack& feedBack;
  String currentDest;
  int32_t fileCount = 0;
  int32_t lastBytes = 0, lastSize = 0;
  // The destination root, skipped when it lies inside the source.
  bool haveRoot = false;
  dev_t rootDev = 0;
  ino_t rootIno = 0;

  void CopyFolder(const String& src, const String& dst, bool fresh);
  void CopyFile(const String& src, const String& dst, bool listedPlain, bool destFree);
};

// Recreates the symbolic link `src` as `dst` with the same target text.
void CopyLink(const std::string& src, const std::string& dst) {
  std::string target(PATH_MAX, '\0');
  const ssize_t n = ::readlink(src.c_str(), target.data(), target.size());
  if (n <= 0 || static_cast<size_t>(n) >= target.size()) return;
  target.resize(static_cast<size_t>(n));
  (void)::symlink(target.c_str(), dst.c_str());
}

void TreeCopy::CopyFile(const String& src, const String& dst, bool listedPlain, bool destFree) {
  currentDest = dst;
  ++fileCount;
  TFileCopyFeedBack perFile;
  if (feedBack) {
    perFile = [this](int32_t bytes, int32_t size) {
      lastBytes = bytes;
      lastSize = size;
      feedBack(bytes, size, currentDest, fileCount);
    };
  }
  CopyOne(src, dst, copyAttributes, perFile, listedPlain, destFree);
  if (feedBack) feedBack(lastBytes, lastSize, currentDest, fileCount);
}

// Copies the folder `src` into the folder `dst`, made already by the caller;
// `fresh` tells that the caller made it now, so it holds no names yet.
void TreeCopy::CopyFolder(const String& src, const String& dst, bool fresh) {
  for (const internal::ListedEntry& e : internal::ListEntries(src + u"*.*", faAnyFile)) {
    if (gAbort.load()) return;
    const String from = src + e.Name;
    const std::string osFrom = ToUtf8(from);
    // Only folders and entries that are no plain file may be links that
    // must not be followed; a link to a file is copied as the file.
    struct stat st {};
    const bool ask = (e.Attr & (faDirectory | faSysFile)) != 0;
    if (ask && ::lstat(osFrom.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      CopyLink(osFrom, ToUtf8(dst + e.Name));
    } else if (e.Attr & faDirectory) {
      if (haveRoot && st.st_dev == rootDev && st.st_ino == rootIno) continue;
      const String to = dst + e.Name + u"/";
      // A folder that is there already may hold names; one made now does not.
      const bool made = !DirectoryExists(to) && ForceDirectories(to);
      CopyFolder(from + u"/", to, made);
    } else {
      CopyFile(from, dst + e.Name, (e.Attr & faArchive) != 0, fresh);
    }
  }
}

}  // namespace

int32_t FileCopyFeedBk(const String& SourceName, const String& DestName, bool CopyAttributes,
                       const TFileCopyFeedBack& FeedBack) {
  gAbort.store(false);
  return CopyOne(SourceName, DestName, CopyAttributes, FeedBack);
}

void AbortAnyFileCopying() { gAbort.store(true); }

void CopyFileTree(const String& SourceDir, const String& DestDir, bool CopyAttributes,
                  const TTreeCopyFeedBack& FeedBack) {
  TreeCopy t(CopyAttributes, FeedBack);
  gAbort.store(false);
  const String src = IncludeTrailingPathDelimiter(SourceDir);
  const String dst = IncludeTrailingPathDelimiter(DestDir);
  if (AsciiLowerCase(src) == AsciiLowerCase(dst)) return;
  struct stat a {
  }, b{};
  const std::string osSrc = ToUtf8(src.empty() ? u"." : src);
  const std::string osDst = ToUtf8(dst.empty() ? u"." : dst);
  if (::stat(osSrc.c_str(), &a) == 0 && ::stat(osDst.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
      a.st_ino == b.st_ino)
    return;
  const bool made = !DirectoryExists(dst) && ForceDirectories(dst);
  if (::stat(osDst.c_str(), &b) == 0) {
    t.haveRoot = true;
    t.rootDev = b.st_dev;
    t.rootIno = b.st_ino;
  }
  t.CopyFolder(src, dst, made);
}

}  // namespace kvo
