// The trash (the freedesktop.org Trash layout that file managers show) and
// deleting the files that match a mask.
//
// A file moved to the trash lands in the trash folder of its own file
// system, so that it moves by a rename and never by copying:
// - the home trash $XDG_DATA_HOME/Trash (default ~/.local/share/Trash)
//   when the file lies on the same file system as that folder;
// - otherwise the trash at the top folder of the file's file system:
//   "$top/.Trash/$uid" when "$top/.Trash" is a folder (not a link) with
//   the sticky bit set, else "$top/.Trash-$uid" (made with mode 0700 when
//   missing).
// The trash folder holds the file under files/NAME and its record under
// info/NAME.trashinfo, a key file with the group "[Trash Info]", the key
// Path (percent-encoded; absolute in the home trash, relative to the top
// folder in a file system's own trash) and DeletionDate
// (YYYY-MM-DDThh:mm:ss in local time).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/export.h"
#include "platform/strings.h"

namespace kvo {

// One file in a trash: the trash folder ("/home/u/.local/share/Trash",
// "/media/usb/.Trash-1000"), the file's name in its files/ folder, the
// absolute path it came from and its deletion date as written in its
// record ("2024-05-01T13:45:00").
struct KVO_API TTrashEntry {
  String TrashDir;
  String Name;
  String OriginalPath;
  String DeletionDate;
};

// HomeTrashDir
//
// The home trash folder: $XDG_DATA_HOME/Trash when XDG_DATA_HOME is an
// absolute path, else $HOME/.local/share/Trash; empty when neither is set.
// The folder need not exist.
KVO_API String HomeTrashDir();

// MoveFileToTrash
//
// Moves one file (or symbolic link, which is moved itself) to the trash;
// returns 0, or the errno value of the step that failed. When Entry is not
// null it receives the new trash entry.
// Steps: the record info/NAME.trashinfo is created first with O_EXCL,
// which reserves NAME; when the trash already holds NAME (a record or a
// file), the next free name of "stem.2.ext", "stem.3.ext", ... is taken
// (names are shortened so that the record's name stays within 255 bytes).
// Then the file is renamed to files/NAME; if that fails, the record is
// removed again. Nothing is ever lost: on every failure the file stays
// where it was.
// Errors: ENOENT (no such file), EISDIR (a folder: folders are not
// trashed here), EXDEV (a file on another file system whose own trash
// cannot be made; it is never copied and deleted instead), ENOENT/EACCES
// and others from making the trash folders, writing the record or the
// rename.
KVO_API int32_t MoveFileToTrash(const String& FileName, TTrashEntry* Entry = nullptr);

// MoveToRecycleBin
//
// Moves every file matching FileMask ("/data/*.tmp") to the trash with
// MoveFileToTrash and returns the number moved. Entries whose names begin
// with "." and folders are skipped; the full name is the mask's folder
// part as given + the entry's name. A mask that matches nothing gives 0.
KVO_API int32_t MoveToRecycleBin(const String& FileMask);

// DeleteFiles
//
// Erases every file matching FileMask (the same walk as MoveToRecycleBin)
// with DeleteFile and returns the number erased; a read-only file is not
// erased and not counted. A mask that matches nothing gives 0.
KVO_API int32_t DeleteFiles(const String& FileMask);

// ListTrash
//
// The entries of the home trash, then of the trash folders at the top of
// each mounted file system (in the order of the mount table), each in the
// byte order of their names. An
// entry is listed when its record reads (group "[Trash Info]" with a
// Path) and its file is present; relative paths are made absolute with
// the trash's top folder. Unreadable trash folders are skipped.
KVO_API std::vector<TTrashEntry> ListTrash();

// RestoreFromTrash
//
// Moves a trash entry's file back to its original path, making missing
// parent folders, and then removes its record; returns 0 or an errno
// value. An existing file at the original path is never replaced (EEXIST),
// and a file in another file system than the trash is not copied (EXDEV);
// the entry then stays in the trash as it was.
KVO_API int32_t RestoreFromTrash(const TTrashEntry& Entry);

}  // namespace kvo
