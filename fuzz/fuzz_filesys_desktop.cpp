// Fuzz target for the readers of the desktop's text formats
// (filesys/internal/desktop_keyfile.h, desktop_mountinfo.h): key files
// (.desktop, mimeapps.list, .trashinfo), glob files and the mount table.
//
// Input: byte 0 chooses the reader, the rest is its text.
//
// Checked: no reader crashes, hangs or reads out of bounds; every group
// entry has a non-empty key without a line end; percent encoding of any
// bytes decodes back to them and uses only safe characters; glob entries
// have weights 0 to 100, a type and a pattern; the drives chosen from a
// mount table are at most 24, in strictly rising mount-point order, each
// a drive mount.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "filesys/internal/desktop_keyfile.h"
#include "filesys/internal/desktop_mountinfo.h"
#include "fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  using namespace kvo::internal;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 4) {
    case 0: {
      for (const KeyFileGroup& g : ParseKeyFile(text)) {
        for (const auto& [k, v] : g.entries) {
          Check(!k.empty() && k.find('\n') == std::string::npos);
          Check(v.find('\n') == std::string::npos);
          Check(UnescapeValue(v).size() <= v.size());
          for (const std::string& item : SplitList(v)) Check(!item.empty());
        }
      }
      TrashInfo info;
      if (ParseTrashInfo(text, info)) Check(!info.path.empty());
      break;
    }
    case 1: {
      const std::string enc = PercentEncodePath(text);
      Check(PercentDecode(enc) == text);
      for (const char c : enc) Check(c > ' ' && c < 127 && c != '=' && c != '#');
      (void)PercentDecode(text);
      break;
    }
    case 2: {
      for (const bool weighted : {true, false}) {
        for (const GlobEntry& g : ParseGlobs(text, weighted)) {
          Check(g.weight >= 0 && g.weight <= 100);
          Check(!g.mimeType.empty() && !g.pattern.empty());
          (void)GlobMatchesExtension(g, "txt");
          (void)GlobMatchesExtension(g, std::string_view(g.pattern).substr(g.pattern.size() / 2));
        }
      }
      break;
    }
    case 3: {
      const auto all = ParseMountInfo(text);
      const auto drives = SelectDrives(all);
      Check(drives.size() <= static_cast<size_t>(kLastDrive - kFirstDrive + 1));
      for (size_t i = 0; i < drives.size(); ++i) {
        Check(IsDriveMount(drives[i]));
        if (i > 0) Check(drives[i - 1].mountPoint < drives[i].mountPoint);
        (void)HasOption(drives[i].options, "ro");
      }
      break;
    }
  }
  return 0;
}
