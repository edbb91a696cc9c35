// kvo table: loads a CSV file or the XML table file into a TStringArray,
// sorts it, finds a cell and writes the table as CSV or XML; and the demo
// section of the pooled string table.
//
// Decisions:
// - A cell holds at most 255 characters U+0000 .. U+00FF. A text that does
//   not fit (a character above U+00FF, or more than 255 characters) is
//   refused with the row and column of the cell and exit status 1; nothing
//   is written. Only --lossy stores it the way the table does ("?" for the
//   character, two for one above U+FFFF, and the first 255 characters),
//   with a warning that counts the changed cells. The XML reader of the
//   table changes such texts silently, so the XML input is checked against
//   the same rule before it is accepted.
// - --sort COL[,COL2] became --sort COL and --then COL2, so that each
//   column number is one ranged option.
// - CSV is read as it arrives, in memory bounded by the table and the
//   longest record; the table grows by doubling, so loading stays linear.
// - Every output, standard output included, goes through WithOutput: a
//   file named by -o is replaced only when the table was written whole.
// - --find --json prints one object: {"found":true,"column":C,"row":R,
//   "text":"..."} or {"found":false}; not found is exit status 1 either way.
// The CSV reader and writer are in table_csv.h, the XML check in
// table_xml.h.
#include <algorithm>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "dstruct/stringarray.h"
#include "platform/ascii.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "platform/textfile.h"
#include "tools/kvo/command.h"
#include "tools/kvo/io.h"
#include "tools/kvo/table_csv.h"
#include "tools/kvo/table_xml.h"

