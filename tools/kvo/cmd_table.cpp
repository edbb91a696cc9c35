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
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "dstruct/stringarray.h"
#include "platform/ascii.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "platform/textfile.h"
#include "tools/kvo/command.h"
#include "tools/kvo/io.h"

namespace kvo::tool {
namespace {

const char kName[] = "table";

constexpr size_t kMaxCellChars = 255;
// A column number can reach the most data columns a table can have.
constexpr long long kMaxColumn = INT32_MAX - 1;
// Inputs above this size show a progress bar (when standard error is a
// terminal): below it loading, sorting and writing take well under a
// second.
constexpr int64_t kProgressFrom = 16ll << 20;
constexpr int64_t kProgressCells = 2ll << 20;  // the same for a table read from a pipe
constexpr size_t kReadBlock = 64 * 1024;

// The CSV and XML failures of the input, with its name: "NAME: reason".
class TableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

bool EndsWithXml(const std::string& name) {
  if (name.size() < 4) return false;
  return AsciiEqualIgnoreCase(FromUtf8(name.substr(name.size() - 4)), u".xml");
}

std::string Hex4(uint32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", cp);
  return buf;
}

// Why a text does not fit a cell, or "" when it does. `chars` is its length
// in UTF-16 code units (it may have been cut short past 255), `wide` its
// first character above U+00FF (or 0).
std::string Misfit(size_t chars, uint32_t wide) {
  if (wide != 0) {
    std::string c;
    AppendUtf8(c, wide);
    return Hex4(wide) + " '" + c +
           "' cannot be stored: a cell holds only U+0000 .. U+00FF (--lossy stores '?')";
  }
  if (chars > kMaxCellChars)
    return "a text of more than 255 characters does not fit a cell (--lossy keeps the first "
           "255)";
  return {};
}

// ---- Loading ------------------------------------------------------------------------

// Fills a table from rows of texts as they come. Rows and columns grow by
// doubling, since each resize of the table costs time in proportion to its
// size; Finish() cuts the table to the rows and columns that came.
class TableBuilder {
 public:
  TableBuilder(TStringArray& t, std::string name, bool lossy)
      : t_(t), name_(std::move(name)), lossy_(lossy) {
    t_.Clear();
    t_.SetAllocRowsBy(1);
  }

  // Stores row number rows()+1; `first` is the column of its first field.
  void AddRow(const std::vector<std::string>& fields, int32_t first, int64_t line) {
    const int64_t row = rows_ + 1;
    const int64_t cols = std::max<int64_t>(cols_, first + static_cast<int64_t>(fields.size()) - 1);
    if (row > INT32_MAX || cols > kMaxColumn) TooLarge();
    Grow(static_cast<int32_t>(cols), static_cast<int32_t>(row));
    rows_ = row;
    cols_ = cols;
    for (size_t k = 0; k < fields.size(); ++k) {
      const auto c = static_cast<int32_t>(first + static_cast<int64_t>(k));
      const String s = FromUtf8(fields[k]);
      uint32_t wide = 0;
      for (size_t i = 0; i < s.size() && wide == 0; ++i) {
        if (s[i] <= 0xFF) continue;
        wide = s[i];
        // A surrogate pair stands for one character.
        if (wide >= 0xD800 && wide < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] < 0xE000)
          wide = 0x10000 + ((wide - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      }
      const std::string why = Misfit(s.size(), wide);
      if (!why.empty()) {
        if (!lossy_)
          throw TableError(name_ + ": row " + std::to_string(row) + ", column " +
                           std::to_string(c) + " (line " + std::to_string(line) + "): " + why);
        ++altered_;
      }
      t_.SetString(c, static_cast<int32_t>(row), StringView(s));
    }
  }

  // Cuts the table to its rows and columns; false when no row came.
  bool Finish() {
    if (rows_ == 0) return false;
    if (!t_.Resize(static_cast<int32_t>(std::max<int64_t>(cols_, 1)), static_cast<int32_t>(rows_)))
      TooLarge();
    return true;
  }
  int64_t altered() const { return altered_; }

 private:
  void Grow(int32_t cols, int32_t row) {
    const int32_t nc = std::max(cols, 1);
    if (nc <= t_.NrOfColumns() && row <= t_.NrOfRows()) return;
    const auto twice = [](int32_t have, int32_t need) {
      return need <= have ? have : static_cast<int32_t>(std::min<int64_t>(2ll * have, kMaxColumn));
    };
    const int32_t wantCols = std::max(nc, twice(t_.NrOfColumns(), nc));
    const int32_t wantRows = std::max(row, twice(t_.NrOfRows(), row));
    // Doubling may ask for more than the table allows where the exact size
    // still fits.
    if (!t_.Resize(wantCols, wantRows) &&
        !t_.Resize(std::max(nc, t_.NrOfColumns()), std::max(row, t_.NrOfRows())))
      TooLarge();
  }
  [[noreturn]] void TooLarge() const { throw TableError(name_ + ": too large for a table"); }

  TStringArray& t_;
  std::string name_;
  bool lossy_;
  int64_t rows_ = 0, cols_ = 0, altered_ = 0;
};

// Splits CSV text into records as its bytes arrive. The separator, quotes
// and line ends are ASCII, so working on bytes never cuts a UTF-8 sequence.
// Rules: one record per line (LF, CR LF or a lone CR); blank lines hold no
// record; a field that begins with '"' runs to the next lone '"' (a '""'
// inside stands for '"') and may hold separators and line ends; text after
// the closing quote belongs to the same field.
class CsvParser {
 public:
  using Sink = std::function<void(const std::vector<std::string>&, int64_t line)>;
  CsvParser(char sep, Sink sink) : sep_(sep), sink_(std::move(sink)) {}

