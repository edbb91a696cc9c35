// Fuzz target for the path and file-name string functions.
//
// The input is read as UTF-16 code units (pairs of bytes, little-endian).
// The first code unit is the maximum length for AbridgeFilePath (taken as
// signed), the second splits the rest into a path and a second text (an
// extension or a text to insert). Every result is checked against
// properties that must hold whatever the input. The functions that touch
// the file system are left out: a fuzzer must not rename files.
#include <cstddef>
#include <cstdint>

#include "filesys/paths.h"
#include "fuzz/support.h"

namespace {

using kvo::Char;
using kvo::String;

bool StartsWith(const String& s, const String& prefix) { return s.rfind(prefix, 0) == 0; }
bool EndsWith(const String& s, const String& suffix) {
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

size_t NameStart(const String& s) {
  const size_t last = s.find_last_of(u"/\\:");
  return last == String::npos ? 0 : last + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const String units = DecodeInput(data, size, true);
  if (units.size() < 2) return 0;
  const int32_t max = static_cast<int16_t>(units[0]);
  const String body = units.substr(2);
  const size_t split = units[1] % (body.size() + 1);
  const String path = body.substr(0, split);
  const String other = body.substr(split);
  const String dir = path.substr(0, NameStart(path));
  const String name = path.substr(dir.size());

  // StripExtension never lengthens and keeps the directory part.
  const String stripped = kvo::StripExtension(path);
  Check(stripped.size() <= path.size() && StartsWith(stripped, dir));
  Check(name.find(u'.') != String::npos || stripped == path);

  // StripPath is the name part: a suffix without separators.
  const String base = kvo::StripPath(path);
  Check(base == name && base.find_first_of(u"/\\:") == String::npos);

  // ParentDir is a shorter prefix ending with a separator, or empty.
  const String parent = kvo::ParentDir(path);
  Check(parent.empty() || (parent.size() < path.size() && StartsWith(path, parent) &&
                           (parent.back() == u'/' || parent.back() == u'\\')));

  // AbridgeFilePath keeps the text before the first separator and the name
  // part; it changes nothing when the path is already short enough.
  const String abridged = kvo::AbridgeFilePath(path, max);
  const Char sep = path.find(u'\\') != String::npos ? u'\\' : u'/';
  const size_t first = path.find(sep);
  if (first == String::npos || static_cast<int64_t>(path.size()) < max) {
    Check(abridged == path);
  } else {
    Check(StartsWith(abridged, path.substr(0, first + 1)));
    Check(EndsWith(abridged, path.substr(path.rfind(sep))));
  }

  // InsertBeforeFileExt adds exactly the text, in the name part.
  const String inserted = kvo::InsertBeforeFileExt(other, path);
  Check(inserted.size() == path.size() + other.size() && StartsWith(inserted, dir));

  // EnsureDefaultFileExt only appends.
  const String ensured = kvo::EnsureDefaultFileExt(path, other);
  Check(StartsWith(ensured, path) && ensured.size() <= path.size() + other.size() + 1);

  // The repaired name is valid whenever the replacement is.
  const String repaired = kvo::ReplaceInvalidFileNameChars(path, u'_');
  Check(kvo::IsValidFileName(repaired) && repaired.size() >= path.size());
  Check(kvo::IsValidFileName(path) == (repaired == path));

  // An 8.3 path is 8.3-compliant; a drive number is -1 or 0 ... 25.
  Check(!kvo::IsDOS83Path(path) || kvo::IsFN83CompliantPath(path));
  const int32_t drive = kvo::ExtractDrive(path);
  Check(drive >= -1 && drive <= 25 && (drive == -1) == (path.size() < 2 || path[1] != u':'));
  (void)kvo::IsRootDir(path);
  return 0;
}
