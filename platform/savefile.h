// Saving a whole file by name without loss.
//
// Every operation of the library that writes a whole file by name goes
// through SaveFileWithoutLoss: the new content is written to a temporary
// file in the target's folder, flushed to the disk, and only then renamed
// over the target. A reader therefore sees either the old file or the new
// one, never a half-written file, and any failure on the way (a full disk, a
// file-size limit, missing rights, a write error, an exception thrown by the
// code producing the content) leaves the old file byte for byte as it was.
#pragma once

#include <functional>

#include "platform/export.h"
#include "platform/streams.h"
#include "platform/strings.h"
#include "platform/textfile.h"

namespace kvo {

// SaveFileWithoutLoss
//
// Creates a temporary file next to FileName, calls Writer with a stream over
// it (positioned at 0, empty), flushes what Writer wrote to the disk (fsync),
// renames the temporary file over FileName and flushes the folder entry. On
// success FileName holds exactly the bytes Writer wrote.
//
// The new file keeps the permission bits (and, where the process may set
// them, the owner and group) of the file it replaces; a new file gets 0666
// less the umask. While it is written, the temporary file of an existing
// target is readable by its owner only, so a private file's content is
// never exposed under looser bits.
//
// Errors (FileName is named in each message):
// - EFCreateError "Cannot create file \"<name>\". <reason>" when the file
//   cannot be made: the folder does not exist or is not a folder (ENOENT,
//   ENOTDIR), the process may not write the folder or the existing file
//   (EACCES), FileName is a folder (EISDIR), FileName is empty (ENOENT),
//   or the rename fails.
// - EWriteError "Cannot write file \"<name>\". <reason>" when writing,
//   flushing or closing the temporary file fails (ENOSPC, EFBIG for a file
//   size limit, EIO). The stream handed to Writer raises this error itself,
//   so Writer sees it as it happens.
// - Whatever Writer throws is rethrown unchanged.
// In each of these cases the temporary file is removed and FileName is as
// it was (or still absent).
//
// Decisions:
// - A FileName that is a symbolic link (or a chain of them) is resolved and
//   the file at its end is replaced; the link stays a link. A link whose
//   end does not exist creates that file, as writing through the link
//   would.
// - An existing FileName that is neither a regular file nor a folder (a
//   device such as /dev/null, a FIFO, a terminal) cannot be replaced by a
//   rename without destroying it, and it holds no content to lose, so it is
//   opened and written directly. A FIFO that no process reads fails
//   (ENXIO) instead of waiting for a reader.
// - A file the process may not write (for instance one without write
//   permission for its owner) is refused with EACCES although the folder
//   would allow replacing it: a read-only file stays read-only.
// - Other hard links to a replaced file keep the old content; the name
//   FileName gets a new file.
// - After the rename, a failure to flush the folder entry (EIO) raises
//   EWriteError; the file then already holds the new content, but the
//   system could not confirm it is on the disk. A file system that cannot
//   flush folders at all (EINVAL) is not an error.
// - The temporary file is named ".<name>.<random>.tmp" (the name part cut
//   so that the whole stays within 255 bytes), created with O_EXCL so that
//   an existing file is never reused or followed.
KVO_API void SaveFileWithoutLoss(const String& FileName,
                                 const std::function<void(TStream* Dest)>& Writer);

// SaveTextFileWithoutLoss
//
// SaveFileWithoutLoss for text: Writer gets a TTextFile open for writing
// into the temporary file (see TTextFile::RewriteStream; its FileName() is
// FileName) and the text file is closed, so all buffered text is written,
// before the file is flushed and renamed.
//
// Errors: the same failures as SaveFileWithoutLoss, raised as the text-file
// layer's error, so that a text save fails as TTextFile::Rewrite and
// TTextFile::Write do: EInOutError with the errno value as ErrorCode(),
// "Cannot create file \"<name>\". <reason>" where the file cannot be made
// and "<reason> (file \"<name>\")" where writing fails (also inside
// Writer's Write and WriteLn calls). Whatever Writer throws is rethrown
// unchanged; the old file stays as it was in every case.
KVO_API void SaveTextFileWithoutLoss(const String& FileName,
                                     const std::function<void(TTextFile& F)>& Writer);

// RemovePendingSaveFiles
//
// Removes the temporary files of the saves in progress in this process
// (those not yet renamed over their targets). It is async-signal-safe: a
// program that ends on SIGINT or SIGTERM calls it from its signal handler
// before it exits, so that an interrupted save leaves the old file and no
// temporary file behind. The saves it cut short then fail when they go on;
// it is meant for a process about to end.
//
// A save holds the signals back (in its own thread) while it creates its
// temporary file and while it renames it, so a handler never runs between
// the file appearing or going and its record.
// Decision: up to 16 saves in progress at once are tracked (more are still
// saved without loss, but their temporary files are not removed by this
// call).
KVO_API void RemovePendingSaveFiles() noexcept;

}  // namespace kvo
