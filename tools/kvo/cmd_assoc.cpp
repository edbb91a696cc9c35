// kvo assoc: the program the desktop opens files of an extension with.
#include <iostream>
#include <memory>
#include <string>

#include "filesys/progassoc.h"
#include "tools/kvo/command.h"
#include "tools/kvo/io.h"

namespace kvo::tool {
namespace {

// Looks up the desktop association of one file extension with GetProgAssocInfo and prints what was
// found, either as up to three labelled text lines or as one JSON object that holds every field,
// empty ones included. The exit status rests only on whether a command line (Exec) was found; the
// other fields are printed either way. Define registers the options on the parser, and the action
// it returns keeps Options alive through a shared pointer, so Run reads the values the parser
// stored there.
const std::string kName = "assoc";

struct Options {
  bool json = false;
  std::string ext;
};

int Run(const Options& o) {
  const TProgAssocInfo a = GetProgAssocInfo(FromUtf8(o.ext));
  if (o.json) {
    std::cout << "{\"extension\":" << JsonString(o.ext)
              << ",\"mimeType\":" << JsonString(ToUtf8(a.MimeType))
              << ",\"desktopId\":" << JsonString(ToUtf8(a.DesktopId))
              << ",\"desktopFile\":" << JsonString(ToUtf8(a.DesktopFile))
              << ",\"name\":" << JsonString(ToUtf8(a.AppName))
              << ",\"command\":" << JsonString(ToUtf8(a.Exec)) << "}\n";
  } else {
    if (!a.MimeType.empty()) std::cout << "type: " << ToUtf8(a.MimeType) << '\n';
    if (!a.DesktopId.empty()) {
      // This line appears only when DesktopId is set; without an AppName the name and its trailing
      // blank are dropped, giving "application: (FILE.desktop)".
      std::cout << "application: " << (a.AppName.empty() ? "" : ToUtf8(a.AppName) + " ") << '('
                << ToUtf8(a.DesktopFile) << ")\n";
    }
    if (!a.Exec.empty()) std::cout << "command: " << ToUtf8(a.Exec) << '\n';
  }
  // The status is 1 whenever Exec is empty, even after type and application lines were printed. An
  // empty MimeType means the extension itself was unknown; otherwise the type was found but has no
  // application.
  if (a.Exec.empty()) {
    return Fail(kName, a.MimeType.empty()
                           ? "no file type is known for the extension \"" + o.ext + "\""
                           : "no application is set for " + ToUtf8(a.MimeType));
  }
  return kExitOk;
}

Action Define(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.add_flag("--json", o->json, "write the result as a JSON object");
  app.add_option("EXT", o->ext, "the file extension, without its dot (txt, png)")
      ->required()
      ->type_name("EXT");
  // The lambda holds its own copy of the shared pointer, so Options outlives Define and is read
  // only when the action runs.
  return [o] { return Run(*o); };
}

const Registration kAssoc{Command{
    kName,
    {"show the program that opens files of an extension",
     "Finds the MIME type of files named *.EXT in the shared-mime-info glob files "
     "(mime/globs2 or mime/globs under $XDG_DATA_HOME and $XDG_DATA_DIRS), its default "
     "application in the mimeapps.list files (under $XDG_CONFIG_HOME, $XDG_CONFIG_DIRS and "
     "the applications folders of the data folders; the desktop's own "
     "$XDG_CURRENT_DESKTOP-mimeapps.list first; default applications before added "
     "associations) and that application's .desktop file, and prints up to three lines: "
     "\"type: \" and the MIME type, \"application: \" with the application's name and its "
     ".desktop file in parentheses, and \"command: \" with its Exec command line as "
     "written, field codes such as %f and %U included. The extension compares without "
     "regard to letter case; one leading dot is ignored.\n\n"
     "With --json, one object with the keys extension, mimeType, desktopId, desktopFile, "
     "name and command; what was not found is an empty string.",
     "0 when a command line was found, 1 when none was (no known type or no application for "
     "it; what was found is still printed), 2 on a usage error.",
     {{"kvo assoc pdf", "Shows the type of .pdf files and the program that opens them."},
      {"kvo assoc --json png", "The same as JSON."}}},
    Define}};

}  // namespace
}  // namespace kvo::tool
