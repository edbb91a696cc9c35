// Walking folders: deleting a tree, counting and listing the files that
// match a mask (optionally through subfolders), searching a tree for a
// file, and small questions about files and folders (size, existence,
// emptiness, write protection).
//
// Masks: the last part of a mask is matched against each entry's name with
// letters compared without regard to case ("*" any run, "?" one character,
// "*.*" every name, with or without a dot); the folder part is used exactly
// as given, never upper- or lower-cased, since the file system tells
// letter cases apart. An empty folder part means the current folder.
//
// Symbolic links to folders are never descended into by these walks: a
// link may lead out of the tree or back into it, which would make a walk
// endless and a deletion reach files outside the tree.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/export.h"
#include "platform/stringlist.h"
#include "platform/strings.h"

namespace kvo {

// TScanFilesFeedback
//
// Called by CountFiles and ScanFilesToStrList once per folder, before its
// entries are looked at: the folder part (as it prefixes the names found)
// and the number of files found so far.
using TScanFilesFeedback = std::function<void(const String& CurrentDir, int32_t Count)>;

// DelDirTree
//
// Deletes the folder Directory with everything in it. Entries go in name
// order, depth first; the first entry that cannot be deleted stops the
// whole deletion, and its name is returned (folder + "/" + entry for a
// file, the folder with a final "/" for a folder that cannot be removed).
// Returns an empty string on success. What was listed before the failure
// is gone, the failing entry and everything after it stay.
//
// A read-only file (no write permission for its owner) is not made
// writable: it ends the deletion (see DeleteFile). A symbolic link inside
// the tree is removed as a link, its target is never touched.
//
// Decisions: an empty name returns "" and deletes nothing (it does not
// mean the current folder here); a Directory that is itself a symbolic
// link is not followed: nothing is deleted and its name with "/" is
// returned; a folder that does not exist gives its name with "/".
KVO_API String DelDirTree(const String& Directory);

// CountFiles
//
// The number of entries matching FileMask that are not folders (plain
// files, hidden files, devices, links that do not lead to a folder),
// through all subfolders when InclSubDirs. FeedBack, when given, is called
// once per folder visited, with the count found before it is entered.
// Subfolders are visited in name order (bytes of their UTF-8 names);
// hidden subfolders (names beginning with ".") are not entered. A folder
// that cannot be read counts nothing; a mask that matches nothing gives 0.
KVO_API int32_t CountFiles(const String& FileMask, bool InclSubDirs,
                           const TScanFilesFeedback& FeedBack);

// ScanFilesToStrList
//
// The walk of CountFiles that also adds each file's name to List: the
// folder part of the mask as given (+ the subfolder names, each with "/")
// + the entry's own name, in name order within each folder, each folder's
// files before its subfolders. The list is not cleared first; with no List
// nothing is done (and FeedBack is not called).
KVO_API void ScanFilesToStrList(const String& FileMask, bool InclSubDirs, TStringList* List,
                                const TScanFilesFeedback& FeedBack);

// FileDetect
//
// Searches the folder part of FileName, then its subfolders depth first in
// name order, for a plain file whose name matches the name part (letters
// compared without regard to case, wildcards allowed); returns the first
// one found as folder part + the entry's own name, or "" when there is
// none.
//
// Only plain, non-hidden files are found, and only subfolders that are
// plain folders are searched: not hidden ones, not read-only ones (no
// write permission for the owner), not links. An empty name part gives ""
// without searching.
KVO_API String FileDetect(const String& FileName);

// GetFileSize
//
// The size in bytes of the entry FileName names (taken against the current
// folder when relative), or -1 when there is none. The name part is
// matched like a mask (letter case ignored; with wildcards the first
// matching entry in name order counts); a folder gives 0.
//
// Decision: a file of 2^31 bytes or more gives 2147483647 (the largest
// result), so a caller still sees "at least that large" and never a
// negative size or -1.
KVO_API int32_t GetFileSize(const String& FileName);

// DirExists
//
// Whether Directory names an existing folder (links followed); false for
// an empty name.
KVO_API bool DirExists(const String& Directory);

// DirEmpty
//
// True unless the folder Directory holds an entry other than "." and ".."
// (hidden entries count). A folder that does not exist counts as empty.
// Decision: an empty name means the current folder.
KVO_API bool DirEmpty(const String& Directory);

// DirIsReadOnly
//
// Whether this process cannot create a file in Directory, found out by
// creating the probe file "$%$LO%$.$$$" there and erasing it again. A
// folder that does not exist is read-only by this test. Privileged
// processes may write where the permissions say no; the probe tells what
// this process can do.
//
// Decisions: an empty name means the current folder. The probe never
// takes over an existing file: when the probe name exists, "$%$LO%$1.$$$",
// "$%$LO%$2.$$$", ... are tried, so no file of the caller is erased.
//
// Errors: when the probe file was created but cannot be closed or erased,
// EInOutError with the errno value.
KVO_API bool DirIsReadOnly(const String& Directory);

}  // namespace kvo
