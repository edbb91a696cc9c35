// Drives: the mount table reader, the choice and order of drive mounts,
// drive types from a private /sys tree, and the drive functions on this
// machine's own mounts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "filesys/drives.h"
#include "filesys/internal/desktop_drives.h"
#include "filesys/internal/desktop_mountinfo.h"
#include "platform/stringlist.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace kvo {
namespace {

namespace fs = std::filesystem;
using internal::MountEntry;

// Each line has id, parent, major:minor, root, mount point, options, optional tags, "-", type,
// source and super options. Octal escapes such as \040 and \134 are decoded, and the short "\1" is
// kept as it is. CR LF is accepted, and lines that are too short, have a non-numeric device, lack
// the separator or have no type after it are dropped, which leaves four entries.
TEST(MountInfo, ParsesFieldsEscapesAndSkipsBrokenLines) {
  const std::string text =
      "36 35 98:0 /mnt1 /mnt/my\\040disk rw,noatime master:1 - ext3 /dev/root rw,errors=continue\n"
      "37 35 8:17 / /media/usb ro,nosuid shared:5 master:2 - vfat /dev/sdb1 rw\n"
      "38 35 0:40 / /tmp rw - tmpfs tmpfs rw\r\n"
      "broken line\n"
      "39 35 x:1 / /bad rw - ext4 /dev/sda rw\n"
      "40 35 8:1 / /no-separator rw ext4 /dev/sda rw\n"
      "41 35 8:1 / /no-type rw -\n"
      "42 35 0:41 / /back\\134slash\\1 rw - nfs4 srv:/x\n"
      "\n";
  const auto e = internal::ParseMountInfo(text);
  ASSERT_EQ(e.size(), 4u);
  struct Case {
    unsigned major, minor;
    const char *root, *point, *options, *type, *source;
  };
  const Case want[] = {{98, 0, "/mnt1", "/mnt/my disk", "rw,noatime", "ext3", "/dev/root"},
                       {8, 17, "/", "/media/usb", "ro,nosuid", "vfat", "/dev/sdb1"},
                       {0, 40, "/", "/tmp", "rw", "tmpfs", "tmpfs"},
                       {0, 41, "/", "/back\\slash\\1", "rw", "nfs4", "srv:/x"}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(e[i].major, want[i].major);
    EXPECT_EQ(e[i].minor, want[i].minor);
    EXPECT_EQ(e[i].root, want[i].root);
    EXPECT_EQ(e[i].mountPoint, want[i].point);
    EXPECT_EQ(e[i].options, want[i].options);
    EXPECT_EQ(e[i].fsType, want[i].type);
    EXPECT_EQ(e[i].source, want[i].source);
  }
  EXPECT_TRUE(internal::HasOption(e[1].options, "ro"));
  // Options match only as whole comma-separated items, so "errors=ro" does not count as "ro".
  EXPECT_FALSE(internal::HasOption("rw,nosuid,errors=ro", "ro"));
}

// As expected below, proc, sysfs, cgroup2, overlay, squashfs and fuse.rclone are dropped. tmpfs
// stays only at /tmp, and the bind mount /srv/data with root /srv/data is dropped. Of the two
// mounts on /mnt/share the later cifs one wins, and the rest is sorted by mount point.
TEST(MountInfo, DrivesAreRealMountsOrderedByMountPoint) {
  const std::string text =
      "1 0 8:3 / /home rw - ext4 /dev/sda3 rw\n"
      "2 0 8:2 / / rw - ext4 /dev/sda2 rw\n"
      "3 2 0:4 / /proc rw - proc proc rw\n"
      "4 2 0:5 / /sys rw - sysfs sysfs rw\n"
      "5 2 0:6 / /dev/shm rw - tmpfs tmpfs rw\n"
      "6 2 0:7 / /run/user/1000 rw - tmpfs tmpfs rw\n"
      "7 2 8:33 / /run/media/u/STICK rw - vfat /dev/sdc1 rw\n"
      "8 2 0:8 / /tmp rw - tmpfs tmpfs rw\n"
      "9 2 0:9 / /var/lib/docker/overlay2/x/merged rw - overlay overlay rw\n"
      "10 2 7:0 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
      "11 2 8:2 /srv/data /srv/data rw - ext4 /dev/sda2 rw\n"
      "12 2 8:1 / /boot/efi rw - vfat /dev/sda1 rw\n"
      "13 2 0:10 / /mnt/share rw - ext4 /dev/sdd1 rw\n"
      "14 2 0:11 / /mnt/share rw - cifs //server/share rw\n"
      "15 2 0:12 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
      "16 2 0:13 / /mnt/fuse rw - fuse.rclone remote: rw\n"
      "17 2 0:14 / /mnt/ssh rw - fuse.sshfs u@h:/ rw\n"
      "18 2 11:0 / /media/cd ro - iso9660 /dev/sr0 ro\n";
  std::vector<std::string> got;
  for (const MountEntry& e : internal::SelectDrives(internal::ParseMountInfo(text)))
    got.push_back(e.mountPoint + " " + e.fsType);
  const std::vector<std::string> want = {"/ ext4",
                                         "/boot/efi vfat",
                                         "/home ext4",
                                         "/media/cd iso9660",
                                         "/mnt/share cifs",
                                         "/mnt/ssh fuse.sshfs",
                                         "/run/media/u/STICK vfat",
                                         "/tmp tmpfs"};
  EXPECT_EQ(got, want);

  // Letters stop at Z: C to Z are 24 drives.
  std::string many = "1 0 8:2 / / rw - ext4 /dev/sda2 rw\n";
  // The root plus 30 mounts /m100 to /m129 make 31 entries. Sorted by name, only the root and
  // /m100 to /m122 fit into the 24 letters.
  for (int i = 0; i < 30; ++i)
    many += std::to_string(i + 2) + " 1 8:" + std::to_string(i) + " / /m" +
            std::to_string(100 + i) + " rw - ext4 /dev/sdx rw\n";
  const auto drives = internal::SelectDrives(internal::ParseMountInfo(many));
  ASSERT_EQ(drives.size(), 24u);
  EXPECT_EQ(drives.front().mountPoint, "/");
  EXPECT_EQ(drives.back().mountPoint, "/m122");
}

// The folder given as the last argument to DriveTypeOf stands in for /sys. In the cases below,
// network types give 4, tmpfs gives 6, and iso9660 and udf give 5 whatever the source. A removable
// disk and its partition give 2, a fixed one 3, and a device missing from the tree (9:9) also
// gives 3.
TEST(MountInfo, DriveTypesFromTheMountAndTheRemovableFlag) {
  testing::TempDir sys;
  // A removable disk 8:16 with its partition 8:17, a fixed disk 8:0 with
  // partition 8:1, laid out as /sys shows them (dev/block/MAJ:MIN are links
  // to the device folders, a partition folder lies inside its disk's).
  for (const auto& [disk, part, removable] :
       {std::tuple{"sdb", "sdb1", "1\n"}, std::tuple{"sda", "sda1", "0\n"}}) {
    fs::create_directories(sys.file(std::string("devices/") + disk + "/" + part));
    testing::Spit(sys.file(std::string("devices/") + disk + "/removable"), removable);
  }
  fs::create_directories(sys.file("dev/block"));
  // The relative link targets resolve inside the temporary tree, the way dev/block links lead to
  // the device folders.
  fs::create_directory_symlink("../../devices/sdb", sys.file("dev/block/8:16"));
  fs::create_directory_symlink("../../devices/sdb/sdb1", sys.file("dev/block/8:17"));
  fs::create_directory_symlink("../../devices/sda/sda1", sys.file("dev/block/8:1"));
  struct Case {
    unsigned major, minor;
    const char *type, *source;
    int32_t want;
  };
  const Case cases[] = {{0, 50, "nfs", "srv:/x", 4},    {0, 51, "fuse.sshfs", "u@h:", 4},
                        {0, 52, "tmpfs", "tmpfs", 6},   {11, 0, "iso9660", "/dev/loop3", 5},
                        {11, 0, "udf", "/dev/sr0", 5},  {8, 17, "vfat", "/dev/sdb1", 2},
                        {8, 16, "vfat", "/dev/sdb", 2}, {8, 1, "ext4", "/dev/sda1", 3},
                        {9, 9, "ext4", "/dev/md9", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.source);
    MountEntry e;
    e.major = c.major;
    e.minor = c.minor;
    e.fsType = c.type;
    e.source = c.source;
    e.mountPoint = "/x";
    e.root = "/";
    EXPECT_EQ(internal::DriveTypeOf(e, sys.path().string()), c.want);
  }
}

// On this machine drives 0 and 1 are unused, and any number from 26 up is invalid with type 0. The
// mapped drives start at 2, which is "C:" with "/" first. BuildDriveList replaces the list's old
// entry and accepts null.
TEST(Drives, ThisMachinesDrivesAgreeWithEachOther) {
  EXPECT_EQ(GetDiskDriveType(26), 0);
  EXPECT_EQ(GetDiskDriveType(255), 0);
  for (uint8_t unused : {0, 1}) {
    SCOPED_TRACE(unused);
    EXPECT_EQ(GetDiskDriveType(unused), 1);
    EXPECT_EQ(DiskFreeExtended(unused), -1);
    EXPECT_TRUE(DiskIsReadOnly(unused));
    EXPECT_EQ(GetDriveRoot(unused), u"");
  }
  const auto map = GetDriveMap();
  ASSERT_FALSE(map.empty());
  EXPECT_EQ(map[0].MountPoint, u"/");
  EXPECT_EQ(GetDriveRoot(2), u"/");
  TStringList list;
  list.Add(u"old");
  BuildDriveList(&list);
  BuildDriveList(nullptr);
  ASSERT_EQ(list.Count(), static_cast<int32_t>(map.size()));
  for (size_t i = 0; i < map.size(); ++i) {
    SCOPED_TRACE(ToUtf8(map[i].MountPoint));
    EXPECT_EQ(map[i].Drive, 2 + i);
    EXPECT_EQ(list.Strings(static_cast<int32_t>(i)), map[i].Letter);
    EXPECT_EQ(map[i].Letter, String(1, static_cast<Char>(u'C' + i)) + u":");
    EXPECT_EQ(GetDiskDriveType(map[i].Drive), map[i].DriveType);
    EXPECT_GE(map[i].DriveType, 2);
    EXPECT_LE(map[i].DriveType, 6);
  }
  // For example, with 8 mounts drive 10 is the first free number, and the check applies only while
  // it stays at or below 25.
  const uint8_t after = static_cast<uint8_t>(2 + map.size());
  if (after <= 25) {
    EXPECT_EQ(GetDiskDriveType(after), 1);
  }
  EXPECT_GE(DiskFreeExtended(2), 0);
  // The probe never stays behind.
  const bool ro = DiskIsReadOnly(2);
  EXPECT_FALSE(fs::exists("/$%$LO%$.$$$"));
  // The expectation is checked only for a read-only root mount, because a writable mount may still
  // report read-only.
  if (map[0].ReadOnlyMount) {
    EXPECT_TRUE(ro);
  }
}

}  // namespace
}  // namespace kvo
