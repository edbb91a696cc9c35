// kvo drives: the drive letters and the mounted file systems they stand for.
#include <iostream>
#include <memory>
#include <string>

#include "filesys/drives.h"
#include "tools/kvo/command.h"
#include "tools/kvo/io.h"

namespace kvo::tool {
namespace {

const std::string kName = "drives";

// The names of the drive type codes 0 to 6.
constexpr const char* kTypeNames[] = {"unknown", "none",    "removable", "fixed",
                                      "remote",  "optical", "ram"};

// Codes 0 to 6 index kTypeNames directly. Any other code, such as -1 or 7, falls back to
// "unknown", the same name code 0 gets.
std::string TypeName(int32_t t) { return t >= 0 && t <= 6 ? kTypeNames[t] : "unknown"; }

struct Options {
  bool json = false;
};

// Free space and the read-only state are queried again for each drive inside the loop, not taken
// from the map.
int Run(const Options& o) {
  const auto drives = GetDriveMap();
  if (o.json) std::cout << '[';
  for (size_t i = 0; i < drives.size(); ++i) {
    const TDriveInfo& d = drives[i];
    // A negative result means the free space could not be found. It is written as null in JSON and
    // as "-" in text.
    const int64_t free = DiskFreeExtended(d.Drive);
    const bool ro = DiskIsReadOnly(d.Drive);
    if (o.json) {
      // The first object is preceded by "\n " and each later one by ",\n ", so there is no
      // trailing comma. Two drives give "[\n {...},\n {...}\n]\n".
      std::cout << (i ? ",\n " : "\n ") << "{\"letter\":" << JsonString(ToUtf8(d.Letter))
                << ",\"mountPoint\":" << JsonString(ToUtf8(d.MountPoint))
                << ",\"fsType\":" << JsonString(ToUtf8(d.FsType))
                << ",\"type\":" << JsonString(TypeName(d.DriveType))
                << ",\"freeBytes\":" << (free < 0 ? std::string("null") : std::to_string(free))
                << ",\"readOnly\":" << (ro ? "true" : "false") << '}';
    } else {
      // The mount point goes last because it may hold blanks, so the fields before it still split
      // cleanly on tabs.
      std::cout << ToUtf8(d.Letter) << '\t' << TypeName(d.DriveType) << '\t' << ToUtf8(d.FsType)
                << '\t' << (free < 0 ? std::string("-") : std::to_string(free)) << '\t'
                << (ro ? "ro" : "rw") << '\t' << ToUtf8(d.MountPoint) << '\n';
    }
  }
  // With no drives the output is "[]\n"; otherwise the closing bracket goes on its own line after
  // the last object.
  if (o.json) std::cout << (drives.empty() ? "]\n" : "\n]\n");
  return kExitOk;
}

Action Define(CLI::App& app) {
  // The options live in a shared_ptr because the returned action runs after Define returns. CLI11
  // writes the parsed flag into this same object, and the lambda reads it.
  auto o = std::make_shared<Options>();
  app.add_flag("--json", o->json, "write the drives as a JSON array");
  return [o] { return Run(*o); };
}

const Registration kDrives{Command{
    kName,
    {"list the drive letters and the file systems they stand for",
     "Prints one line per drive, with tab-separated fields: the letter (C: is the root file "
     "system /, D:, E:, ... the other mounted drives in the order of their mount points), the "
     "kind (removable, fixed, remote, optical, ram), the file-system type, the free bytes "
     "available to the caller (- when unknown), ro or rw, and the mount point last (it may "
     "hold blanks). A drive is a file system on a device, a network share or a memory file "
     "system, outside the system's folders /proc, /sys, /dev and /run; A: and B: are never "
     "used, and mounts beyond Z: get no letter.\n\n"
     "ro means files cannot be created there: the mount is read-only, or a probe file "
     "(removed at once) could not be made in the mount point. With --json the same as an "
     "array of objects with the keys letter, mountPoint, fsType, type, freeBytes (null when "
     "unknown) and readOnly.",
     "0 on success (also when no drive is found), 2 on a usage error.",
     {{"kvo drives", "Lists the drives."},
      {"kvo drives --json", "Lists them as JSON for a script."}}},
    Define}};

}  // namespace
}  // namespace kvo::tool