  void Feed(const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) Put(p[i]);
  }
  // Ends the input; false when a quoted field never ended (its first line
  // is then quoteLine()).
  bool Finish() {
    switch (state_) {
      case kQuoted: return false;
      case kRecordStart: return true;
      default: EndRecord(); return true;
    }
  }
  int64_t quoteLine() const { return quoteLine_; }

 private:
  enum State { kRecordStart, kFieldStart, kUnquoted, kQuoted, kQuoteSeen };

  void Put(char c) {
    // Line numbers for messages: LF, CR LF and a lone CR each end a line.
    const bool lineEnd = c == '\r' || (c == '\n' && !prevCR_);
    prevCR_ = c == '\r';
    switch (state_) {
      case kRecordStart:
        if (c == '\r' || c == '\n') break;  // a blank line
        recordLine_ = line_;
        state_ = kFieldStart;
        [[fallthrough]];
      case kFieldStart:
        if (c == '"') {
          state_ = kQuoted;
          quoteLine_ = line_;
          break;
        }
        state_ = kUnquoted;
        [[fallthrough]];
      case kUnquoted: Unquoted(c); break;
      case kQuoted:
        if (c == '"') {
          state_ = kQuoteSeen;
        } else {
          Add(c);
        }
        break;
      case kQuoteSeen:
        if (c == '"') {
          Add('"');
          state_ = kQuoted;
          break;
        }
        state_ = kUnquoted;
        Unquoted(c);
        break;
    }
    if (lineEnd) ++line_;
  }

  // A character outside quotes: a separator, a line end or text.
  void Unquoted(char c) {
    if (c == sep_) {
      EndField();
      state_ = kFieldStart;
    } else if (c == '\r' || c == '\n') {
      EndRecord();
    } else {
      Add(c);
    }
  }

  // A field keeps at most the bytes of 256 four-byte characters: enough to
  // know that a longer one does not fit a cell and to keep the first 255
  // characters of any text, so one huge field cannot take all memory.
  void Add(char c) {
    if (field_.size() < 4 * (kMaxCellChars + 1)) field_ += c;
  }
  void EndField() {
    fields_.push_back(std::move(field_));
    field_.clear();
  }
  void EndRecord() {
    EndField();
    sink_(fields_, recordLine_);
    fields_.clear();
    state_ = kRecordStart;
  }

