// The CSV side of `kvo table`; see table_csv.h.
#include "tools/kvo/table_csv.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/strings.h"

namespace kvo::tool {
namespace {

constexpr size_t kReadBlock = 64 * 1024;

std::string Hex4(uint32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", cp);
  return buf;
}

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

bool NeedsQuotes(std::string_view text, char sep) {
  for (const char c : text)
    if (c == sep || c == '"' || c == '\r' || c == '\n') return true;
  return false;
}

// A cell's field: its Latin-1 characters written as UTF-8.
void AppendLatin1Field(std::string& line, std::string_view latin1, char sep) {
  if (!NeedsQuotes(latin1, sep)) {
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

}  // namespace

// ---- CSV records ----------------------------------------------------------------------

void CsvRecordReader::Feed(const char* p, size_t n) {
  for (size_t i = 0; i < n; ++i) Put(p[i]);
}

bool CsvRecordReader::Finish() {
  switch (state_) {
    case kQuoted: return false;
    case kRecordStart: return true;
    default: EndRecord(); return true;
  }
}

void CsvRecordReader::Put(char c) {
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
void CsvRecordReader::Unquoted(char c) {
  if (c == sep_) {
    EndField();
    state_ = kFieldStart;
  } else if (c == '\r' || c == '\n') {
    EndRecord();
  } else {
    Add(c);
  }
}

void CsvRecordReader::EndField() {
  fields_.push_back(std::move(field_));
  field_.clear();
}

void CsvRecordReader::EndRecord() {
  EndField();
  sink_(fields_, recordLine_);
  fields_.clear();
  state_ = kRecordStart;
}

int64_t ReadCsvRecords(const std::string& name, const ByteSource& read, int64_t size, char sep,
                       size_t maxFieldBytes, const CsvRecordReader::Sink& sink) {
  int64_t records = 0;
  CsvRecordReader parser(
      sep,
      [&](const std::vector<std::string>& fields, int64_t line) {
        sink(fields, line);
        ++records;
      },
      maxFieldBytes);
  std::optional<Progress> progress;
  if (size > kProgressFrom) progress.emplace(name, size);
  std::unique_ptr<char[]> buf(new char[kReadBlock]);
  int64_t done = 0;
  bool first = true;
  for (;;) {
    size_t n = read(buf.get(), kReadBlock);
    // A UTF-8 byte-order mark at the start is no text; a pipe may deliver
    // it in pieces.
    while (first && n > 0 && n < 3 && std::memcmp(buf.get(), "\xEF\xBB\xBF", n) == 0) {
      const size_t more = read(buf.get() + n, kReadBlock - n);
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
    throw TableError(name + ": the quoted field that starts on line " +
                     std::to_string(parser.quoteLine()) + " never ends");
  return records;
}

void AppendCsvField(std::string& line, std::string_view utf8, char sep) {
  if (!NeedsQuotes(utf8, sep)) {
    line += utf8;
    return;
  }
  line += '"';
  for (const char c : utf8) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

// ---- Tables ---------------------------------------------------------------------------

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
      AppendLatin1Field(line, t.GetString(c, r), sep);
    }
    // An empty line would be skipped when read back: say "one empty field".
    if (line.empty()) line = "\"\"";
    line += '\n';
    os.write(line.data(), static_cast<std::streamsize>(line.size()));
    if (progress != nullptr && (r & 0xFFF) == 0) progress->Update(r);
  }
}

int64_t LoadCsv(const std::string& name, const ByteSource& read, int64_t size, char sep, bool col0,
                bool lossy, TStringArray& t) {
  TableBuilder builder(t, name, lossy);
  // A field keeps at most the bytes of 256 four-byte characters: enough to
  // know that a longer one does not fit a cell and to keep the first 255
  // characters of any text.
  ReadCsvRecords(name, read, size, sep, 4 * (kMaxCellChars + 1),
                 [&](const std::vector<std::string>& fields, int64_t line) {
                   builder.AddRow(fields, col0 ? 0 : 1, line);
                 });
  if (!builder.Finish()) throw TableError(name + ": holds no rows");
  return builder.altered();
}

int64_t LoadCsv(Input& in, char sep, bool col0, bool lossy, TStringArray& t) {
  return LoadCsv(
      in.name(), [&in](char* buffer, size_t n) { return in.Read(buffer, n); }, in.size(), sep, col0,
      lossy, t);
}

}  // namespace kvo::tool
