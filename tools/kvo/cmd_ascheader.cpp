// kvo ascheader: reads the four header lines of an ASC data file with
// ReadHeaderOfASC and shows what they hold.
//
// Decisions:
// - The file form of the reader is used (the text-file reader: UTF-8, any
//   line end); standard input is read through FileByName (io.h).
// - A header that breaks a rule is a failure: the message names the rule
//   and the code ("kvo ascheader: FILE: line 2 does not hold a whole number
//   greater than 0 (code -1)") and the exit status is 1. Standard output
//   then shows nothing, or with --json an object with "result" and
//   "error" only, since the other fields were not (all) read.
// - The comment is shown quoted, control characters as \xNN, so that a
//   header cannot drive the terminal.
#include <iostream>
#include <memory>
#include <string>

#include "filesys/textfiles.h"
#include "tools/kvo/command.h"
#include "tools/kvo/io.h"

namespace kvo::tool {
namespace {

const char kName[] = "ascheader";

struct CodeText {
  int32_t code;
  const char* text;
};

constexpr CodeText kCodeTexts[] = {
    {ascBadFirstCount, "line 2 does not hold a whole number greater than 0"},
    {ascBadSecondCount, "line 3 does not hold a whole number greater than 0"},
    {ascBadFlag, "one of the first three flags of line 4 is neither TRUE nor FALSE"},
    {ascLFInComment, "the comment line holds a line feed"},
};

std::string TextOf(int32_t code) {
  for (const CodeText& c : kCodeTexts)
    if (c.code == code) return c.text;
  return "unknown result";
}

const char* Bool(bool b) { return b ? "true" : "false"; }

struct Options {
  std::string file = "-";
  bool json = false;
};

int Run(const Options& o) {
  Input in(o.file);
  FileByName byName(in);
  String comment;
  int32_t first = 0, second = 0;
  bool flags[4] = {false, false, false, false};
  const int32_t code = ReadHeaderOfASC(FromUtf8(byName.path()), comment, first, second, flags[0],
                                       flags[1], flags[2], flags[3]);
  auto& os = std::cout;
  if (code != ascOk) {
    const std::string what = TextOf(code);
    if (o.json) os << "{\"result\":" << code << ",\"error\":" << JsonString(what) << "}\n";
    return Fail(kName, o.file + ": " + what + " (code " + std::to_string(code) + ")");
  }
  if (o.json) {
    os << "{\"result\":0,\"comment\":" << JsonString(ToUtf8(comment)) << ",\"firstCount\":" << first
       << ",\"secondCount\":" << second << ",\"flags\":[" << Bool(flags[0]) << "," << Bool(flags[1])
       << "," << Bool(flags[2]) << "," << Bool(flags[3]) << "]}\n";
  } else {
    os << "comment:      " << Show(comment) << "\n"
       << "first count:  " << first << "\n"
       << "second count: " << second << "\n"
       << "flags:        " << Bool(flags[0]) << " " << Bool(flags[1]) << " " << Bool(flags[2])
       << " " << Bool(flags[3]) << "\n";
  }
  return kExitOk;
}

Action Define(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.add_option("FILE", o->file, "the ASC file to read; - or none for standard input")
      ->type_name("FILE");
  app.add_flag("--json", o->json, "print the header as one JSON object");
  return [o] { return Run(*o); };
}

const Registration kAscHeaderCommand{Command{
    kName,
    {"read the header of an ASC data file",
     "Reads the first four lines of an ASC data file and prints them: line 1 is a comment "
     "(any text), lines 2 and 3 each begin with a whole number greater than 0 (the first "
     "and the second count; the rest of the line is ignored), line 4 holds four flags, the "
     "words TRUE or FALSE in any letter case separated by blanks or TABs, of which the first "
     "three are required and the fourth is true only when TRUE stands there. What follows "
     "the header is not read. Lines may end with LF, CR LF or CR.\n\n"
     "The text output has one line per field; --json prints {\"result\":0, \"comment\", "
     "\"firstCount\", \"secondCount\", \"flags\": [four Booleans]}.\n\n"
     "A header that breaks a rule is reported with the rule and its code: -1 line 2, -2 "
     "line 3, -3 the flags; with --json the object then holds only \"result\" (the code) "
     "and \"error\".",
     "0 when the header was read; 1 when it breaks a rule (the message names it) or FILE "
     "cannot be read or standard output cannot be written; 2 on a usage error.",
     {{"kvo ascheader scan.asc", "Prints the comment, both counts and the four flags."},
      {"kvo ascheader --json scan.asc", "Prints the header as JSON."}}},
    Define}};

}  // namespace
}  // namespace kvo::tool