  char sep_;
  Sink sink_;
  State state_ = kRecordStart;
  std::string field_;
  std::vector<std::string> fields_;
  int64_t line_ = 1, recordLine_ = 1, quoteLine_ = 1;
  bool prevCR_ = false;
};

// Reads CSV from `in` into `t`; raises TableError for an unended quote, an
// empty input, a table too large or (without `lossy`) a text that does not
// fit a cell. Returns the number of cells changed to fit.
int64_t LoadCsv(Input& in, char sep, bool col0, bool lossy, TStringArray& t) {
  TableBuilder builder(t, in.name(), lossy);
  CsvParser parser(sep, [&](const std::vector<std::string>& fields, int64_t line) {
    builder.AddRow(fields, col0 ? 0 : 1, line);
  });
  std::optional<Progress> progress;
  if (in.size() > kProgressFrom) progress.emplace(in.name(), in.size());
  std::unique_ptr<char[]> buf(new char[kReadBlock]);
  int64_t done = 0;
  bool first = true;
  for (;;) {
    size_t n = in.Read(buf.get(), kReadBlock);
    // A UTF-8 byte-order mark at the start is no text; a pipe may deliver
    // it in pieces.
    while (first && n > 0 && n < 3 && std::memcmp(buf.get(), "\xEF\xBB\xBF", n) == 0) {
      const size_t more = in.Read(buf.get() + n, kReadBlock - n);
      if (more == 0) break;
      n += more;
    }
    if (n == 0) break;
    size_t skip = 0;
    if (first && n >= 3 && std::memcmp(buf.get(), "\xEF\xBB\xBF", 3) == 0) skip = 3;
    first = false;
    parser.Feed(buf.get() + skip, n - skip);
    done += static_cast<int64_t>(n);
    if (progress) progress->Update(done);
  }
  if (!parser.Finish())
    throw TableError(in.name() + ": the quoted field that starts on line " +
                     std::to_string(parser.quoteLine()) + " never ends");
  if (!builder.Finish()) throw TableError(in.name() + ": holds no rows");
  return builder.altered();
}

// ---- Cells of the XML file that do not fit ------------------------------------------

// Decodes one UTF-8 character at x[i] and steps past it; a byte that does
// not start a valid, shortest-form sequence is its Latin-1 character (the
// text file reads it the same way).
uint32_t NextChar(std::string_view x, size_t& i) {
  const auto b = static_cast<unsigned char>(x[i]);
  const int len = b < 0x80 ? 1 : b < 0xC2 ? 0 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF5 ? 4 : 0;
  if (len <= 1 || i + len > x.size()) {
    ++i;
    return b;
  }
  uint32_t cp = b & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    const auto cb = static_cast<unsigned char>(x[i + k]);
    if ((cb & 0xC0) != 0x80) {
      ++i;
      return b;
    }
    cp = (cp << 6) | (cb & 0x3F);
  }
  static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) {
    ++i;
    return b;
  }
  i += static_cast<size_t>(len);
  return cp;
}

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsXmlNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.' || c == ':';
}

struct XmlTag {
  bool end = false, empty = false;
  std::string_view name;
  std::vector<std::pair<std::string_view, std::string_view>> attrs;
  std::string_view Attr(std::string_view key) const {
    for (const auto& [k, v] : attrs)
      if (k == key) return v;
    return {};
  }
};

