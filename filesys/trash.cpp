#include "filesys/trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "filesys/internal/desktop_drives.h"
#include "filesys/internal/desktop_files.h"
#include "filesys/internal/desktop_keyfile.h"
#include "platform/fileio.h"
#include "platform/os.h"

namespace kvo {
namespace {

constexpr std::string_view kInfoSuffix = ".trashinfo";
constexpr size_t kNameMax = 255;  // bytes of one folder entry

std::string HomeTrash() {
  const std::string data = internal::XdgDir(u"XDG_DATA_HOME", "/.local/share");
  return data.empty() ? std::string() : data + "/Trash";
}

// The folder part of an absolute path ("/a/b" gives "/a", "/a" gives "/").
std::string ParentOf(const std::string& p) {
  const size_t slash = p.rfind('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return p.substr(0, slash);
}

// Makes one folder with `mode` when missing; 0 when a folder is there
// afterwards, else the errno value.
int MakeDir(const std::string& p, mode_t mode) {
  if (::mkdir(p.c_str(), mode) == 0) return 0;
  if (errno != EEXIST) return errno;
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

// Makes a trash folder with its files/ and info/ folders, each private to
// the user.
int PrepareTrash(const std::string& trash) {
  for (const std::string& d : {trash, trash + "/files", trash + "/info"})
    if (const int e = MakeDir(d, 0700)) return e;
  return 0;
}

// The device of a path, or of its nearest existing ancestor (a home trash
// not made yet lies on the file system of the folder that will hold it).
bool DeviceOf(std::string p, dev_t& dev) {
  struct stat st {};
  for (;;) {
    if (::stat(p.c_str(), &st) == 0) {
      dev = st.st_dev;
      return true;
    }
    if (p == "/") return false;
    p = ParentOf(p);
  }
}

// The top folder of the file system holding the folder `dir` (a real
// path): the highest ancestor on the same device.
std::string TopFolder(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return dir;
  const dev_t dev = st.st_dev;
  std::string d = dir;
  while (d != "/") {
    const std::string p = ParentOf(d);
    if (::stat(p.c_str(), &st) != 0 || st.st_dev != dev) break;
    d = p;
  }
  return d;
}

std::string Joined(const std::string& folder, std::string_view name) {
  return folder == "/" ? "/" + std::string(name) : folder + "/" + std::string(name);
}

// The trash at the top of a file system: the shared "$top/.Trash/$uid"
// when "$top/.Trash" is a real folder with the sticky bit (so users cannot
// remove each other's folders), else the user's own "$top/.Trash-$uid",
// which must be a folder of that user and no link.
int TopTrash(const std::string& top, std::string& trash) {
  const std::string uid = std::to_string(::getuid());
  struct stat st {};
  const std::string shared = Joined(top, ".Trash");
  if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
    const std::string mine = shared + "/" + uid;
    if (PrepareTrash(mine) == 0) {
      trash = mine;
      return 0;
    }
  }
  const std::string own = Joined(top, ".Trash-" + uid);
  if (const int e = MakeDir(own, 0700)) return e;
  if (::lstat(own.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return EACCES;
  if (const int e = PrepareTrash(own)) return e;
  trash = own;
  return 0;
}

// The top folder a trash folder belongs to ("$top/.Trash-$uid" and
// "$top/.Trash/$uid"; the home trash: the top of its file system).
std::string TopOfTrash(const std::string& trash, bool home) {
  if (home) return TopFolder(trash);
  const std::string parent = ParentOf(trash);
  return parent.size() >= 7 && parent.compare(parent.size() - 7, 7, "/.Trash") == 0
             ? ParentOf(parent)
             : parent;
}

// The first valid UTF-8 boundary at or before `n` bytes of s.
size_t Utf8Cut(const std::string& s, size_t n) {
  if (n >= s.size()) return s.size();
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return n;
}

// Candidate number n of the trash name of `name`: the name itself, then
// "stem.n.ext" (a leading dot does not start an extension), shortened so
// that the record's name stays within one folder entry.
std::string NameCandidate(const std::string& name, int n) {
  size_t dot = name.rfind('.');
  if (dot == 0 || dot == std::string::npos) dot = name.size();
  std::string stem = name.substr(0, dot);
  const std::string ext = name.substr(dot);
  const std::string number = n == 1 ? std::string() : "." + std::to_string(n);
  const size_t room = kNameMax - kInfoSuffix.size();
  if (ext.size() + number.size() >= room) return name.substr(0, Utf8Cut(name, room - 8)) + number;
  if (stem.size() + number.size() + ext.size() > room)
    stem.resize(Utf8Cut(stem, room - number.size() - ext.size()));
  return stem + number + ext;
}

std::string LocalDateTime() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  return buf;
}

bool WriteAll(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Walks the entries of a mask as MoveToRecycleBin and DeleteFiles do and
// counts those for which `act` succeeds.
template <class Act>
int32_t WalkMask(const String& FileMask, Act act) {
  if (FileMask.empty()) return 0;
  const String dir = ExtractFilePath(FileMask);
  int32_t count = 0;
  TSearchRec f;
  if (FindFirst(ExpandFileName(FileMask), faAnyFile, f) == 0) {
    do {
      if (f.Name.empty() || f.Name.front() == u'.' || (f.Attr & (faDirectory | faVolumeID)))
        continue;
      if (act(dir + f.Name)) ++count;
    } while (FindNext(f) == 0);
  }
  FindClose(f);
  return count;
}

}  // namespace

String HomeTrashDir() { return FromUtf8(HomeTrash()); }

int32_t MoveFileToTrash(const String& FileName, TTrashEntry* Entry) {
  if (FileName.empty()) return ENOENT;
  const std::string path = ToUtf8(ExpandFileName(FileName));
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  const std::string name = path.substr(path.rfind('/') + 1);
  if (name.empty() || name == "." || name == "..") return EISDIR;

  // The trash on the file's own file system: the home trash when it lies
  // there, else the one at the top of the file's file system.
  std::string trash, recorded;
  const std::string home = HomeTrash();
  dev_t homeDev = 0;
  if (!home.empty() && DeviceOf(home, homeDev) && homeDev == st.st_dev) {
    ForceDirectories(FromUtf8(ParentOf(home)));
    if (const int e = PrepareTrash(home)) return e;
    trash = home;
    recorded = path;
  } else {
    char* real = ::realpath(ParentOf(path).c_str(), nullptr);
    if (real == nullptr) return errno;
    const std::string parent = real;
    std::free(real);
    const std::string top = TopFolder(parent);
    if (const int e = TopTrash(top, trash)) return e;
    const std::string full = Joined(parent, name);
    recorded = top == "/" ? full.substr(1) : full.substr(top.size() + 1);
  }

  // Reserve a name by creating its record exclusively; a name whose file
  // is there without a record is not free either.
  std::string chosen, info;
  int fd = -1;
  for (int n = 1; fd < 0; ++n) {
    if (n > 100000) return EEXIST;
    chosen = NameCandidate(name, n);
    info = trash + "/info/" + chosen + std::string(kInfoSuffix);
    fd = OpenFileByName(std::string_view(info), O_WRONLY | O_CREAT | O_EXCL, nullptr, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return errno;
    }
    struct stat other {};
    const int used = ::lstat((trash + "/files/" + chosen).c_str(), &other);
    if (used == 0 || errno != ENOENT) {
      const int err = used == 0 ? 0 : errno;
      ::close(fd);
      ::unlink(info.c_str());
      fd = -1;
      if (err != 0) return err;
    }
  }

  const std::string date = LocalDateTime();
  const std::string record = "[Trash Info]\nPath=" + internal::PercentEncodePath(recorded) +
                             "\nDeletionDate=" + date + "\n";
  const bool written = WriteAll(fd, record);
  int e = written ? 0 : errno;
  if (::close(fd) != 0 && e == 0) e = errno;
  if (e != 0) {
    ::unlink(info.c_str());
    return e;
  }
  const std::string target = trash + "/files/" + chosen;
  if (!RenameFile(FromUtf8(path), FromUtf8(target))) {
    e = GetLastOSError();
    ::unlink(info.c_str());
    return e;
  }
  if (Entry != nullptr) {
    Entry->TrashDir = FromUtf8(trash);
    Entry->Name = FromUtf8(chosen);
    Entry->OriginalPath = FromUtf8(path);
    Entry->DeletionDate = FromUtf8(date);
  }
  return 0;
}

int32_t MoveToRecycleBin(const String& FileMask) {
  return WalkMask(FileMask, [](const String& f) { return MoveFileToTrash(f) == 0; });
}

int32_t DeleteFiles(const String& FileMask) {
  return WalkMask(FileMask, [](const String& f) { return DeleteFile(f); });
}

std::vector<TTrashEntry> ListTrash() {
  std::vector<std::pair<std::string, bool>> trashes;  // folder, is the home trash
  if (const std::string home = HomeTrash(); !home.empty()) trashes.emplace_back(home, true);
  const std::string uid = std::to_string(::getuid());
  for (const internal::MountEntry& m : internal::ReadAllMounts()) {
    if (m.root != "/" || m.mountPoint.empty() || m.mountPoint.front() != '/') continue;
    const std::string& mp = m.mountPoint;
    for (const std::string& t : {Joined(mp, ".Trash") + "/" + uid, Joined(mp, ".Trash-" + uid)})
      trashes.emplace_back(t, false);
  }
  std::vector<TTrashEntry> out;
  std::vector<std::string> seen;
  for (const auto& [trash, home] : trashes) {
    char* real = ::realpath(trash.c_str(), nullptr);
    if (real == nullptr) continue;
    const std::string key = real;
    std::free(real);
    bool dup = false;
    for (const std::string& s : seen) dup = dup || s == key;
    if (dup) continue;
    seen.push_back(key);
    std::string top;
    TSearchRec f;
    if (FindFirst(FromUtf8(trash + "/info/*" + std::string(kInfoSuffix)), faAnyFile, f) == 0) {
      do {
        if (f.Attr & faDirectory) continue;
        const std::string rec = ToUtf8(f.Name);
        if (rec.size() <= kInfoSuffix.size() ||
            rec.compare(rec.size() - kInfoSuffix.size(), kInfoSuffix.size(), kInfoSuffix) != 0)
          continue;  // the mask matches the suffix in any letter case
        const std::string name = rec.substr(0, rec.size() - kInfoSuffix.size());
        std::string text;
        internal::TrashInfo ti;
        struct stat st {};
        if (!internal::ReadWholeFile(trash + "/info/" + rec, text, 1u << 16) ||
            !internal::ParseTrashInfo(text, ti) ||
            ::lstat((trash + "/files/" + name).c_str(), &st) != 0)
          continue;
        if (ti.path.front() != '/') {
          if (top.empty()) top = TopOfTrash(trash, home);
          ti.path = Joined(top, ti.path);
        }
        out.push_back(
            {FromUtf8(trash), FromUtf8(name), FromUtf8(ti.path), FromUtf8(ti.deletionDate)});
      } while (FindNext(f) == 0);
    }
    FindClose(f);
  }
  return out;
}

int32_t RestoreFromTrash(const TTrashEntry& Entry) {
  if (Entry.TrashDir.empty() || Entry.Name.empty() || Entry.OriginalPath.empty()) return ENOENT;
  const String file = Entry.TrashDir + u"/files/" + Entry.Name;
  const String parent = ExtractFilePath(Entry.OriginalPath);
  if (!parent.empty() && !DirectoryExists(parent) && !ForceDirectories(parent))
    return GetLastOSError();
  if (!RenameFile(file, Entry.OriginalPath)) return GetLastOSError();
  ::unlink(ToUtf8(Entry.TrashDir + u"/info/" + Entry.Name + u".trashinfo").c_str());
  return 0;
}

}  // namespace kvo
