// The mount table (/proc/self/mountinfo) and the rules that turn it into
// the library's drive letters. Inline and free of the rest of the library
// so that tests and fuzz targets can feed it any text.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kvo::internal {

struct MountEntry {
  unsigned major = 0, minor = 0;  // the device numbers ("st_dev" of the file system)
  std::string root;  // the folder of the file system seen at the mount point
  std::string mountPoint;
  std::string options;  // per-mount options ("rw,relatime")
  std::string fsType;
  std::string source;
};

// UnescapeMountField: "\ooo" (three octal digits) becomes that byte, as the
// kernel writes blanks, tabs, newlines and backslashes in these fields;
// anything else stays as it is.
inline std::string UnescapeMountField(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3' && s[i + 2] >= '0' &&
        s[i + 2] <= '7' && s[i + 3] >= '0' && s[i + 3] <= '7') {
      out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

// ParseMountInfo
//
// The entries of a mountinfo text in order. A line reads "id parent
// major:minor root mountpoint options [optional fields...] - type source
// superoptions"; lines with fewer fields, without the "-" separator or
// with a device field that is not two numbers are skipped.
inline std::vector<MountEntry> ParseMountInfo(std::string_view text) {
  std::vector<MountEntry> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    std::vector<std::string_view> f;
    size_t p = 0;
    while (p < line.size()) {
      while (p < line.size() && line[p] == ' ') ++p;
      const size_t q = std::min(line.find(' ', p), line.size());
      if (q > p) f.push_back(line.substr(p, q - p));
      p = q;
    }
    size_t sep = 6;
    while (sep < f.size() && f[sep] != "-") ++sep;
    if (sep + 1 >= f.size()) continue;  // no "-" or no type after it
    MountEntry e;
    const std::string_view dev = f[2];
    const size_t colon = dev.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == dev.size()) continue;
    bool ok = true;
    auto number = [&ok](std::string_view s) {
      unsigned v = 0;
      for (const char c : s) {
        if (c < '0' || c > '9' || v > 100000000u) {
          ok = false;
          return 0u;
        }
        v = v * 10 + static_cast<unsigned>(c - '0');
      }
      return v;
    };
    e.major = number(dev.substr(0, colon));
    e.minor = number(dev.substr(colon + 1));
    if (!ok) continue;
    e.root = UnescapeMountField(f[3]);
    e.mountPoint = UnescapeMountField(f[4]);
    e.options = std::string(f[5]);
    e.fsType = UnescapeMountField(f[sep + 1]);
    e.source = sep + 2 < f.size() ? UnescapeMountField(f[sep + 2]) : std::string();
    out.push_back(std::move(e));
  }
  return out;
}

// HasOption: whether a comma-separated option list holds `opt` exactly.
inline bool HasOption(std::string_view options, std::string_view opt) {
  size_t p = 0;
  while (p <= options.size()) {
    size_t q = options.find(',', p);
    if (q == std::string_view::npos) q = options.size();
    if (options.substr(p, q - p) == opt) return true;
    p = q + 1;
  }
  return false;
}

// File-system types of network shares.
inline constexpr std::array<std::string_view, 14> kRemoteFsTypes = {
    "nfs", "nfs4", "cifs", "smb3",           "smbfs",     "sshfs", "fuse.sshfs",
    "9p",  "ceph", "afs",  "fuse.glusterfs", "glusterfs", "davfs", "fuse.davfs2"};

// File-system types that live in memory.
inline constexpr std::array<std::string_view, 2> kRamFsTypes = {"tmpfs", "ramfs"};

// Types that never make a drive although their source may look like a
// device: the system's own views (proc, sysfs, cgroups, ...), the layers
// of container images (overlay) and compressed read-only images of
// installed software (squashfs, mounted by the dozen for packages).
inline constexpr std::array<std::string_view, 24> kPseudoFsTypes = {
    "proc",     "sysfs",    "cgroup",   "cgroup2",    "devpts",      "devtmpfs",
    "mqueue",   "debugfs",  "tracefs",  "securityfs", "pstore",      "bpf",
    "autofs",   "configfs", "fusectl",  "hugetlbfs",  "binfmt_misc", "overlay",
    "squashfs", "nsfs",     "efivarfs", "rpc_pipefs", "selinuxfs",   "fuse.gvfsd-fuse"};

template <size_t N>
bool InList(const std::array<std::string_view, N>& list, std::string_view s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

inline bool IsBelow(std::string_view path, std::string_view folder) {
  return path == folder || (path.size() > folder.size() &&
                            path.substr(0, folder.size()) == folder && path[folder.size()] == '/');
}

// IsDriveMount
//
// Whether a mount is a drive of its own. The root "/" always is. Others
// must show the root of their file system (a bind mount of a folder or a
// file shows a part of a drive already listed), must not lie in the
// system's own folders /proc, /sys, /dev and /run (except /run/media, where
// removable media are mounted), must not be of a pseudo type, and must be
// a network share, a memory file system or a file system on a device
// (source beginning with "/dev/").
inline bool IsDriveMount(const MountEntry& e) {
  if (e.mountPoint == "/") return true;
  if (e.mountPoint.empty() || e.mountPoint.front() != '/' || e.root != "/") return false;
  for (const std::string_view sys : {"/proc", "/sys", "/dev", "/run"})
    if (IsBelow(e.mountPoint, sys) && !IsBelow(e.mountPoint, "/run/media")) return false;
  if (InList(kPseudoFsTypes, e.fsType)) return false;
  return InList(kRemoteFsTypes, e.fsType) || InList(kRamFsTypes, e.fsType) ||
         e.source.compare(0, 5, "/dev/") == 0;
}

// Drive numbers: 0 is A. A and B are never used; C is the root "/".
inline constexpr int kFirstDrive = 2;
inline constexpr int kLastDrive = 25;

// SelectDrives
//
// The drives of a mount table, C first: of the entries for one mount point
// the last counts (a later mount hides an earlier one at the same place);
// the drive mounts (IsDriveMount) are ordered by mount point, compared
// byte by byte, so "/" comes first and gets C, and the list stops after Z.
// A table without "/" still starts at C with its first mount point.
inline std::vector<MountEntry> SelectDrives(const std::vector<MountEntry>& all) {
  std::map<std::string, const MountEntry*> byPoint;
  for (const MountEntry& e : all) byPoint[e.mountPoint] = &e;
  std::vector<MountEntry> out;
  for (const auto& [point, e] : byPoint) {
    if (!IsDriveMount(*e)) continue;
    if (static_cast<int>(out.size()) > kLastDrive - kFirstDrive) break;
    out.push_back(*e);
  }
  return out;
}

}  // namespace kvo::internal