// Reads the tag that starts at x[i] ('<'); `i` ends behind its '>'. False
// when it is not well formed (the library then refuses the file anyway).
bool ReadXmlTag(std::string_view x, size_t& i, XmlTag& tag) {
  tag = XmlTag{};
  size_t j = i + 1;
  if (j < x.size() && x[j] == '/') {
    tag.end = true;
    ++j;
  }
  const size_t nameStart = j;
  while (j < x.size() && IsXmlNameChar(x[j])) ++j;
  tag.name = x.substr(nameStart, j - nameStart);
  for (;;) {
    while (j < x.size() && IsXmlSpace(x[j])) ++j;
    if (j >= x.size()) return false;
    if (x[j] == '>' || (x[j] == '/' && j + 1 < x.size() && x[j + 1] == '>')) {
      tag.empty = x[j] == '/';
      i = j + (tag.empty ? 2 : 1);
      return true;
    }
    const size_t keyStart = j;
    while (j < x.size() && IsXmlNameChar(x[j])) ++j;
    const std::string_view key = x.substr(keyStart, j - keyStart);
    while (j < x.size() && IsXmlSpace(x[j])) ++j;
    if (key.empty() || j >= x.size() || x[j] != '=') return false;
    ++j;
    while (j < x.size() && IsXmlSpace(x[j])) ++j;
    if (j >= x.size() || (x[j] != '"' && x[j] != '\'')) return false;
    const size_t close = x.find(x[j], j + 1);
    if (close == std::string_view::npos) return false;
    tag.attrs.emplace_back(key, x.substr(j + 1, close - j - 1));
    j = close + 1;
  }
}

// The character a reference "&...;" at x[i] stands for (1 for a named one,
// which is always ASCII); `i` ends behind it.
uint32_t ReadXmlReference(std::string_view x, size_t& i) {
  const size_t semi = x.find(';', i);
  if (semi == std::string_view::npos || semi - i > 16) {
    ++i;
    return '&';
  }
  const std::string_view ref = x.substr(i + 1, semi - i - 1);
  i = semi + 1;
  if (ref.size() < 2 || ref[0] != '#') return '&';
  const bool hex = ref[1] == 'x' || ref[1] == 'X';
  uint32_t v = 0;
  for (const char c : ref.substr(hex ? 2 : 1)) {
    const int d = hex ? AsciiHexDigitValue(static_cast<unsigned char>(c))
                      : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (d < 0) return '&';
    v = std::min<uint32_t>(v * (hex ? 16 : 10) + static_cast<uint32_t>(d), 0x110000);
  }
  return v;
}

// Calls `misfit(col, row, why)` for each cell of the table the reader takes
// (the first, or the one whose dataid is `id`) whose text does not fit a
// cell, until it returns false. The file has already been read by the
// table, so it is well formed; this only measures the cell texts as the
// reader decodes them (references, UTF-8, CR LF as one line end, comments
// left out).
void ScanXmlMisfits(
    std::string_view x, const std::string& id,
    const std::function<bool(std::string_view, std::string_view, const std::string&)>& misfit) {
  bool inTable = false;
  XmlTag tag;
  for (size_t i = 0; (i = x.find('<', i)) != std::string_view::npos;) {
    if (x.compare(i, 4, "<!--") == 0 || x.compare(i, 2, "<?") == 0) {
      const bool comment = x[i + 1] == '!';
      const size_t e = x.find(comment ? "-->" : "?>", i + 2);
      if (e == std::string_view::npos) return;
      i = e + (comment ? 3 : 2);
      continue;
    }
    if (!ReadXmlTag(x, i, tag)) return;
    if (tag.name == "strarray") {
      if (inTable) return;  // the end of the table
      if (!tag.end && (id.empty() || tag.Attr("dataid") == id)) inTable = true;
      continue;
    }
    if (!inTable || tag.end || tag.empty || tag.name != "cell") continue;
    size_t chars = 0;
    uint32_t wide = 0;
    while (i < x.size()) {
      if (x.compare(i, 4, "<!--") == 0) {
        const size_t e = x.find("-->", i + 4);
        if (e == std::string_view::npos) return;
        i = e + 3;
        continue;
      }
      if (x[i] == '<') break;
      uint32_t c;
      if (x[i] == '&') {
        c = ReadXmlReference(x, i);
      } else if (x[i] == '\r') {
        c = '\n';
        i += (i + 1 < x.size() && x[i + 1] == '\n') ? 2 : 1;
      } else {
        c = NextChar(x, i);
      }
      chars += c > 0xFFFF ? 2 : 1;
      if (c > 0xFF && wide == 0) wide = c;
    }
    const std::string why = Misfit(chars, wide);
    if (!why.empty() && !misfit(tag.Attr("col"), tag.Attr("row"), why)) return;
  }
}

