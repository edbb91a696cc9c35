#include "filesys/paths.h"

#include <sys/stat.h>

#include <array>
#include <string>
#include <vector>

#include "filesys/internal/listing.h"
#include "platform/ascii.h"
#include "platform/exceptions.h"
#include "platform/os.h"
#include "stringl/trim.h"

namespace kvo {
namespace {

// Where the name part begins: after the last "/", "\" or drive colon.
size_t NameStart(StringView s) {
  const size_t last = s.find_last_of(AnyPathDelims);
  return last == StringView::npos ? 0 : last + 1;
}

// The characters of a path in 8.3 notation: printable ASCII without the
// ones that the short form reserves for its own syntax or forbids.
constexpr std::array<bool, 128> k83Allowed = [] {
  std::array<bool, 128> t{};
  for (int c = 33; c <= 126; ++c) t[c] = true;
  for (char c : std::string_view("\"*+,/;<=>?[]|")) t[static_cast<unsigned char>(c)] = false;
  return t;
}();

// Whether an entry of this name exists, without following a final link
// (a dangling link is an entry too).
bool EntryExists(const String& name) {
  // The system would read a name only up to a NUL character.
  if (name.find(u'\0') != String::npos) return false;
  struct stat st;
  return ::lstat(ToUtf8(name).c_str(), &st) == 0;
}

// The name of the entry of folder `dir` (ending with "/") that `component`
// names: the exact name, else the first name in byte order that equals it
// without regard to ASCII case; empty when there is none.
String ResolveComponent(const String& dir, const String& component) {
  if (EntryExists(dir + component)) return component;
  TSearchRec f;
  String found;
  // FindFirst lists the names sorted by their bytes, so the first match is
  // the first in byte order.
  for (int32_t rc = FindFirst(dir + u"*", faAnyFile, f); rc == 0; rc = FindNext(f)) {
    if (AsciiEqualIgnoreCase(f.Name, component)) {
      found = f.Name;
      break;
    }
  }
  FindClose(f);
  return found;
}

String ChangeAsciiCase(String s, bool upper) {
  for (Char& c : s) c = upper ? AsciiToUpper(c) : AsciiToLower(c);
  return s;
}

void RenameAll(const String& dir, const String& pattern, bool upper) {
  // The listing is taken whole before renaming anything, so that renamed
  // entries are neither seen twice nor missed.
  for (const internal::ListedEntry& e : internal::ListEntries(dir + pattern, faAnyFile)) {
    const String newName = ChangeAsciiCase(e.Name, upper);
    if (newName != e.Name && !RenameFile(dir + e.Name, dir + newName)) {
      const int32_t err = GetLastOSError();
      throw EInOutError(u"Cannot rename \"" + dir + e.Name + u"\" to \"" + newName + u"\". " +
                            SysErrorMessage(err),
                        err);
    }
    if (e.Attr == faDirectory && !internal::IsSymLink(dir + newName))
      RenameAll(dir + newName + u"/", pattern, upper);
  }
}

}  // namespace

String StripExtension(const String& FileName) {
  const size_t dot = FileName.rfind(u'.');
  if (dot == String::npos || dot < NameStart(FileName)) return FileName;
  String r = FileName;
  r.erase(dot, 255);
  return r;
}

String StripPath(const String& FileName) { return FileName.substr(NameStart(FileName)); }

String ParentDir(const String& Path) {
  if (Path.empty()) return {};
  size_t end = Path.size() - 1;  // the last character is ignored if it is a separator
  const bool trailing = Path[end] == u'/' || Path[end] == u'\\';
  if (!trailing) end = Path.size();
  const size_t sep = StringView(Path).substr(0, end).find_last_of(u"/\\");
  return sep == StringView::npos ? String() : Path.substr(0, sep + 1);
}

bool IsRootDir(const String& Path) {
  const String p = StripLTBlanks(Path);
  if (p == u"/") return true;
  return p.size() == 3 && p[1] == u':' && (p[2] == u'\\' || p[2] == u'/');
}

int32_t ExtractDrive(const String& Path) {
  if (Path.size() < 2 || Path[1] != u':') return -1;
  const Char c = AsciiToUpper(Path[0]);
  return (c >= u'A' && c <= u'Z') ? c - u'A' : 0;
}

String AbridgeFilePath(const String& FileName, int32_t MaxLength) {
  const Char sep = FileName.find(u'\\') != String::npos ? u'\\' : u'/';
  const size_t first = FileName.find(sep);
  if (first == String::npos) return FileName;
  // Directory names are replaced one after the other from the left; each
  // replacement changes the length by 2 minus the name's length. The count
  // is found first and the result built once, so that a path of many
  // separators costs linear time.
  int64_t length = static_cast<int64_t>(FileName.size());
  size_t at = first;  // the separator before the next name to replace
  int64_t replaced = 0;
  while (length >= MaxLength) {
    const size_t next = FileName.find(sep, at + 1);
    if (next == String::npos) break;
    length += 2 - static_cast<int64_t>(next - at - 1);
    at = next;
    ++replaced;
  }
  String r = FileName.substr(0, first + 1);
  for (int64_t i = 0; i < replaced; ++i) {
    r += u"..";
    r += sep;
  }
  r.append(FileName, at + 1);
  return r;
}

String InsertBeforeFileExt(const String& Text, const String& FileName) {
  const size_t dot = FileName.find(u'.', NameStart(FileName));
  String r = FileName;
  r.insert(dot == String::npos ? r.size() : dot, Text);
  return r;
}

String EnsureDefaultFileExt(const String& FileName, const String& DefaultExt) {
  const size_t dot = FileName.rfind(u'.');
  const bool hasExt = dot != String::npos && dot >= NameStart(FileName);
  if (DefaultExt.empty() || hasExt) return FileName;
  return FileName + (DefaultExt[0] == u'.' ? u"" : u".") + DefaultExt;
}

bool IsValidFileName(const String& FileName) {
  return FileName.find_first_of(InvalidFileNameChars) == String::npos && FileName != u"." &&
         FileName != u"..";
}

String ReplaceInvalidFileNameChars(const String& FileName, Char Replacement) {
  String r = FileName;
  for (Char& c : r)
    if (InvalidFileNameChars.find(c) != StringView::npos) c = Replacement;
  if (r == u".") return String(1, Replacement);
  if (r == u"..") return String(2, Replacement);
  return r;
}

bool IsFN83CompliantPath(const String& Path) {
  for (Char c : Path)
    if (c >= 128 || !k83Allowed[c]) return false;
  return true;
}

bool IsDOS83Path(const String& Path) {
  if (!IsFN83CompliantPath(Path)) return false;
  // Pieces end at the next "\", or when none is left at the next ".".
  size_t start = 0;
  size_t backslash = Path.find(u'\\');
  while (start < Path.size()) {
    if (backslash != String::npos && backslash < start) backslash = Path.find(u'\\', start);
    size_t end = backslash;  // the separator that ends the piece
    if (end == String::npos) end = Path.find(u'.', start);
    const size_t next = end == String::npos ? Path.size() : end + 1;
    if (next - start > 9) return false;
    start = next;
  }
  return true;
}

String DOSToWinPath(const String& Path) {
  const String expanded = ExpandFileName(Path);
  if (expanded.empty()) return {};
  String result = u"/";
  size_t pos = 1;
  while (pos < expanded.size()) {
    const size_t end = expanded.find(u'/', pos);
    const String component = expanded.substr(pos, end == String::npos ? String::npos : end - pos);
    const String found = component.empty() ? String() : ResolveComponent(result, component);
    if (found.empty()) return result + expanded.substr(pos);
    result += found;
    if (end == String::npos) break;
    result += u'/';
    pos = end + 1;
  }
  return result;
}

void SetAllFilenameCase(const String& FileMask, bool UpperCase) {
  RenameAll(ExtractFilePath(FileMask), ExtractFileName(FileMask), UpperCase);
}

}  // namespace kvo
