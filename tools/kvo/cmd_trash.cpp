// kvo trash: moves files to the desktop's trash, or lists what it holds.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "filesys/trash.h"
#include "platform/os.h"
#include "tools/kvo/command.h"
#include "tools/kvo/io.h"

namespace kvo::tool {
namespace {

// Moves each FILE operand to the trash through MoveFileToTrash, or with --list prints the entries
// ListTrash returns, as text lines or as one JSON array. Define binds the flags and operands to a
// shared Options, and the action it returns passes that Options to Run. Run rejects the option
// mixes the help calls usage errors before it touches any file, then either lists or moves. When
// moving, a file that fails is reported and the loop goes on with the rest, so the exit code is 1
// if any file failed and 0 otherwise.
const std::string kName = "trash";

struct Options {
  bool list = false;
  bool json = false;
  std::vector<std::string> files;
};

// In JSON each object starts on its own line after a newline and one blank. The text form gives
// the deletion date, two blanks and the original path, in the order ListTrash returns the entries.
int List(const Options& o) {
  const std::vector<TTrashEntry> entries = ListTrash();
  if (o.json) {
    std::cout << '[';
    for (size_t i = 0; i < entries.size(); ++i) {
      const TTrashEntry& e = entries[i];
      std::cout << (i ? ",\n " : "\n ") << "{\"path\":" << JsonString(ToUtf8(e.OriginalPath))
                << ",\"deleted\":" << JsonString(ToUtf8(e.DeletionDate))
                << ",\"trash\":" << JsonString(ToUtf8(e.TrashDir))
                << ",\"name\":" << JsonString(ToUtf8(e.Name)) << '}';
    }
    // The closing bracket gets its own line only when an entry opened one: an empty trash prints
    // "[]", one entry prints "[", then " {...}", then "]".
    std::cout << (entries.empty() ? "]\n" : "\n]\n");
    return kExitOk;
  }
  for (const TTrashEntry& e : entries)
    std::cout << ToUtf8(e.DeletionDate) << "  " << ToUtf8(e.OriginalPath) << '\n';
  return kExitOk;
}

// The three usage checks come first, so a bad option mix returns 2 without moving any file.
int Run(const Options& o) {
  if (o.list) {
    if (!o.files.empty()) return UsageError(kName, "--list takes no FILE");
    return List(o);
  }
  if (o.json) return UsageError(kName, "--json goes with --list");
  if (o.files.empty()) return UsageError(kName, "no FILE given");
  int rc = kExitOk;
  for (const std::string& f : o.files) {
    // "-" is a failure (exit 1), not a usage error, and the files after it are still moved.
    if (f == "-") {
      rc = Fail(kName, "-: standard input cannot be moved to the trash");
      continue;
    }
    // The name is the operating system's bytes: FromUtf8 of a valid UTF-8
    // name gives exactly these bytes back.
    const int32_t err = MoveFileToTrash(FromUtf8(f));
    // Once set by Fail, rc stays 1, because no later step sets it back to kExitOk.
    if (err != 0) rc = Fail(kName, f + ": " + ToUtf8(SysErrorMessage(err)));
  }
  return rc;
}

Action Define(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.add_flag("-l,--list", o->list, "list the trash instead of moving files to it");
  app.add_flag("--json", o->json, "with --list, write the entries as a JSON array");
  app.add_option("FILE", o->files, "files to move to the trash")->type_name("FILE");
  return [o] { return Run(*o); };
}

const Registration kTrash{Command{
    kName,
    {"move files to the desktop's trash, or list it",
     "Moves each FILE to the trash that file managers show (the freedesktop.org Trash "
     "layout): files on the file system of the home folder go to "
     "$XDG_DATA_HOME/Trash (~/.local/share/Trash by default), files on another file system "
     "to the folder .Trash-UID (or .Trash/UID) at the top of that file system. A file is "
     "moved by renaming, never copied: where no trash can be made on its own file system, it "
     "stays where it is and the failure is reported. A name already in the trash gets the "
     "next free name (a.txt, a.2.txt, a.3.txt, ...). Folders are not moved, and - "
     "(standard input) cannot be. Nothing is printed on success; each failure is reported "
     "as \"kvo trash: FILE: reason\" and the other files are still moved.\n\n"
     "With --list, prints one line per file in the trash: its deletion date (local time, "
     "YYYY-MM-DDThh:mm:ss), two blanks and the path it came from; the home trash first, then "
     "the trash folders of the other file systems. With --json the same as an array of "
     "objects with the keys path, deleted, trash (the trash folder) and name (the file's "
     "name in its files folder).",
     "0 when every FILE was moved (or the list was written), 1 when a FILE could not be "
     "moved, 2 on a usage error (no FILE, FILE with --list, --json without --list).",
     {{"kvo trash draft.txt old.log", "Moves two files to the trash."},
      {"kvo trash --list --json", "Lists the trash as JSON."}}},
    Define}};

}  // namespace
}  // namespace kvo::tool