// Reads the XML table file from `in` into `t`; the same errors as LoadCsv.
// The bytes are kept in memory to check the cell texts, and handed to the
// table's reader through an anonymous memory file, so standard input needs
// no temporary file on the disk.
int64_t LoadXml(Input& in, const std::string& id, bool lossy, TStringArray& t) {
  const std::string bytes = in.ReadAll();
  const int fd = ::memfd_create("kvo-table", MFD_CLOEXEC);
  if (fd < 0) throw TableError(in.name() + ": " + std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  for (size_t at = 0; at < bytes.size();) {
    const ssize_t w = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) throw TableError(in.name() + ": " + std::strerror(w < 0 ? errno : ENOSPC));
    at += static_cast<size_t>(w);
  }
  if (!t.LoadFromXMLFile(FromUtf8("/proc/self/fd/" + std::to_string(fd)), FromUtf8(id)))
    throw TableError(in.name() + ": holds no valid table" +
                     (id.empty() ? std::string() : " with dataid '" + id + "'"));
  int64_t altered = 0;
  ScanXmlMisfits(bytes, id,
                 [&](std::string_view col, std::string_view row, const std::string& why) {
                   if (!lossy)
                     throw TableError(in.name() + ": row " + std::string(row) + ", column " +
                                      std::string(col) + ": " + why);
                   ++altered;
                   return true;
                 });
  return altered;
}

// ---- Writing ------------------------------------------------------------------------

void AppendLatin1AsUtf8(std::string& out, std::string_view latin1) {
  for (const char ch : latin1) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out += ch;
    } else {
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
}

void AppendCsvField(std::string& line, std::string_view latin1, char sep) {
  if (latin1.find_first_of(std::string{sep, '"', '\r', '\n'}) == std::string_view::npos) {
    AppendLatin1AsUtf8(line, latin1);
    return;
  }
  line += '"';
  for (const char c : latin1) {
    if (c == '"') line += '"';
    AppendLatin1AsUtf8(line, std::string_view(&c, 1));
  }
  line += '"';
}

bool ColumnHoldsText(const TStringArray& t, int32_t c) {
  for (int32_t r = 1; r <= t.NrOfRows(); ++r)
    if (!t.GetString(c, r).empty()) return true;
  return false;
}

void WriteCsv(std::ostream& os, const TStringArray& t, char sep, bool withCol0,
              Progress* progress) {
  std::string line;
  const int32_t first = withCol0 ? 0 : 1;
  for (int32_t r = 1; r <= t.NrOfRows(); ++r) {
    line.clear();
    for (int32_t c = first; c <= t.NrOfColumns(); ++c) {
      if (c > first) line += sep;
      AppendCsvField(line, t.GetString(c, r), sep);
    }
    // An empty line would be skipped when read back: say "one empty field".
    if (line.empty()) line = "\"\"";
    line += '\n';
    os.write(line.data(), static_cast<std::streamsize>(line.size()));
    if (progress != nullptr && (r & 0xFFF) == 0) progress->Update(r);
  }
}

// A write-only library stream over a std::ostream, for the table's XML
// writer. Errors of the ostream (a write error on standard output, a
// failed save) pass through as they are.
class OstreamStream : public TStream {
 public:
  explicit OstreamStream(std::ostream& os) : os_(os) {}
  int32_t Read(void*, int32_t) override { throw EReadError(u"Stream read error"); }
  int32_t Write(const void* Buffer, int32_t Count) override {
    if (Count <= 0) return 0;
    os_.write(static_cast<const char*>(Buffer), Count);
    pos_ += Count;
    return Count;
  }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override {
    const int64_t to = Origin == soBeginning ? Offset : pos_ + Offset;
    if (to != pos_) throw EStreamError(u"Stream cannot seek");
    return pos_;
  }
  int64_t Size() const override { return pos_; }

 private:
  std::ostream& os_;
  int64_t pos_ = 0;
};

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
