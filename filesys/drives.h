// Drives: the mounted file systems under drive numbers and letters.
//
// Drive numbers count from 0 = A. The drives are the mounts of the running
// process (/proc/self/mountinfo), read again at every call, so a file
// system mounted meanwhile shows at once:
// - C (2) is the root file system "/";
// - D, E, ... are the other drive mounts in the byte order of their mount
//   points; mounts beyond Z get no letter;
// - A (0) and B (1) are never used, so numbers 0 and 1 always name no
//   drive.
// A mount is a drive when it is a network share (nfs, nfs4, cifs, smb3,
// smbfs, sshfs, 9p, ceph, afs, glusterfs, davfs), a memory file system
// (tmpfs, ramfs) or a file system on a device ("/dev/..." source), and
// it shows the root of its file system (bind mounts of a folder or a file
// are parts of another drive), does not lie in the system's folders /proc,
// /sys, /dev or /run (except /run/media, where removable media appear) and
// is not a system view, container layer or package image (proc, sysfs,
// cgroup, devpts, mqueue, debugfs, tracefs, securityfs, pstore, bpf,
// autofs, configfs, fusectl, hugetlbfs, binfmt_misc, overlay, squashfs,
// ...). When the same mount point is mounted twice, the later mount counts.
// Letters change when mounts come and go: a letter is a name for this
// moment, not for a file system.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/export.h"
#include "platform/stringlist.h"
#include "platform/strings.h"

namespace kvo {

// One drive: its number (2 = C), letter with colon ("C:"), mount point
// ("/", "/media/usb"), file-system type ("ext4"), source ("/dev/sda1"),
// whether it is mounted read-only, and its drive type code.
struct KVO_API TDriveInfo {
  uint8_t Drive = 0;
  String Letter;
  String MountPoint;
  String FsType;
  String Source;
  bool ReadOnlyMount = false;
  int32_t DriveType = 0;
};

// GetDriveMap
//
// The drives C, D, ... of this moment, in letter order. Empty when the
// mount table cannot be read.
KVO_API std::vector<TDriveInfo> GetDriveMap();

// GetDriveRoot
//
// The mount point of a drive with a trailing "/" ("/" for C,
// "/media/usb/"), or an empty string for a number without a drive.
KVO_API String GetDriveRoot(uint8_t Drive);

// DiskIsReadOnly
//
// Whether files cannot be written on a drive: true for a number without a
// drive and for a read-only mount; otherwise the probe file
// "$%$LO%$.$$$" is created in the mount point's root folder, closed and
// erased, and any failure of these gives true, success false.
// Decisions: the probe is created exclusively (O_EXCL), so an existing
// file of that name is never truncated or erased; when one exists, the
// answer is whether the caller may write the root folder (access check).
// A probe created here is always removed when its erasure succeeds; only
// a failed erasure (reported as true) can leave it.
KVO_API bool DiskIsReadOnly(uint8_t Drive);

// GetDiskDriveType
//
// 0 for a number above 25; 1 for a number without a drive (A, B and the
// letters after the last drive); otherwise 2 removable (the disk's
// removable flag in /sys is 1), 3 fixed, 4 remote (a network share), 5
// optical (iso9660, or any file system on an optical drive /dev/sr*), 6
// RAM disk (tmpfs, ramfs). The remote, RAM and optical tests come before
// the removable flag.
KVO_API int32_t GetDiskDriveType(uint8_t Drive);

// DiskFreeExtended
//
// The free bytes of a drive that the (unprivileged) caller may use, from
// statvfs of its mount point; -1 for a number without a drive or when the
// query fails.
KVO_API int64_t DiskFreeExtended(uint8_t Drive);

// BuildDriveList
//
// Clears the list and adds "C:", "D:", ... for the drives of this moment,
// in letter order. A null list is left alone.
KVO_API void BuildDriveList(TStringList* List);

}  // namespace kvo
