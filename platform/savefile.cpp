#include "platform/savefile.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/exceptions.h"
#include "platform/fileio.h"
#include "platform/os.h"

namespace kvo {

namespace {

// The longest name one folder entry may have, in bytes.
constexpr size_t kNameMax = 255;
// Symbolic links followed before giving up with ELOOP (the system's own
// limit for a path).
constexpr int kMaxLinkHops = 40;
// Temporary names tried before giving up: each is random, so a clash means
// someone else is creating files of the same pattern at the same moment.
constexpr int kMaxNameTries = 100;

// Raises the failures of one save, naming the target. A stream save
// raises the stream errors; a text save raises the text-file layer's
// EInOutError with the errno value, in the forms TTextFile uses.
struct Failure {
  const String& name;
  bool text;

  [[noreturn]] void Create(int err) const {
    const String msg = u"Cannot create file \"" + name + u"\". " + SysErrorMessage(err);
    if (text) throw EInOutError(msg, err);
    throw EFCreateError(msg);
  }
  [[noreturn]] void Write(int err) const {
    if (text) throw EInOutError(SysErrorMessage(err) + u" (file \"" + name + u"\")", err);
    throw EWriteError(u"Cannot write file \"" + name + u"\". " + SysErrorMessage(err));
  }
};

// A stream over the file being saved. Its write failures name the target
// and keep the system's reason, so the writer and the caller see
// "Cannot write file ... File too large" rather than an anonymous stream
// error.
class TSaveStream : public THandleStream {
 public:
  TSaveStream(int fd, const Failure& fail) : THandleStream(fd), FFail(fail) {}

  int32_t Write(const void* Buffer, int32_t Count) override {
    const int32_t done = THandleStream::Write(Buffer, Count);
    // The base stops short only when the system accepted 0 bytes: a regular
    // file never does that, and for a device the full disk is the honest
    // reason.
    if (done < Count) FFail.Write(ENOSPC);
    return done;
  }

 protected:
  [[noreturn]] void WriteFailed(int Err) const override { FFail.Write(Err); }

 private:
  const Failure& FFail;
};

// The temporary files of the saves in progress, for RemovePendingSaveFiles
// in a signal handler: fixed slots (no allocation) whose state says when
// the path in it is complete.
constexpr int kPendingSlots = 16;
constexpr int kSlotFree = 0, kSlotFilling = 1, kSlotReady = 2;
struct PendingSlot {
  std::atomic<int> state{kSlotFree};
  char path[PATH_MAX];
};
PendingSlot gPending[kPendingSlots];

// Claims a slot for `path`; -1 when all are taken or the path is too long.
int RegisterPending(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kPendingSlots; ++i) {
    int expected = kSlotFree;
    if (!gPending[i].state.compare_exchange_strong(expected, kSlotFilling)) continue;
    std::memcpy(gPending[i].path, path.c_str(), path.size() + 1);
    gPending[i].state.store(kSlotReady);
    return i;
  }
  return -1;
}

// Holds back the signals a program may catch (in the calling thread)
// while it lives; they are delivered when it ends.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old_);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_;
};

// The temporary file while it exists: closed and removed unless the save
// got through to the rename.
struct TempFile {
  int fd = -1;
  std::string path;
  bool remove = false;
  int slot = -1;

  ~TempFile() {
    if (fd >= 0) ::close(fd);
    if (remove) ::unlink(path.c_str());
    if (slot >= 0) gPending[slot].state.store(kSlotFree);
  }
};

uint64_t SplitMix64(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Twelve hex digits that differ between calls, processes and moments. They
// need not be unpredictable (O_EXCL makes a clash harmless), and they must
// not draw from the process's pseudo-random generator, whose sequence
// belongs to the program.
std::string RandomTag() {
  static std::atomic<uint64_t> counter{0};
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  const uint64_t seed =
      (static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec)) ^
      (static_cast<uint64_t>(::getpid()) << 40) ^
      (counter.fetch_add(1, std::memory_order_relaxed) * 0x2545F4914F6CDD1Dull);
  uint64_t v = SplitMix64(seed);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string tag(12, '0');
  for (char& c : tag) {
    c = kHex[v & 15];
    v >>= 4;
  }
  return tag;
}

// The folder part of a path, with its final "/" ("" for a bare name).
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Follows symbolic links from `path` to the name of the file that the
// save replaces (which may not exist yet, at the end of a dangling link).
// Returns 0 or the errno value that stops the walk.
int ResolveLinks(std::string& path) {
  for (int hop = 0;; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
    if (hop >= kMaxLinkHops) return ELOOP;
    // The size lstat reports may be 0 (links made up by the system), so
    // the buffer grows until the whole target fits.
    std::string target(st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 256, '\0');
    for (;;) {
      const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
      if (n < 0) return errno;
      if (static_cast<size_t>(n) < target.size()) {
        target.resize(static_cast<size_t>(n));
        break;
      }
      target.resize(2 * target.size());
    }
    if (target.empty()) return ENOENT;
    path = target[0] == '/' ? target : FolderOf(path) + target;
  }
}

// The first `limit` bytes of a UTF-8 name at most, not cutting a
// character in two.
std::string CutName(const std::string& name, size_t limit) {
  if (name.size() <= limit) return name;
  size_t n = limit;
  while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  return name.substr(0, n);
}

