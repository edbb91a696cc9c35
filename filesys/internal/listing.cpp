#include "filesys/internal/listing.h"

#include <sys/stat.h>

#include "platform/os.h"

namespace kvo::internal {

std::vector<ListedEntry> ListEntries(const String& Path, int32_t Attr) {
  std::vector<ListedEntry> out;
  TSearchRec f;
  for (int32_t rc = FindFirst(Path, Attr, f); rc == 0; rc = FindNext(f))
    if (f.Name != u"." && f.Name != u"..") out.push_back({f.Name, f.Attr});
  FindClose(f);
  return out;
}

bool IsSymLink(const String& Name) {
  // The system would read a name only up to a NUL character.
  if (Name.find(u'\0') != String::npos) return false;
  struct stat st {};
  return ::lstat(ToUtf8(Name).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace kvo::internal
