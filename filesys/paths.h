// Paths and file names: taking them apart, testing and repairing them,
// shortening them for display, finding the spelling of a path on disk, and
// changing the letter case of every name in a folder tree.
//
// The string functions (all but DOSToWinPath and SetAllFilenameCase) never
// touch the file system and never fail. They take both "/" and "\" as
// separators and understand a drive prefix "X:", so that paths written in
// drive notation found in data come apart as well as the paths of this
// system. Their parts are:
//   directory part  everything up to and including the last "/", "\" or
//                   drive colon; empty when there is none
//   name part       everything after the directory part
//   extension       the name part's last "." and what follows it
// Letter case changes touch the ASCII letters only.
//
// DOSToWinPath and SetAllFilenameCase work on names of this system: "/"
// separates their components, and a "\" is an ordinary character of a name.
#pragma once

#include <cstdint>

#include "platform/export.h"
#include "platform/strings.h"

namespace kvo {

// StripExtension
//
// The file name without the extension of its name part: the last "." of
// the name part and at most 255 characters from it on are removed (so an
// extension longer than that keeps its tail). A dot in a directory name is
// never touched.
//   StripExtension(u"C:\\dir\\a.tar.gz") == u"C:\\dir\\a.tar"
//   StripExtension(u"C:\\my.dir\\file") == u"C:\\my.dir\\file"
KVO_API String StripExtension(const String& FileName);

// StripPath
//
// The name part of a file name.
//   StripPath(u"C:\\dir/a.txt") == u"a.txt"
KVO_API String StripPath(const String& FileName);

// ParentDir
//
// The path up to and including the separator ("/" or "\") before its last
// component, a final separator being ignored; empty when there is none. The
// drive colon is not a separator here.
//   ParentDir(u"C:\\a\\b\\") == ParentDir(u"C:\\a\\b") == u"C:\\a\\"
//   ParentDir(u"abc") == u""; ParentDir(u"/usr") == u"/"
KVO_API String ParentDir(const String& Path);

// IsRootDir
//
// True for the root folder of a drive or of this system: the path, with
// the blanks (code 32) around it removed, is "/" alone, or it is at most 3
// characters long with ":\" or ":/" at position 2 ("C:\", "d:/").
//   IsRootDir(u" C:\\ ") == true; IsRootDir(u"C:") == IsRootDir(u"C:\\x") == false
KVO_API bool IsRootDir(const String& Path);

// ExtractDrive
//
// The drive number of a path in drive notation: when the second character
// is a colon, 0 ... 25 for a first character A ... Z (either case) and 0
// for any other first character; -1 when the second character is not a
// colon or the path is shorter than two characters (so for every path of
// this system).
//   ExtractDrive(u"d:\\x") == 3; ExtractDrive(u"\\\\server\\share") == -1
KVO_API int32_t ExtractDrive(const String& Path);

// AbridgeFilePath
//
// Shortens a path for display by replacing directory names with "..",
// from left to right, while the result is at least MaxLength characters
// long. The separator is "\" when the name holds one, else "/"; the text
// up to the first separator (the drive, or nothing for "/usr/...") and the
// name part are never replaced, so the result can stay longer than
// MaxLength (and an empty directory name, as in "a//b", even grows by its
// ".."). A name without the separator comes back unchanged.
//   AbridgeFilePath(u"C:\\Program Files\\App\\data\\file.txt", 25)
//       == u"C:\\..\\App\\data\\file.txt"
//   AbridgeFilePath(u"C:\\Program Files\\App\\data\\file.txt", 10)
//       == u"C:\\..\\..\\..\\file.txt"
KVO_API String AbridgeFilePath(const String& FileName, int32_t MaxLength);

// InsertBeforeFileExt
//
// The file name with Text inserted before the first "." of its name part,
// or appended when the name part has no dot.
//   InsertBeforeFileExt(u"_1", u"C:\\dir\\a.tar.gz") == u"C:\\dir\\a_1.tar.gz"
//   InsertBeforeFileExt(u"_1", u"readme") == u"readme_1"
KVO_API String InsertBeforeFileExt(const String& Text, const String& FileName);

// EnsureDefaultFileExt
//
// The file name with DefaultExt appended (after a "." unless DefaultExt
// begins with one) when the name part has no extension; unchanged when it
// has one (a final "." counts as one) or DefaultExt is empty.
//   EnsureDefaultFileExt(u"data", u"txt") == EnsureDefaultFileExt(u"data", u".txt")
//       == u"data.txt"
KVO_API String EnsureDefaultFileExt(const String& FileName, const String& DefaultExt);

// InvalidFileNameChars
//
// The eight characters a file name may not hold. The double quote is
// allowed.
inline constexpr StringView InvalidFileNameChars = u"*/:<>?\\|";

// IsValidFileName
//
// True when the name holds none of InvalidFileNameChars and is neither "."
// nor "..". The empty name is valid.
KVO_API bool IsValidFileName(const String& FileName);

// ReplaceInvalidFileNameChars
//
// The name with each of InvalidFileNameChars replaced by Replacement; a
// result "." becomes Replacement once, ".." twice, so that the result is a
// valid name whenever Replacement is a valid character.
//   ReplaceInvalidFileNameChars(u"a:b/c", u'_') == u"a_b_c"
KVO_API String ReplaceInvalidFileNameChars(const String& FileName, Char Replacement);

// IsFN83CompliantPath
//
// True when every character of the path is a printable ASCII character
// (33 ... 126) other than " * + , / ; < = > ? [ ] | (true for the empty
// path). Such paths are written in drive notation: "/" is not among the
// characters, so no path of this system with a folder in it is compliant.
KVO_API bool IsFN83CompliantPath(const String& Path);

// IsDOS83Path
//
// True when the path is 8.3-compliant (IsFN83CompliantPath) and, cut from
// the front into pieces that each end at the first "\" or, without one, at
// the first "." (or take the whole rest), no piece is longer than 9
// characters with its separator. So directory and base names may have 8
// characters, the text after a dot up to 9, and several dots are allowed.
//   IsDOS83Path(u"C:\\PROGRA~1\\FILE.HTML") == true
//   IsDOS83Path(u"C:\\LONGFILENAME\\X") == false
KVO_API bool IsDOS83Path(const String& Path);

// DOSToWinPath
//
// The path as it is spelled on disk. The path is expanded (ExpandFileName:
// made absolute, "." and ".." resolved), then each component, from the
// root on, is replaced by the name of the entry in the folder resolved so
// far that it names: the entry of exactly that name when there is one
// (links are not followed, a dangling link counts), otherwise the entry
// whose name equals it when ASCII letters are compared without regard to
// case; when several do, the first in the byte order of their names ("ABC"
// before "Abc" before "abc"), so the answer does not depend on the order in
// which the folder lists them.
//
// A component that names no entry (or lies in a folder that cannot be
// listed) ends the search: the result is the path resolved so far followed
// by the rest of the expanded path as it was given, so the caller always
// gets a full absolute path, correct up to the first missing part. A final
// "/" of the expanded path is kept. An empty path gives an empty result.
//   with a folder "/tmp/Data" holding "Report.TXT":
//   DOSToWinPath(u"/tmp/data/report.txt") == u"/tmp/Data/Report.TXT"
//   DOSToWinPath(u"/tmp/data/missing/x") == u"/tmp/Data/missing/x"
KVO_API String DOSToWinPath(const String& Path);

// SetAllFilenameCase
//
// Renames every entry of the folder named by the directory part of
// FileMask whose name matches the mask's name part (masks match as
// FindFirst's do: letters without regard to case, "*.*" every name) to its
// name in upper case (UpperCase) or lower case; then, after renaming it,
// descends into each such entry that is a plain folder (its attributes are
// exactly faDirectory: not hidden, not read-only, not a symbolic link, so a
// link never leads the renaming outside the tree or round in a circle) with
// the same name part. Only subfolders that themselves match the name part
// are visited. The directory part (the text up to the last "/") is used as
// given and never changes case, nor do any folders above the listed one;
// without one the current folder is listed. An entry whose name is already
// in the wanted case is left alone.
//
// Errors: a rename that fails raises EInOutError with the operating
// system's error code (for example EEXIST) and the names; entries renamed
// before stay renamed. A rename never replaces an existing entry, so when
// two names differ only in case ("A" and "a"), the second rename fails
// instead of losing a file. A name that is not valid UTF-8 reads with
// Latin-1 characters and cannot be renamed (it raises). A folder that
// cannot be listed is skipped without an error.
KVO_API void SetAllFilenameCase(const String& FileMask, bool UpperCase);

}  // namespace kvo
