// kvo lines: counts the lines of a file, or prints them as the stream line
// reader splits them in one of its line-end modes.
//
// Decisions:
// - The count is the number of LF bytes (CountLinesInStream): a last line
//   without a line end is not counted, whatever --eol says. --eol and -n
//   only apply to --print, and are usage errors without it.
// - --print reads the lines with ReadLnStream in the chosen mode until the
//   stream ends; the piece after the last line end is a line when it is not
//   empty, so a file ending with its line end has no empty last line.
//   Each line is written as its bytes followed by LF; -n puts its number
//   (from 1) and a TAB before it.
// - JSON strings hold a line's bytes as UTF-8 when they are valid UTF-8,
//   otherwise each byte as the character with its code, so that every
//   output is valid JSON.
// - The input is read as it arrives (InputStream, io.h), so standard input
//   is counted or printed in memory bounded by one block and the longest
//   line.
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "platform/streams.h"
#include "streams/streamio.h"
#include "tools/kvo/command.h"
#include "tools/kvo/io.h"
#include "tools/kvo/streams_text.h"

namespace kvo::tool {
namespace {

const char kName[] = "lines";

std::string JsonLine(const std::string& bytes) { return JsonString(ToUtf8(TextOfBytes(bytes))); }

struct Options {
  std::string file = "-";
  long long eol = eolLF;
  bool print = false, number = false, json = false;
};

int Run(const Options& o) {
  Input in(o.file);
  InputStream s(in);
  auto& os = std::cout;
  if (!o.print) {
    const int32_t n = CountLinesInStream(&s);
    if (o.json) os << "{\"lines\":" << n << "}\n";
    else os << n << "\n";
    return kExitOk;
  }
  if (o.json) os << "[";
  int64_t count = 0;
  String line;
  for (bool eos = false; !eos;) {
    ReadLnStream(&s, line, eos, static_cast<int32_t>(o.eol));
    if (eos && line.empty()) break;
    const std::string bytes = ToLatin1(line);
    ++count;
    if (o.json) {
      os << (count > 1 ? "," : "") << JsonLine(bytes);
    } else {
      if (o.number) os << count << '\t';
      os << bytes << '\n';
    }
  }
  if (o.json) os << "]\n";
  return kExitOk;
}

Action Define(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.add_option("FILE", o->file, "the file to read; - or none for standard input")
      ->type_name("FILE");
  auto* print = app.add_flag("--print", o->print, "print the lines instead of counting them");
  AddRanged(app, "--eol", o->eol, 0, 4,
            "with --print, what ends a line: 0 LF, 1 CR, 2 CR or LF, 3 LF then CR, 4 CR then "
            "LF (default 0)",
            "MODE")
      ->needs(print);
  auto* number = app.add_flag("-n,--number", o->number, "with --print, number the lines");
  number->needs(print);
  app.add_flag("--json", o->json,
               "print {\"lines\": N}, or with --print the lines as one JSON array of strings")
      ->excludes(number);
  return [o] { return Run(*o); };
}

const Registration kLinesCommand{Command{
    kName,
    {"count the lines of a file, or print them split in a chosen line-end mode",
     "Without --print, prints the number of LF bytes in FILE: the lines that end with a "
     "line end (a last line without one is not counted). --json prints {\"lines\":N}.\n\n"
     "--print prints the lines as the stream line reader reads them, each followed by LF "
     "(-n puts the line number and a TAB before it). --eol MODE chooses what ends a line:\n"
     "0: LF. 1: CR. 2: CR or LF. 3: CR after LF. 4: LF after CR.\n"
     "A line ended by its mode loses that last CR or LF and, when it is not empty then, one "
     "more CR or LF before it; every other byte, control bytes included, is part of the "
     "line. The text after the last "
     "line end is a line when it is not empty. With --json the lines are one JSON array of "
     "strings: a line that is valid UTF-8 as it is, any other with each byte as the "
     "character of its code.",
     "0 on success; 1 when FILE cannot be read or standard output cannot be written; 2 on a "
     "usage error (a mode outside 0 .. 4, --eol or -n without --print).",
     {{"kvo lines notes.txt", "Prints how many lines notes.txt has."},
      {"kvo lines --print --eol 4 -n dos.txt",
       "Prints the lines of a file with CR LF line ends, numbered."}}},
    Define}};

}  // namespace
}  // namespace kvo::tool
