// kvo table: loads a CSV file or the XML table file into a TStringArray,
// sorts it, finds a cell and writes the table as CSV or XML; and the demo
// section of the pooled string table.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dstruct/stringarray.h"
#include "platform/ascii.h"
#include "platform/exceptions.h"
#include "tools/kvo/command.h"

namespace kvo::tool {
namespace {

const char kName[] = "table";

const char kHelp[] =
    "Usage: kvo table [OPTIONS] FILE\n"
    "\n"
    "Loads FILE into a string table, optionally sorts it and finds a cell, and\n"
    "writes the table as CSV or as the XML table file. FILE '-' is standard\n"
    "input. A name ending in .xml is read as the XML file, any other as CSV.\n"
    "\n"
    "The table has data columns 1 .. N and rows 1 .. M, plus a column 0 ahead\n"
    "of the data columns for the user's own use. A cell holds at most 255\n"
    "characters from U+0000 to U+00FF: a longer text keeps its first 255 and\n"
    "any other character becomes '?' (a warning says how many cells changed).\n"
    "Text in files and on the terminal is UTF-8; bytes that are not UTF-8 are\n"
    "read as Latin-1.\n"
    "\n"
    "Input:\n"
    "  --xml             read FILE as the XML table file whatever its name\n"
    "  --csv             read FILE as CSV whatever its name\n"
    "  --sep C           the CSV field separator, one ASCII character ('tab' or\n"
    "                    '\\t' for a tab); default ','\n"
    "  --col0            the first CSV field of a line goes to column 0 (else to\n"
    "                    column 1, and column 0 stays empty)\n"
    "  --id ID           the dataid of the XML table to read (default: the first\n"
    "                    table in the file) and to write (default: empty)\n"
    "\n"
    "CSV: one row per line (LF, CR LF or CR); fields separated by the\n"
    "separator; a field that begins with '\"' runs to the next lone '\"', may\n"
    "hold separators and line ends, and writes '\"' as '\"\"'. Blank lines are\n"
    "skipped. The table gets as many columns as the longest line has fields.\n"
    "\n"
    "Operations (sorting comes first, then finding):\n"
    "  --sort COL[,COL2] sort the rows by column COL (0 .. N), and rows whose\n"
    "                    COL texts are equal ignoring case by COL2 (1 .. N).\n"
    "                    Texts compare character by character with A to Z\n"
    "                    taken as lower case; a text before its extensions.\n"
    "  --desc            sort descending\n"
    "  --find TEXT       print the column and row of the first cell that holds\n"
    "                    TEXT, searching row by row, columns 0 .. N in a row;\n"
    "                    A to Z match either case\n"
    "  --exact           with --find: the whole cell must equal TEXT\n"
    "  --case            with --find: letters must match in case too\n"
    "\n"
    "Output (default: CSV on standard output; with --find the table is only\n"
    "written when -o or --to-xml asks for it):\n"
    "  -o FILE           write to FILE: the XML file when its name ends in\n"
    "                    .xml, else CSV\n"
    "  --to-xml          write the XML file (to standard output without -o)\n"
    "  CSV output holds columns 1 .. N, with column 0 as the first field when\n"
    "  --col0 is given or column 0 holds any text. Fields that hold the\n"
    "  separator, '\"' or a line end are quoted; a line that would be empty is\n"
    "  written as \"\".\n"
    "\n"
    "  kvo table --sort 2 samples/table.csv\n"
    "  kvo table --find iron samples/table.csv\n"
    "  kvo table --sort 1 --desc -o elements.xml samples/table.csv\n"
    "\n"
    "Exit status: 0 on success; 1 when a file cannot be read or written, holds\n"
    "no valid table, a sort column is outside the table, or --find finds\n"
    "nothing; 2 on a usage error.\n";

constexpr size_t kMaxCellChars = 255;

// ---- Small helpers --------------------------------------------------------------

bool EndsWithXml(const std::string& name) {
  if (name.size() < 4) return false;
  return AsciiEqualIgnoreCase(FromUtf8(name.substr(name.size() - 4)), u".xml");
}

std::optional<int32_t> ParseColumn(std::string_view s) {
  int32_t v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || p != s.data() + s.size() || v < 0) return std::nullopt;
  return v;
}

// A temporary file that is removed when the object goes.
class TempFile {
 public:
  TempFile() {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec) dir = "/tmp";
    std::string tmpl = (dir / "kvo-table-XXXXXX").string();
    const int fd = ::mkstemp(tmpl.data());
    if (fd >= 0) {
      ::close(fd);
      path_ = tmpl;
    }
  }
  ~TempFile() {
    if (!path_.empty()) std::remove(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// How the input is named in messages.
std::string Shown(const std::string& file) {
  return file == "-" ? "standard input" : "'" + file + "'";
}

// Reads all of FILE ('-': standard input) into `out`.
bool ReadAll(const std::string& name, std::string& out) {
  if (name == "-") {
    std::ostringstream ss;
    ss << std::cin.rdbuf();
    out = ss.str();
    return !std::cin.bad();
  }
  std::error_code ec;
  if (std::filesystem::is_directory(name, ec)) {
    std::cerr << "kvo table: cannot read '" << name << "': it is a directory\n";
    return false;
  }
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    std::cerr << "kvo table: cannot read '" << name << "': " << std::strerror(errno) << "\n";
    return false;
  }
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    std::cerr << "kvo table: cannot read '" << name << "'\n";
    return false;
  }
  return true;
}

// ---- CSV --------------------------------------------------------------------------

using Record = std::vector<std::string>;

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// Steps past the line end at `i` (LF, CR LF or a lone CR).
void SkipLineEnd(std::string_view in, size_t& i) {
  if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n') ++i;
  ++i;
}

// Splits CSV text into records of UTF-8 fields. The separator, quotes and
// line ends are ASCII, so working on the bytes never cuts a UTF-8 sequence.
// False, with `error` set, for a quoted field that never ends.
bool ParseCsv(std::string_view in, char sep, std::vector<Record>& records, std::string& error) {
  size_t i = 0, line = 1;
  if (in.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
  while (i < in.size()) {
    if (IsLineEnd(in[i])) {  // a blank line holds no record
      SkipLineEnd(in, i);
      ++line;
      continue;
    }
    Record rec;
    for (;;) {
      std::string field;
      if (i < in.size() && in[i] == '"') {
        const size_t startLine = line;
        ++i;
        for (;;) {
          if (i >= in.size()) {
            error =
                "the quoted field that starts on line " + std::to_string(startLine) + " never ends";
            return false;
          }
          const char c = in[i];
          if (c == '"') {
            if (i + 1 < in.size() && in[i + 1] == '"') {
              field += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          // A line end inside quotes belongs to the text (kept as it is) but
          // still counts for the line numbers of later messages.
          if (c == '\n' || (c == '\r' && !(i + 1 < in.size() && in[i + 1] == '\n'))) ++line;
          field += c;
          ++i;
        }
      }
      // Unquoted text, or whatever follows a closing quote, up to the next
      // separator or line end.
      while (i < in.size() && in[i] != sep && !IsLineEnd(in[i])) field += in[i++];
      rec.push_back(std::move(field));
      if (i < in.size() && in[i] == sep) {
        ++i;
        continue;
      }
      break;
    }
    records.push_back(std::move(rec));
    if (i < in.size()) {
      SkipLineEnd(in, i);
      ++line;
    }
  }
  return true;
}

// Stores one UTF-8 text in a cell; true when the cell could hold it as it is.
bool StoreCell(TStringArray& t, int32_t c, int32_t r, const std::string& utf8) {
  const String s = FromUtf8(utf8);
  t.SetString(c, r, StringView(s));
  return s.size() <= kMaxCellChars &&
         std::none_of(s.begin(), s.end(), [](char16_t ch) { return ch > 0xFF; });
}

// Fills the table from CSV records; the first field goes to column 0 or 1.
// Returns false when the table cannot be made that large.
bool TableFromRecords(const std::vector<Record>& records, bool col0, TStringArray& t,
                      int64_t& altered) {
  size_t width = 1;
  for (const Record& rec : records) width = std::max(width, rec.size());
  const size_t cols = col0 ? std::max<size_t>(width - 1, 1) : width;
  const size_t rows = std::max<size_t>(records.size(), 1);
  if (cols > INT32_MAX - 1 || rows > INT32_MAX) return false;
  t.SetAllocRowsBy(1);  // one exact allocation; rows are not added later
  t.Clear();
  if (!t.Resize(static_cast<int32_t>(cols), static_cast<int32_t>(rows))) return false;
  altered = 0;
  const int32_t first = col0 ? 0 : 1;
  for (size_t r = 0; r < records.size(); ++r)
    for (size_t k = 0; k < records[r].size(); ++k)
      if (!StoreCell(t, first + static_cast<int32_t>(k), static_cast<int32_t>(r + 1),
                     records[r][k]))
        ++altered;
  return true;
}

std::string CsvField(const std::string& s, char sep) {
  if (s.find_first_of(std::string{sep, '"', '\r', '\n'}) == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

bool ColumnHoldsText(const TStringArray& t, int32_t c) {
  for (int32_t r = 1; r <= t.NrOfRows(); ++r)
    if (!t.GetString(c, r).empty()) return true;
  return false;
}

void WriteCsv(std::ostream& os, const TStringArray& t, char sep, bool withCol0) {
  for (int32_t r = 1; r <= t.NrOfRows(); ++r) {
    std::string line;
    for (int32_t c = withCol0 ? 0 : 1; c <= t.NrOfColumns(); ++c) {
      if (c > (withCol0 ? 0 : 1)) line += sep;
      line += CsvField(ToUtf8(t.GetUnicodeString(c, r)), sep);
    }
    // An empty line would be skipped when read back: say "one empty field".
    os << (line.empty() ? "\"\"" : line) << '\n';
  }
}

// ---- The command ------------------------------------------------------------------

struct Options {
  std::string file;
  enum class Format { kAuto, kCsv, kXml } in = Format::kAuto;
  char sep = ',';
  bool col0 = false;
  String id;
  std::optional<int32_t> sortCol;
  int32_t sortSec = 0;
  bool desc = false;
  std::optional<String> find;
  bool exact = false;
  bool matchCase = false;
  std::string out;
  bool toXml = false;
};

// Parses the arguments; returns kExitOk or the usage error's exit code.
int ParseOptions(const Args& args, Options& o) {
  bool haveFile = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) return false;
      v = args[++i];
      return true;
    };
    std::string v;
    if (a == "--xml") {
      o.in = Options::Format::kXml;
    } else if (a == "--csv") {
      o.in = Options::Format::kCsv;
    } else if (a == "--sep") {
      if (!value(v)) return UsageError(kName, "--sep needs a character");
      const char c = (v == "tab" || v == "\\t") ? '\t' : (v.size() == 1 ? v[0] : '\0');
      if (c == '\0' || static_cast<unsigned char>(c) >= 0x80 || c == '"' || IsLineEnd(c))
        return UsageError(kName, "--sep must be one ASCII character other than '\"' and line ends");
      o.sep = c;
    } else if (a == "--col0") {
      o.col0 = true;
    } else if (a == "--id") {
      if (!value(v)) return UsageError(kName, "--id needs a dataid");
      o.id = FromUtf8(v);
    } else if (a == "--sort") {
      if (!value(v)) return UsageError(kName, "--sort needs a column");
      const size_t comma = v.find(',');
      const auto col = ParseColumn(std::string_view(v).substr(0, comma));
      if (!col)
        return UsageError(kName, "--sort needs a column number 0 or above, not '" + v + "'");
      o.sortCol = *col;
      o.sortSec = 0;
      if (comma != std::string::npos) {
        const auto sec = ParseColumn(std::string_view(v).substr(comma + 1));
        if (!sec || *sec < 1)
          return UsageError(kName,
                            "the second sort column must be a number 1 or above, in '" + v + "'");
        o.sortSec = *sec;
      }
    } else if (a == "--desc") {
      o.desc = true;
    } else if (a == "--find") {
      if (!value(v)) return UsageError(kName, "--find needs a text");
      o.find = FromUtf8(v);
    } else if (a == "--exact") {
      o.exact = true;
    } else if (a == "--case") {
      o.matchCase = true;
    } else if (a == "-o" || a == "--output") {
      if (!value(v) || v.empty()) return UsageError(kName, a + " needs a file name");
      o.out = v;
    } else if (a == "--to-xml") {
      o.toXml = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return UsageError(kName, "unknown option '" + a + "'");
    } else {
      if (haveFile)
        return UsageError(kName, "one input file only ('" + o.file + "' and '" + a + "')");
      o.file = a;
      haveFile = true;
    }
  }
  if (!haveFile) return UsageError(kName, "missing input file ('-' for standard input)");
  if ((o.exact || o.matchCase) && !o.find)
    return UsageError(kName, "--exact and --case go with --find");
  if (o.desc && !o.sortCol) return UsageError(kName, "--desc goes with --sort");
  return kExitOk;
}

// Loads the input into `t`; kExitOk or kExitFailure (with a message).
int Load(const Options& o, TStringArray& t) {
  const bool xml =
      o.in == Options::Format::kXml || (o.in == Options::Format::kAuto && EndsWithXml(o.file));
  std::string bytes;
  if (!xml || o.file == "-") {
    if (!ReadAll(o.file, bytes)) return kExitFailure;
  }
  if (xml) {
    std::string path = o.file;
    std::optional<TempFile> temp;
    if (o.file == "-") {
      // The table reads from a file: standard input is kept in one first.
      temp.emplace();
      std::ofstream f(temp->path(), std::ios::binary);
      f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (temp->path().empty() || !f.flush()) {
        std::cerr << "kvo table: cannot keep standard input in a temporary file\n";
        return kExitFailure;
      }
      path = temp->path();
    } else if (std::error_code ec; std::filesystem::is_directory(path, ec)) {
      std::cerr << "kvo table: cannot read '" << path << "': it is a directory\n";
      return kExitFailure;
    } else if (!std::ifstream(path)) {
      std::cerr << "kvo table: cannot read '" << path << "': " << std::strerror(errno) << "\n";
      return kExitFailure;
    }
    if (!t.LoadFromXMLFile(FromUtf8(path), o.id)) {
      std::cerr << "kvo table: " << Shown(o.file) << " holds no valid table";
      if (!o.id.empty()) std::cerr << " with dataid '" << ToUtf8(o.id) << "'";
      std::cerr << "\n";
      return kExitFailure;
    }
    return kExitOk;
  }
  std::vector<Record> records;
  std::string error;
  if (!ParseCsv(bytes, o.sep, records, error)) {
    std::cerr << "kvo table: " << Shown(o.file) << ": " << error << "\n";
    return kExitFailure;
  }
  if (records.empty()) {
    std::cerr << "kvo table: " << Shown(o.file) << " holds no rows\n";
    return kExitFailure;
  }
  int64_t altered = 0;
  if (!TableFromRecords(records, o.col0, t, altered)) {
    std::cerr << "kvo table: " << Shown(o.file) << " is too large for a table\n";
    return kExitFailure;
  }
  if (altered > 0)
    std::cerr << "kvo table: warning: " << altered << (altered == 1 ? " cell was" : " cells were")
              << " changed to fit (at most 255 characters U+0000 .. U+00FF)\n";
  return kExitOk;
}

// Writes the XML file to `path`, or to standard output when `path` is empty
// (through a temporary file, since the table writes to a text file).
int SaveXml(const TStringArray& t, const std::string& path, const String& id) {
  std::optional<TempFile> temp;
  if (path.empty()) temp.emplace();
  const std::string target = path.empty() ? temp->path() : path;
  if (target.empty()) {
    std::cerr << "kvo table: cannot make a temporary file\n";
    return kExitFailure;
  }
  try {
    t.SaveAsXMLFile(FromUtf8(target), id);
  } catch (const Exception& e) {
    std::cerr << "kvo table: cannot write '" << (path.empty() ? "standard output" : path)
              << "': " << e.what() << "\n";
    return kExitFailure;
  }
  if (path.empty()) {
    std::ifstream in(target, std::ios::binary);
    std::cout << in.rdbuf();
    std::cout.flush();
    if (!std::cout) {
      std::cerr << "kvo table: cannot write standard output\n";
      return kExitFailure;
    }
  }
  return kExitOk;
}

int Run(const Args& args) {
  Options o;
  if (const int rc = ParseOptions(args, o); rc != kExitOk) return rc;
  TStringArray t;
  if (const int rc = Load(o, t); rc != kExitOk) return rc;

  if (o.sortCol) {
    if (*o.sortCol > t.NrOfColumns() || o.sortSec > t.NrOfColumns()) {
      std::cerr << "kvo table: sort column " << std::max(*o.sortCol, o.sortSec)
                << " is outside the table (columns 0 .. " << t.NrOfColumns() << ")\n";
      return kExitFailure;
    }
    t.Sort(*o.sortCol, o.sortSec, !o.desc);
  }

  int rc = kExitOk;
  if (o.find) {
    int32_t col = 0, row = 0;
    const bool hit = o.exact ? t.FindCellExact(*o.find, o.matchCase, -1, -1, -1, -1, col, row)
                             : t.FindCell(*o.find, o.matchCase, -1, -1, -1, -1, col, row);
    if (hit) {
      std::cout << "column " << col << ", row " << row << ": "
                << ToUtf8(t.GetUnicodeString(col, row)) << "\n";
    } else {
      std::cerr << "kvo table: " << Show(*o.find) << " not found\n";
      rc = kExitFailure;
    }
    if (o.out.empty() && !o.toXml) return rc;
  }

  const bool withCol0 = o.col0 || ColumnHoldsText(t, 0);
  if (o.toXml || (!o.out.empty() && EndsWithXml(o.out))) {
    const int wrc = SaveXml(t, o.out, o.id);
    return wrc != kExitOk ? wrc : rc;
  }
  if (o.out.empty()) {
    WriteCsv(std::cout, t, o.sep, withCol0);
    std::cout.flush();
    if (!std::cout) {
      std::cerr << "kvo table: cannot write standard output\n";
      return kExitFailure;
    }
    return rc;
  }
  std::ofstream f(o.out, std::ios::binary | std::ios::trunc);
  if (f) WriteCsv(f, t, o.sep, withCol0);
  f.close();
  if (!f) {
    std::cerr << "kvo table: cannot write '" << o.out << "': " << std::strerror(errno) << "\n";
    return kExitFailure;
  }
  return rc;
}

// ---- Demo -------------------------------------------------------------------------

void Demo(std::ostream& os) {
  const std::string sample = SamplePath("table.csv");
  std::string bytes;
  std::vector<Record> records;
  std::string error;
  if (sample.empty() || !ReadAll(sample, bytes) || !ParseCsv(bytes, ',', records, error)) {
    os << "  (samples/table.csv is not available)\n";
    return;
  }
  TStringArray t;
  int64_t altered = 0;
  if (!TableFromRecords(records, false, t, altered)) return;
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

const Registration kTableCommand{
    Command{kName, "load, sort and search a CSV or XML table; write CSV or XML", kHelp, Run}};
const Registration kTableDemo{DemoSection{"The pooled string table (TStringArray)", 85, Demo}};

}  // namespace
}  // namespace kvo::tool
