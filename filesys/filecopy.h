// Copying one file or a whole directory tree, with progress feedback and an
// abort switch that another thread (or the feedback itself) may throw.
//
// Nothing is lost by a copy: the destination appears under its name only
// when it is complete, so a failed or aborted copy leaves no partial file
// and any previous destination file exactly as it was, and a copy of a file
// onto itself (under the same name or another one) never touches it.
//
// One copy operation runs at a time per process: the abort flag is shared
// by all of them.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/classes.h"
#include "platform/export.h"
#include "platform/strings.h"

namespace kvo {

// TFileCopyFeedBack
//
// Progress of one file copy: the bytes copied so far and the size of the
// source. Both are 32-bit: for a file of 2 GiB or more they are clamped to
// 2147483647 (the copy itself is not limited).
using TFileCopyFeedBack = std::function<void(int32_t BytesCopied, int32_t SizeOfFile)>;

// TTreeCopyFeedBack
//
// Progress of a tree copy: the file copy's two numbers (clamped as above),
// the full destination name of the file being copied and the number of
// files started so far (the current one included).
using TTreeCopyFeedBack =
    std::function<void(int32_t BytesCopied, int32_t SizeOfCurrentFile,
                       const String& NameOfCurrentFile, int32_t NrOfFilesCopiedSoFar)>;

// TNumericFeedback, TStringFeedback
//
// Event types for callers that report a number or a message from an
// object; no operation of this module calls them.
using TNumericFeedback = std::function<void(TObject* Sender, double num)>;
using TStringFeedback = std::function<void(TObject* Sender, const String& msg)>;

// FileCopyFeedBk
//
// Copies the file SourceName to DestName and returns 0, or an error code:
//   -1  the source cannot be opened for reading (no read permission, a
//       device, FIFO or socket, or a file another stream holds with
//       exclusive sharing); nothing is created;
//   -2  the destination cannot be created (missing folder, no right to
//       write it, a read-only destination file, DestName a folder name
//       ending in "/" that does not exist);
//   -3  writing the destination failed (a full disk, a file-size limit);
//   -4  reading the source failed.
// A DestName that is an existing folder means that folder + the source's
// name part. Equal names (compared exactly), and two names of the same file
// (a hard link, "dir/../file": same device and inode), return 0 at once
// with no feedback and no change.
//
// Feedback, when given: (0, size) first, then (n, size) at each 8192-byte
// step n = 0, 8192, 16384, ... while the steps are full, and finally
// (copied, size). A 20000-byte file gives (0,20000) (0,20000)
// (8192,20000) (16384,20000) (20000,20000); an empty one (0,0) three times.
// The values are what counts: the data moves in much larger pieces inside
// the kernel, so several steps may be reported right after one another.
//
// Abort: AbortAnyFileCopying, from the feedback or another thread, stops
// the copy at the next 8192-byte step; the result is still 0 and the final
// feedback reports the bytes counted up to the stop. The abort flag is
// cleared when FileCopyFeedBk starts.
//
// Nothing is lost:
// - The destination gets its name only when the whole file has been
//   copied. A failure, an abort or an exception (from the feedback, say)
//   leaves no destination, or the previous destination file byte for byte
//   as it was, and no temporary file.
// - A new destination is made as an unnamed file in the destination's
//   folder and linked under its name when complete; it is not flushed to
//   the disk first (it replaces nothing and the source stays). An existing
//   destination is replaced through SaveFileWithoutLoss (temporary file,
//   flushed, renamed over it), so that even a crash leaves old or new. A
//   file system without unnamed files takes that path for new files too.
//   A name found taken only when the unnamed file is to be linked (a
//   dangling symbolic link, or a file made meanwhile) is replaced the same
//   way with the data of the unnamed file; the feedback reports that data
//   once.
// - The destination gets the source's modification time to the
//   nanosecond. With CopyAttributes it also gets the source's permission
//   bits with the owner's write permission added (read-only cleared;
//   set-user-id, set-group-id and sticky bits are not copied); without it a
//   new file gets 0666 less the umask and a replaced one keeps its bits.
//
// Errors: a source that does not exist or is a folder raises EInOutError
// ("Cannot open file \"<name>\". <reason>", errno as ErrorCode()) before
// anything is created. Exceptions of the feedback pass through.
KVO_API int32_t FileCopyFeedBk(const String& SourceName, const String& DestName,
                               bool CopyAttributes, const TFileCopyFeedBack& FeedBack);

// AbortAnyFileCopying
//
// Asks the running copy (FileCopyFeedBk or CopyFileTree) to stop at its
// next step. It is one atomic store: safe from another thread and from a
// signal handler. A flag set while nothing runs is cleared by the next copy.
KVO_API void AbortAnyFileCopying();

// CopyFileTree
//
// Copies the folder SourceDir with everything below it into DestDir
// (created with all missing parents), file by file through FileCopyFeedBk
// (CopyAttributes as given), entries in name order, depth first, hidden
// ones included (a device or FIFO gives -1 there and is left out).
//
// Feedback per file: each feedback of its copy as (bytes, size, full
// destination name, files started so far), then once more with the last
// two numbers reported. The result codes of the single copies are not
// evaluated: a file that cannot be copied is left out and the walk goes on.
// A folder that cannot be created raises nothing; the copies into it fail.
//
// Does nothing when the two names are equal ignoring the case of ASCII
// letters (after a "/" is appended to each), or name the same folder. An
// abort stops the walk; the files copied before it stay, the one in
// progress does not appear.
//
// Decisions:
// - A symbolic link below SourceDir that leads to a folder, or nowhere, or
//   to anything but a plain file, is not followed: it is recreated as a
//   link with the same target text (no feedback, not counted), so a link
//   can neither lead the copy out of the tree nor round in a circle. A link
//   to a plain file is copied as that file, as FileCopyFeedBk copies
//   through a link.
// - A DestDir inside SourceDir is not copied into itself: the walk skips
//   that folder.
//
// Errors: what a single copy raises (a source file that vanished during
// the walk) ends the whole operation and passes through.
KVO_API void CopyFileTree(const String& SourceDir, const String& DestDir, bool CopyAttributes,
                          const TTreeCopyFeedBack& FeedBack);

}  // namespace kvo
