#include "filesys/filescan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "filesys/internal/listing.h"
#include "platform/exceptions.h"
#include "platform/fileio.h"
#include "platform/os.h"

namespace kvo {
namespace {

bool IsDots(const String& name) { return name == u"." || name == u".."; }

using internal::IsSymLink;
using internal::ListedEntry;
using internal::ListEntries;

String DelTree(const String& dir) {
  for (const ListedEntry& e : ListEntries(dir + u"*.*", faAnyFile)) {
    const String full = dir + e.Name;
    if ((e.Attr & faDirectory) && !IsSymLink(full)) {
      String failed = DelTree(full + u"/");
      if (!failed.empty()) return failed;
    } else if (!DeleteFile(full)) {
      return full;
    }
  }
  if (!RemoveDir(dir)) return dir;
  return {};
}

// The walk of CountFiles and ScanFilesToStrList. It reads each folder once
// with the kinds the folder itself records, so that plain files and
// folders cost no status call each; links and entries of unknown kind are
// looked up. The results are those of a search of the folder part + mask
// for files and of folder part + "*.*" for non-hidden folders.
class FileScan {
 public:
  FileScan(const String& mask, bool subDirs, TStringList* list, const TScanFilesFeedback& fb)
      : pattern_(ExtractFileName(mask)), subDirs_(subDirs), list_(list), fb_(fb) {
    everything_ = pattern_ == u"*" || pattern_ == u"*.*";
    Walk(ExtractFilePath(mask));
  }
  int32_t count() const { return count_; }

 private:
  void Walk(const String& dir) {
    if (fb_) fb_(dir, count_);
    const std::string osDir = dir.empty() ? std::string(".") : ToUtf8(dir);
    const int fd = OpenFileByName(std::string_view(osDir), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    DIR* d = ::fdopendir(fd);
    if (d == nullptr) {
      ::close(fd);
      return;
    }
    std::vector<std::string> files, folders;
    while (const dirent* e = ::readdir(d)) {
      const char* n = e->d_name;
      if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
      bool folder = e->d_type == DT_DIR;
      bool link = e->d_type == DT_LNK;
      if (e->d_type == DT_UNKNOWN || link) {
        struct stat st {};
        if (::fstatat(fd, n, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // vanished
        link = S_ISLNK(st.st_mode);
        folder = S_ISDIR(st.st_mode);
        // A link to a folder is a folder entry (not a file), but is not
        // entered.
        if (link && ::fstatat(fd, n, &st, 0) == 0 && S_ISDIR(st.st_mode)) continue;
      }
      if (folder) {
        if (subDirs_ && n[0] != '.') folders.emplace_back(n);
      } else if (everything_ || MatchesMask(FromUtf8(n), pattern_)) {
        ++count_;
        if (list_) files.emplace_back(n);
      }
    }
    ::closedir(d);
    if (list_) {
      std::sort(files.begin(), files.end());
      for (const std::string& n : files) list_->Add(dir + FromUtf8(n));
    }
    std::sort(folders.begin(), folders.end());
    for (const std::string& n : folders) Walk(dir + FromUtf8(n) + u"/");
  }

  String pattern_;
  bool subDirs_;
  bool everything_ = false;
  TStringList* list_;
  const TScanFilesFeedback& fb_;
  int32_t count_ = 0;
};

String Detect(const String& dir, const String& name) {
  TSearchRec f;
  if (FindFirst(dir + name, faArchive, f) == 0) {
    String found = dir + f.Name;
    FindClose(f);
    return found;
  }
  for (const ListedEntry& e : ListEntries(dir + u"*.*", faDirectory)) {
    if (e.Attr != faDirectory || IsSymLink(dir + e.Name)) continue;
    String found = Detect(dir + e.Name + u"/", name);
    if (!found.empty()) return found;
  }
  return {};
}

}  // namespace

String DelDirTree(const String& Directory) {
  if (Directory.empty()) return {};
  const String dir = IncludeTrailingPathDelimiter(Directory);
  if (IsSymLink(ExcludeTrailingPathDelimiter(dir))) return dir;
  return DelTree(dir);
}

int32_t CountFiles(const String& FileMask, bool InclSubDirs, const TScanFilesFeedback& FeedBack) {
  return FileScan(FileMask, InclSubDirs, nullptr, FeedBack).count();
}

void ScanFilesToStrList(const String& FileMask, bool InclSubDirs, TStringList* List,
                        const TScanFilesFeedback& FeedBack) {
  if (List != nullptr) FileScan(FileMask, InclSubDirs, List, FeedBack);
}

String FileDetect(const String& FileName) {
  const String name = ExtractFileName(FileName);
  if (name.empty()) return {};
  return Detect(ExtractFilePath(FileName), name);
}

int32_t GetFileSize(const String& FileName) {
  TSearchRec f;
  if (FindFirst(ExpandFileName(FileName), faAnyFile, f) != 0) return -1;
  FindClose(f);
  return f.Size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(f.Size);
}

bool DirExists(const String& Directory) {
  const int32_t attr = FileGetAttr(Directory);
  return attr != -1 && (attr & faDirectory) != 0;
}

bool DirEmpty(const String& Directory) {
  TSearchRec f;
  for (int32_t rc = FindFirst(IncludeTrailingPathDelimiter(Directory) + u"*.*", faAnyFile, f);
       rc == 0; rc = FindNext(f)) {
    if (!f.Name.empty() && !IsDots(f.Name)) {
      FindClose(f);
      return false;
    }
  }
  return true;
}

bool DirIsReadOnly(const String& Directory) {
  const String dir = IncludeTrailingPathDelimiter(Directory);
  for (int attempt = 0;; ++attempt) {
    const String probe =
        dir + u"$%$LO%$" + (attempt == 0 ? String() : FromUtf8(std::to_string(attempt))) + u".$$$";
    const int fd = OpenFileByName(probe, O_WRONLY | O_CREAT | O_EXCL);
    if (fd < 0) {
      // Someone's file of that name: try the next, never erase it. The
      // count is bounded so that a folder full of such names ends the
      // search.
      if (errno == EEXIST && attempt < 1000) continue;
      return true;
    }
    if (::close(fd) != 0 && errno != EINTR)
      throw EInOutError(SysErrorMessage(errno) + u" (file \"" + probe + u"\")", errno);
    // Our own probe goes even when the umask made it read-only.
    if (::unlink(ToUtf8(probe).c_str()) != 0)
      throw EInOutError(SysErrorMessage(errno) + u" (file \"" + probe + u"\")", errno);
    return false;
  }
}

}  // namespace kvo