// Writes straight into a device, FIFO or terminal: there is no old content
// to keep, and a rename would replace the special file by a plain one.
void WriteSpecial(const Failure& fail, const std::string& path,
                  const std::function<void(TStream*)>& Writer) {
  TempFile file;
  // Without O_NONBLOCK a FIFO nobody reads would block the open for ever;
  // with it such a FIFO fails (ENXIO). Writing then blocks as usual.
  file.fd = OpenFileByName(std::string_view(path), O_WRONLY | O_NONBLOCK);
  if (file.fd < 0) fail.Create(errno);
  const int fl = ::fcntl(file.fd, F_GETFL);
  if (fl < 0 || ::fcntl(file.fd, F_SETFL, fl & ~O_NONBLOCK) != 0) fail.Create(errno);
  TSaveStream stream(file.fd, fail);
  Writer(&stream);
  const int fd = file.fd;
  file.fd = -1;
  if (::close(fd) != 0 && errno != EINTR) fail.Write(errno);
}

void Save(const String& FileName, bool text, const std::function<void(TStream* Dest)>& Writer) {
  const Failure fail{FileName, text};

  std::string path = ToUtf8(FileName);
  if (path.empty()) fail.Create(ENOENT);
  // A name with an embedded NUL would silently name another file.
  if (path.find('\0') != std::string::npos) fail.Create(EINVAL);

  struct stat st {};
  bool exists = ::stat(path.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) fail.Create(errno);
  if (exists) {
    if (S_ISDIR(st.st_mode)) fail.Create(EISDIR);
    if (!S_ISREG(st.st_mode)) {
      WriteSpecial(fail, path, Writer);
      return;
    }
  }
  const std::string given = path;
  if (const int err = ResolveLinks(path)) fail.Create(err);
  const std::string folder = FolderOf(path);
  const std::string base = path.substr(folder.size());
  // "name/" asks for a folder.
  if (base.empty()) fail.Create(EISDIR);
  if (exists && path != given) {
    // The link chain may have changed since the stat; take the facts of
    // the file actually replaced.
    if (::stat(path.c_str(), &st) != 0) {
      exists = false;
      if (errno != ENOENT) fail.Create(errno);
    } else if (!S_ISREG(st.st_mode)) {
      fail.Create(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    }
  }
  // A file the process may not write stays as it is, although the folder
  // would let us replace it.
  if (exists && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) fail.Create(errno);

  // "." + name + "." + 12 hex digits + ".tmp" within one entry's limit.
  constexpr size_t kDecoration = 1 + 1 + 12 + 4;
  const std::string stem = folder + "." + CutName(base, kNameMax - kDecoration) + ".";
  TempFile temp;
  // An existing target's temporary copy starts private and gets the
  // target's bits below; a new file's bits are 0666 less the umask, which
  // the system applies at creation.
  const mode_t createMode = exists ? 0600 : 0666;
  for (int attempt = 0; temp.fd < 0; ++attempt) {
    temp.path = stem + RandomTag() + ".tmp";
    // A signal between creating the file and recording it would let
    // RemovePendingSaveFiles miss it.
    const SignalsHeld held;
    temp.fd =
        OpenFileByName(std::string_view(temp.path), O_RDWR | O_CREAT | O_EXCL, nullptr, createMode);
    if (temp.fd >= 0) {
      temp.remove = true;
      temp.slot = RegisterPending(temp.path);
    }
    if (temp.fd < 0 && (errno != EEXIST || attempt + 1 >= kMaxNameTries)) fail.Create(errno);
  }

  if (exists) {
    // Keeping owner and group needs rights the process may lack; the file
    // then belongs to the process, as any new file would. Ownership first:
    // changing it clears set-user and set-group bits, which the mode below
    // puts back.
    if (::fchown(temp.fd, st.st_uid, st.st_gid) != 0)
      (void)::fchown(temp.fd, static_cast<uid_t>(-1), st.st_gid);
    if (::fchmod(temp.fd, st.st_mode & 07777) != 0) fail.Create(errno);
  }

  {
    TSaveStream stream(temp.fd, fail);
    Writer(&stream);
  }
  if (::fsync(temp.fd) != 0) fail.Write(errno);
  const int fd = temp.fd;
  temp.fd = -1;
  // Some file systems report a failed write only when the file is closed.
  if (::close(fd) != 0 && errno != EINTR) fail.Write(errno);
  {
    // Likewise, the record goes with the temporary name.
    const SignalsHeld held;
    if (::rename(temp.path.c_str(), path.c_str()) != 0) fail.Create(errno);
    temp.remove = false;
    if (temp.slot >= 0) gPending[temp.slot].state.store(kSlotFree);
    temp.slot = -1;
  }

  // The rename lives in the folder: flush it too, so that the new name
  // survives a crash. A folder the process cannot open for reading, or a
  // file system that cannot flush folders, leaves it to the system.
  const int dirFd = OpenFileByName(
      folder.empty() ? std::string_view(".") : std::string_view(folder), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    const int rc = ::fsync(dirFd);
    const int err = errno;
    ::close(dirFd);
    if (rc != 0 && err != EINVAL && err != EROFS && err != EBADF) fail.Write(err);
  }
}

}  // namespace

void RemovePendingSaveFiles() noexcept {
  for (PendingSlot& slot : gPending) {
    // A slot is freed right after its rename; caught in between, the
    // unlink finds no file under the temporary name.
    if (slot.state.load() == kSlotReady) ::unlink(slot.path);
  }
}

void SaveFileWithoutLoss(const String& FileName, const std::function<void(TStream* Dest)>& Writer) {
  Save(FileName, false, Writer);
}

void SaveTextFileWithoutLoss(const String& FileName,
                             const std::function<void(TTextFile& F)>& Writer) {
  Save(FileName, true, [&](TStream* Dest) {
    TTextFile f(FileName);
    f.RewriteStream(Dest);
    Writer(f);
    // Close raises what the last flush meets; an exception from Writer
    // leaves the rest to the destructor, whose output is discarded anyway.
    if (f.IsOpen()) f.Close();
  });
}

}  // namespace kvo
