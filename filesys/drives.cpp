/*
 * Maps the mounted filesystems listed in /proc/self/mountinfo onto numbered drives and answers
 * questions about one drive: its root, type, free space and whether it can be written. Every
 * public call rereads and filters the mount table through ReadMountTable, so no state is kept
 * between calls. A drive number is an index into that filtered list, offset by kFirstDrive, and it
 * stays valid only while the mounts do not change. A drive's type is decided by filesystem type
 * lists first, then by device name, then by the removable flag under /sys.
 */
#include "filesys/drives.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "filesys/internal/desktop_drives.h"
#include "filesys/internal/desktop_files.h"
#include "platform/fileio.h"
#include "platform/os.h"

namespace kvo {
namespace internal {

namespace {

// The removable flag of a block device: its own, or for a partition that
// of the disk holding it (the parent folder in /sys).
bool IsRemovable(const MountEntry& e, const std::string& sysRoot) {
  // Example: major 8, minor 1 gives <sysRoot>/dev/block/8:1; its own removable file is tried
  // first, then the one in the parent folder.
  const std::string dev =
      sysRoot + "/dev/block/" + std::to_string(e.major) + ":" + std::to_string(e.minor);
  for (const char* rel : {"/removable", "/../removable"}) {
    std::string text;
    // The first file that can be read decides, and only a leading '1' counts as removable.
    if (ReadWholeFile(dev + rel, text, 64)) return !text.empty() && text.front() == '1';
  }
  return false;
}

}  // namespace

int32_t DriveTypeOf(const MountEntry& e, const std::string& sysRoot) {
  // The checks run in this order and the first match wins: an iso9660 mount on a removable device
  // yields 5, not 2.
  if (InList(kRemoteFsTypes, e.fsType)) return 4;
  if (InList(kRamFsTypes, e.fsType)) return 6;
  // This is a prefix test, so both /dev/sr0 and /dev/sr1 match.
  if (e.fsType == "iso9660" || e.source.compare(0, 7, "/dev/sr") == 0) return 5;
  if (IsRemovable(e, sysRoot)) return 2;
  return 3;
}

std::vector<MountEntry> ReadAllMounts() {
  std::string text;
  // The read is capped at 64 MiB; if it fails, the list is empty and no drive number is found.
  if (!ReadWholeFile("/proc/self/mountinfo", text, 64u << 20)) return {};
  return ParseMountInfo(text);
}

std::vector<MountEntry> ReadMountTable() { return SelectDrives(ReadAllMounts()); }

}  // namespace internal

namespace {

// The mount of a drive number, or false when it names no drive.
bool MountOf(uint8_t Drive, internal::MountEntry& e) {
  if (Drive < internal::kFirstDrive || Drive > internal::kLastDrive) return false;
  const auto table = internal::ReadMountTable();
  // Example: Drive kFirstDrive + 2 takes the third entry of the filtered table.
  const size_t i = Drive - internal::kFirstDrive;
  if (i >= table.size()) return false;
  e = table[i];
  return true;
}

std::string RootWithSlash(const std::string& mountPoint) {
  return mountPoint.back() == '/' ? mountPoint : mountPoint + "/";
}

}  // namespace

std::vector<TDriveInfo> GetDriveMap() {
  std::vector<TDriveInfo> out;
  const auto table = internal::ReadMountTable();
  for (size_t i = 0; i < table.size(); ++i) {
    const internal::MountEntry& e = table[i];
    TDriveInfo d;
    d.Drive = static_cast<uint8_t>(internal::kFirstDrive + i);
    d.Letter = String(1, static_cast<Char>(u'A' + d.Drive)) + u":";
    d.MountPoint = FromUtf8(e.mountPoint);
    d.FsType = FromUtf8(e.fsType);
    d.Source = FromUtf8(e.source);
    d.ReadOnlyMount = internal::HasOption(e.options, "ro");
    d.DriveType = internal::DriveTypeOf(e, "/sys");
    out.push_back(std::move(d));
  }
  return out;
}

String GetDriveRoot(uint8_t Drive) {
  internal::MountEntry e;
  if (!MountOf(Drive, e)) return {};
  return FromUtf8(RootWithSlash(e.mountPoint));
}

bool DiskIsReadOnly(uint8_t Drive) {
  internal::MountEntry e;
  // An unknown drive and a mount with the ro option are both reported as read-only.
  if (!MountOf(Drive, e) || internal::HasOption(e.options, "ro")) return true;
  const std::string root = RootWithSlash(e.mountPoint);
  const std::string probe = root + "$%$LO%$.$$$";
  // O_EXCL makes the create fail if the name already exists, so an existing file is never
  // overwritten or later unlinked.
  const int fd =
      OpenFileByName(std::string_view(probe), O_WRONLY | O_CREAT | O_EXCL, nullptr, 0600);
  if (fd < 0) {
    // The probe name is already taken, so the answer falls back to an access check on the root
    // with the effective ids.
    if (errno == EEXIST) return ::faccessat(AT_FDCWD, root.c_str(), W_OK, AT_EACCESS) != 0;
    return true;
  }
  const bool closed = ::close(fd) == 0;
  const bool erased = ::unlink(probe.c_str()) == 0;
  // The drive counts as writable only if both the close and the removal of the probe succeed.
  return !(closed && erased);
}

int32_t GetDiskDriveType(uint8_t Drive) {
  // Numbers above kLastDrive give 0; other numbers with no mount, including those below
  // kFirstDrive, give 1.
  if (Drive > internal::kLastDrive) return 0;
  internal::MountEntry e;
  if (!MountOf(Drive, e)) return 1;
  return internal::DriveTypeOf(e, "/sys");
}

int64_t DiskFreeExtended(uint8_t Drive) {
  internal::MountEntry e;
  // -1 marks a drive number with no mount.
  if (!MountOf(Drive, e)) return -1;
  return DiskFree(FromUtf8(e.mountPoint));
}

void BuildDriveList(TStringList* List) {
  // A null list is ignored. Otherwise the clearing and refilling are bracketed by BeginUpdate and
  // EndUpdate.
  if (List == nullptr) return;
  const auto table = internal::ReadMountTable();
  List->BeginUpdate();
  List->Clear();
  for (size_t i = 0; i < table.size(); ++i)
    List->Add(String(1, static_cast<Char>(u'C' + i)) + u":");
  List->EndUpdate();
}

}  // namespace kvo