namespace kvo::tool {
namespace {

const char kName[] = "table";

// A table of more cells than this shows a progress bar while it is sorted
// and written, as an input above kProgressFrom bytes does (the same for a
// table read from a pipe).
constexpr int64_t kProgressCells = 2ll << 20;

bool EndsWithXml(const std::string& name) {
  if (name.size() < 4) return false;
  return AsciiEqualIgnoreCase(FromUtf8(name.substr(name.size() - 4)), u".xml");
}

// ---- Writing ------------------------------------------------------------------------

void WriteXml(std::ostream& os, const TStringArray& t, const std::string& name,
              const std::string& id) {
  OstreamStream s(os);
  TTextFile f(FromUtf8(name.empty() ? "-" : name));
  f.RewriteStream(&s);
  t.WriteToOpenXMLFile(f, true, FromUtf8(id));
  f.Close();
}

// ---- The command --------------------------------------------------------------------

struct Options {
  std::string file = "-";
  bool xml = false, csv = false;
  std::string sepText = ",";
  bool col0 = false;
  std::string id;
  long long sort = -1, then = 0;
  bool desc = false;
  std::string find;
  bool exact = false, matchCase = false, json = false;
  std::string out;
  bool toXml = false;
  bool lossy = false;
  // Set after parsing.
  CLI::Option* findOpt = nullptr;
  CLI::Option* sortOpt = nullptr;
  CLI::Option* outOpt = nullptr;
};

char SeparatorOf(const std::string& s) { return s == "tab" || s == "\\t" ? '\t' : s[0]; }

int Run(const Options& o) {
  const bool find = o.findOpt->count() > 0;
  const bool outGiven = o.outOpt->count() > 0;
  const bool toStdout = o.out == "-" || (!outGiven && (o.toXml || !find));
  if (o.json && toStdout)
    return UsageError(kName,
                      "--json prints the result of --find alone: write the table with -o FILE");
  const char sep = SeparatorOf(o.sepText);

  TStringArray t;
  int64_t altered = 0, inputSize = -1;
  {
    Input in(o.file);
    inputSize = in.size();
    const bool xml = o.xml || (!o.csv && EndsWithXml(o.file));
    try {
      altered = xml ? LoadXml(in, o.id, o.lossy, t) : LoadCsv(in, sep, o.col0, o.lossy, t);
    } catch (const TableError& e) {
      return Fail(kName, e.what());
    }
    if (altered > 0)
      std::cerr << "kvo table: warning: " << altered << (altered == 1 ? " cell was" : " cells were")
                << " changed to fit (at most 255 characters U+0000 .. U+00FF)\n";
  }
  const bool big = inputSize > kProgressFrom ||
                   static_cast<int64_t>(t.NrOfRows()) * (t.NrOfColumns() + 1) > kProgressCells;

  if (o.sortOpt->count() > 0) {
    if (o.sort > t.NrOfColumns() || o.then > t.NrOfColumns())
      return Fail(kName, "sort column " + std::to_string(std::max(o.sort, o.then)) +
                             " is outside the table (columns 0 .. " +
                             std::to_string(t.NrOfColumns()) + ")");
    std::optional<Progress> progress;
    if (big) {
      progress.emplace("sorting", 100);
      t.SetOnPercentDone([&](TObject*, int32_t pct) { progress->Update(pct); });
    }
    t.Sort(static_cast<int32_t>(o.sort), static_cast<int32_t>(o.then), !o.desc);
    t.SetOnPercentDone(nullptr);
  }

  int rc = kExitOk;
  if (find) {
    const String text = FromUtf8(o.find);
    int32_t col = 0, row = 0;
    const bool hit = o.exact ? t.FindCellExact(text, o.matchCase, -1, -1, -1, -1, col, row)
                             : t.FindCell(text, o.matchCase, -1, -1, -1, -1, col, row);
    if (hit) {
      const std::string cell = ToUtf8(t.GetUnicodeString(col, row));
      if (o.json) {
        std::cout << "{\"found\":true,\"column\":" << col << ",\"row\":" << row
                  << ",\"text\":" << JsonString(cell) << "}\n";
      } else {
        std::cout << "column " << col << ", row " << row << ": " << cell << "\n";
      }
    } else {
      if (o.json) std::cout << "{\"found\":false}\n";
      rc = Fail(kName, Show(text) + " not found");
    }
    if (!outGiven && !o.toXml) return rc;
  }

  const bool withCol0 = o.col0 || ColumnHoldsText(t, 0);
  const bool asXml = o.toXml || (!toStdout && EndsWithXml(o.out));
  WithOutput(toStdout ? std::string() : o.out, [&](std::ostream& os) {
    if (asXml) {
      WriteXml(os, t, o.out, o.id);
      return;
    }
    std::optional<Progress> progress;
    if (big) progress.emplace(toStdout ? std::string("writing") : o.out, t.NrOfRows());
    WriteCsv(os, t, sep, withCol0, progress ? &*progress : nullptr);
  });
  return rc;
}

Action Define(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.add_option("FILE", o->file, "the table to read; - or none for standard input")
      ->type_name("FILE");
  auto* xml = app.add_flag("--xml", o->xml, "read FILE as the XML table file whatever its name");
  app.add_flag("--csv", o->csv, "read FILE as CSV whatever its name")->excludes(xml);
  app.add_option("--sep", o->sepText,
                 "the CSV field separator: one ASCII character other than '\"' and line ends, "
                 "or 'tab' (default ',')")
      ->type_name("C")
      ->check(CLI::Validator(
          [](std::string& s) -> std::string {
            if (s == "tab" || s == "\\t") return {};
            const auto c = s.size() == 1 ? static_cast<unsigned char>(s[0]) : 0u;
            if (c == 0 || c >= 0x80 || c == '"' || c == '\r' || c == '\n')
              return "'" + s + "' is not one ASCII character other than '\"' and line ends";
            return {};
          },
          "", "separator"));
  app.add_flag("--col0", o->col0,
               "the first CSV field of a line goes to column 0 (else to column 1)");
  app.add_option("--id", o->id,
                 "the dataid of the XML table to read (default: the first) and to write "
                 "(default: none)")
      ->type_name("ID");
  o->sortOpt = AddRanged(app, "--sort", o->sort, 0, kMaxColumn,
                         "sort the rows by column COL (0 is the extra column)", "COL");
  AddRanged(app, "--then", o->then, 1, kMaxColumn,
            "rows whose --sort texts are equal ignoring case go by column COL", "COL")
      ->needs(o->sortOpt);
  app.add_flag("--desc", o->desc, "sort descending")->needs(o->sortOpt);
  o->findOpt = app.add_option("--find", o->find,
                              "print the column and row of the first cell that holds TEXT")
                   ->type_name("TEXT");
  app.add_flag("--exact", o->exact, "with --find: the whole cell must equal TEXT")
      ->needs(o->findOpt);
  app.add_flag("--case", o->matchCase, "with --find: letters must match in case too")
      ->needs(o->findOpt);
  app.add_flag("--json", o->json, "with --find: print the result as one JSON object")
      ->needs(o->findOpt);
  o->outOpt = app.add_option("-o,--output", o->out,
                             "write the table to FILE (- for standard output): the XML file when "
                             "the name ends in .xml, else CSV")
                  ->type_name("FILE")
                  ->check(CLI::Validator(
                      [](std::string& s) -> std::string {
                        return s.empty() ? std::string("the file name is empty") : std::string();
                      },
                      "", "name"));
  app.add_flag("--to-xml", o->toXml, "write the XML table file (to standard output without -o)");
  app.add_flag("--lossy", o->lossy,
               "store texts that do not fit a cell anyway: '?' for a character above U+00FF, "
               "the first 255 characters of a longer text");
  return [o] { return Run(*o); };
}

const Registration kTableCommand{Command{
    kName,
    {"load, sort and search a CSV or XML table; write CSV or XML",
     "Loads FILE into a string table, sorts it (--sort), finds a cell (--find) and writes the "
     "table as CSV or as the XML table file. A name ending in .xml is read as the XML file, any "
     "other as CSV.\n\n"
     "The table has data columns 1 .. N and rows 1 .. M, plus a column 0 ahead of the data "
     "columns for the user's own use. A cell holds at most 255 characters from U+0000 to "
     "U+00FF. A text that does not fit is refused: the row and column of the cell are named, "
     "nothing is written and the exit status is 1. With --lossy it is stored anyway, a "
     "character above U+00FF as '?' (two for one above U+FFFF) and a longer text cut to its "
     "first 255 characters, and a warning counts the cells changed. Text in files and on the "
     "terminal is UTF-8; bytes "
     "that are not UTF-8 are read as Latin-1.\n\n"
     "CSV: one row per line (LF, CR LF or CR); fields separated by the separator; a field "
     "that begins with '\"' runs to the next lone '\"', may hold separators and line ends, and "
     "writes '\"' as '\"\"'. Blank lines are skipped. The table gets as many columns as the "
     "longest line has fields. CSV is read as it arrives.\n\n"
     "Sorting comes first, then finding. --sort orders the rows by one column, and --then orders "
     "rows "
     "whose --sort texts are equal ignoring case by a second one; texts compare "
     "character by character with A to Z taken as lower case, a text before its extensions. "
     "A sort column outside the table is an error (exit status 1). --find searches row by "
     "row, columns 0 .. N in a row, A to Z matching either case, and prints \"column C, row "
     "R: TEXT\"; with --json it prints {\"found\":true,\"column\":C,\"row\":R,\"text\":\"TEXT\"} "
     "or {\"found\":false}.\n\n"
     "Output: CSV on standard output, or -o FILE (the XML file when FILE ends in .xml); with "
     "--find the table is written only when -o or --to-xml asks for it. A file is replaced "
     "only when the whole table was written: a failed or interrupted run leaves the old file. "
     "CSV output holds columns 1 .. N, with column 0 as the first field when --col0 is given "
     "or column 0 holds any text; fields that hold the separator, '\"' or a line end are "
     "quoted, and a line that would be empty is written as \"\". The XML file has CR LF line "
     "ends. When the input is above 16 MiB or the table holds more than 2 Mi cells, a progress "
     "bar is drawn on standard error while CSV is read and while the table is sorted and "
     "written, if standard error is a terminal.",
     "0 on success; 1 when a file cannot be read or written, holds no valid table or a text "
     "that does not fit a cell, a sort column is outside the table, or --find finds nothing; "
     "2 on a usage error.",
     {{"kvo table --sort 2 elements.csv", "Prints the table sorted by its second column."},
      {"kvo table --find iron --json elements.csv",
       "Prints where the first cell holding 'iron' is, as JSON."}}},
    Define}};

// ---- Demo ---------------------------------------------------------------------------

void Demo(std::ostream& os) {
  const std::string sample = SamplePath("table.csv");
  TStringArray t;
  try {
    if (sample.empty()) throw InputError("table.csv: not found");
    Input in(sample);
    LoadCsv(in, ',', false, false, t);
  } catch (const std::exception&) {
    os << "  (samples/table.csv is not available)\n";
    return;
  }
  t.Sort(2, 0, true);
  os << "  samples/table.csv (symbol, name, atomic mass): " << t.NrOfRows() << " rows of "
     << t.NrOfColumns() << " columns; Sort(2, 0, true) orders them by name:\n";
  std::vector<size_t> width(static_cast<size_t>(t.NrOfColumns()) + 1, 0);
  for (int32_t r = 1; r <= t.NrOfRows(); ++r)
    for (int32_t c = 1; c <= t.NrOfColumns(); ++c)
      width[c] = std::max(width[c], t.GetString(c, r).size());
  for (int32_t r = 1; r <= t.NrOfRows(); ++r) {
    os << "    " << std::setw(2) << r << " (was " << std::setw(2) << t.GetSortOrder(r) << ")";
    for (int32_t c = 1; c <= t.NrOfColumns(); ++c) {
      const std::string text = ToUtf8(t.GetUnicodeString(c, r));
      os << "  " << text;
      if (c < t.NrOfColumns()) os << std::string(width[c] - t.GetString(c, r).size(), ' ');
    }
    os << "\n";
  }
  int32_t col = 0, row = 0;
  if (t.FindCell(u"IRON", false, -1, -1, -1, -1, col, row))
    os << "  FindCell('IRON', ignoring case): column " << col << ", row " << row << ", mass "
       << t.GetAsNumber(3, row) << "\n";
  if (t.FindCellInSortedColumn(u"oxygen", false, 2, -1, -1, true, row))
    os << "  FindCellInSortedColumn('oxygen', column 2): row " << row << ", symbol "
       << t.GetString(1, row) << "\n";
  double total = 0;
  for (int32_t r = 1; r <= t.NrOfRows(); ++r) total += t.GetAsNumber(3, r);
  os << "  Sum of the masses by GetAsNumber: " << total << "\n";
}

const Registration kTableDemo{DemoSection{"The pooled string table (TStringArray)", 85, Demo}};

}  // namespace
}  // namespace kvo::tool
