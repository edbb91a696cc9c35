// The drive table of drives.cpp, reachable by tests with a mount table and
// a system folder of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "filesys/internal/desktop_mountinfo.h"

namespace kvo::internal {

// DriveTypeOf
//
// The drive type code of a drive mount (see GetDiskDriveType): 4 for a
// network type, 6 for a memory type, 5 for iso9660 or any file system on
// an optical device (/dev/sr*), 2 when the block device or, for a
// partition, its disk says "1" in <sysRoot>/dev/block/MAJ:MIN/removable,
// otherwise 3. sysRoot is "/sys" except in tests.
int32_t DriveTypeOf(const MountEntry& e, const std::string& sysRoot);

// ReadMountTable: the drive mounts of this process (/proc/self/mountinfo),
// C first; empty when the table cannot be read.
std::vector<MountEntry> ReadMountTable();

// ReadAllMounts: every entry of /proc/self/mountinfo in table order, drive
// or not; empty when the table cannot be read.
std::vector<MountEntry> ReadAllMounts();

}  // namespace kvo::internal
