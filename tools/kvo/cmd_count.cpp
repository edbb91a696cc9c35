// kvo count: counting (and listing) the files that match a mask, through
// the library's CountFiles and ScanFilesToStrList.
#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "filesys/filescan.h"
#include "platform/os.h"
#include "platform/stringlist.h"
#include "tools/kvo/command.h"
#include "tools/kvo/io.h"

namespace kvo::tool {
namespace {

// Holds the parsed MASK operand and the three flags that choose recursion and the output form.
struct Options {
  std::string mask;
  bool recursive = false;
  bool list = false;
  bool json = false;
};

int Run(const Options& o) {
  // A mask naming an existing folder becomes that folder followed by "*", so every file in it
  // matches.
  String mask = FromUtf8(o.mask);
  // A folder's name stands for every file in it.
  if (DirectoryExists(mask)) mask = IncludeTrailingPathDelimiter(mask) + u"*";
  // The folder part is checked only when there is one; a bare pattern such as "*.txt" skips the
  // check.
  const String folder = ExtractFilePath(mask);
  if (!folder.empty() && !DirectoryExists(folder)) {
    // The errno text distinguishes a missing folder part from one that exists but is not a folder.
    return Fail("count", ToUtf8(folder) + ": " +
                             std::strerror(FileGetAttr(folder) == -1 ? ENOENT : ENOTDIR));
  }
  TStringList names;
  int32_t count = 0;
  // With --list the names are collected and counted. Otherwise CountFiles counts without keeping
  // any names.
  if (o.list) {
    ScanFilesToStrList(mask, o.recursive, &names, nullptr);
    count = names.Count();
  } else {
    count = CountFiles(mask, o.recursive, nullptr);
  }
  if (o.json) {
    // The mask echoed in the JSON is the expanded one, so a folder operand shows up ending in "*".
    std::cout << "{\"mask\":" << JsonString(ToUtf8(mask)) << ",\"count\":" << count;
    if (o.list) {
      std::cout << ",\"files\":[";
      for (int32_t i = 0; i < names.Count(); ++i)
        std::cout << (i ? "," : "") << JsonString(ToUtf8(names.Strings(i)));
      std::cout << ']';
    }
    std::cout << "}\n";
  } else if (o.list) {
    for (int32_t i = 0; i < names.Count(); ++i) std::cout << ToUtf8(names.Strings(i)) << '\n';
  } else {
    // Without --list or --json only the number is printed, 0 when nothing matches.
    std::cout << count << '\n';
  }
  return kExitOk;
}

Doc CountDoc() {
  Doc d;
  d.summary = "count or list the files that match a mask";
  d.description =
      "Counts the files (every entry that is not a folder, hidden ones included) matching MASK: "
      "a folder part, used exactly as given, and a name pattern whose letters match without "
      "regard to case, with * for any run, ? for one character and *.* for every name. A MASK "
      "naming a folder means every file in it. With -r the subfolders are searched too (hidden "
      "folders and links to folders are not entered).\n\n"
      "Prints the count; with --list the names instead, one per line, each folder's files in "
      "name order before its subfolders; with --json one object "
      "{\"mask\":...,\"count\":N} (with --list also \"files\":[...]).";
  d.exitStatus =
      "0 counted (also when nothing matches), 1 the folder part of MASK is not a folder, 2 on a "
      "usage error.";
  d.examples = {{"kvo count -r 'src/*.cpp'", "Counts the C++ files below src."},
                {"kvo count --list --json '*.txt'", "Lists the text files here as JSON."}};
  return d;
}

// Registers count with its help; the definer binds MASK and the flags to a fresh Options that the
// returned action runs on.
const Registration kCount{
    Command{"count", CountDoc(), [](CLI::App& app) -> Action {
              auto o = std::make_shared<Options>();
              app.add_option("MASK", o->mask, "folder part and name pattern, e.g. 'src/*.txt'")
                  ->required()
                  ->type_name("MASK");
              app.add_flag("-r,--recursive", o->recursive, "search the subfolders too");
              app.add_flag("--list", o->list, "list the names, not the count");
              app.add_flag("--json", o->json, "write one JSON object");
              return [o] { return Run(*o); };
            }}};

}  // namespace
}  // namespace kvo::tool
