// kvo tail: the last lines of a text file, as ReadLastNLinesOfTextFile
// reads them.
//
// Decisions:
// - Lines end at LF, CR LF or a lone CR (the text-file reader's rule); each
//   is printed as UTF-8 followed by LF. A file with fewer than N lines
//   gives all its lines: the empty entries the function puts before them
//   are not printed.
// - -n 0 prints no line; with --json the line count is still given, so
//   `kvo tail -n 0 --json` counts lines.
// - The function reads its file by name and rewinds it, so standard input
//   is read through FileByName (io.h): a regular file redirected to it is
//   read in place; a pipe is first copied, as it arrives, into a file in
//   memory, which then holds the whole input.
#include <iostream>
#include <memory>
#include <string>

#include "filesys/textfiles.h"
#include "tools/kvo/command.h"
#include "tools/kvo/io.h"

namespace kvo::tool {
namespace {

const char kName[] = "tail";
constexpr long long kMaxLines = 1000000;

struct Options {
  std::string file = "-";
  long long n = 10;
  bool json = false;
};

int Run(const Options& o) {
  Input in(o.file);
  FileByName byName(in);
  int32_t total = 0;
  const TStrArray last =
      ReadLastNLinesOfTextFile(FromUtf8(byName.path()), static_cast<int32_t>(o.n), total);
  // The entries before `first` are the padding of a file shorter than N.
  const size_t first = last.size() > static_cast<size_t>(total) ? last.size() - total : 0;
  auto& os = std::cout;
  if (o.json) {
    os << "{\"lines\":" << total << ",\"last\":[";
    for (size_t i = first; i < last.size(); ++i)
      os << (i > first ? "," : "") << JsonString(ToUtf8(last[i]));
    os << "]}\n";
  } else {
    for (size_t i = first; i < last.size(); ++i) os << ToUtf8(last[i]) << '\n';
  }
  return kExitOk;
}

Action Define(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.add_option("FILE", o->file, "the file to read; - or none for standard input")
      ->type_name("FILE");
  AddRanged(app, "-n,--lines", o->n, 0, kMaxLines, "how many lines to print (default 10)");
  app.add_flag("--json", o->json,
               "print {\"lines\": the file's line count, \"last\": [the lines]}");
  return [o] { return Run(*o); };
}

const Registration kTailCommand{Command{
    kName,
    {"print the last lines of a text file",
     "Prints the last N lines of FILE (10 unless -n says otherwise), oldest first, each "
     "followed by LF. A line ends at LF, at CR LF or at a lone CR; the text is read as "
     "UTF-8 (a byte that is not UTF-8 counts as the Latin-1 character of its code) and "
     "printed as UTF-8. A file with fewer than N lines prints all its lines; -n 0 prints "
     "none.\n\n"
     "--json prints one object: \"lines\", the number of lines of the file, and \"last\", the "
     "lines printed, as an array of strings.\n\n"
     "Standard input (FILE - or none) is read whole before the last lines are taken: a pipe "
     "is held in memory meanwhile.",
     "0 on success; 1 when FILE cannot be read or standard output cannot be written; 2 on a "
     "usage error (N outside 0 .. 1000000).",
     {{"kvo tail -n 3 server.log", "Prints the last three lines of server.log."},
      {"kvo tail -n 0 --json notes.txt", "Prints {\"lines\":N,\"last\":[]}: counts the lines."}}},
    Define}};

}  // namespace
}  // namespace kvo::tool
