// CSV for the kvo tool: the record reader and the field writer every command
// shares, and the table side of `kvo table`: the rule a cell text must meet,
// the reader that fills a table as the bytes arrive, and the writer.
//
// Decisions:
// - A cell holds at most 255 characters U+0000 .. U+00FF. A text that does
//   not fit (a character above U+00FF, or more than 255 characters) is
//   refused with the row and column of the cell; only `lossy` stores it
//   the way the table does ("?" for the character, two for one above
//   U+FFFF, and the first 255 characters) and counts the changed cells.
// - CSV is read as it arrives, in memory bounded by the table and the
//   longest record; the table grows by doubling, so loading stays linear.
// - A UTF-8 byte-order mark at the start is no text; bytes that are not
//   UTF-8 are read as Latin-1.
//
// This file and table_xml.h use no part of the command-line frame, so that
// a fuzz target can compile them with the library alone (and io.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "dstruct/stringarray.h"
#include "tools/kvo/io.h"

namespace kvo::tool {

// The most characters a cell holds.
inline constexpr size_t kMaxCellChars = 255;
// A column number can reach the most data columns a table can have.
inline constexpr long long kMaxColumn = INT32_MAX - 1;
// Inputs above this size show a progress bar (when standard error is a
// terminal): below it loading, sorting and writing take well under a
// second.
inline constexpr int64_t kProgressFrom = 16ll << 20;

// The CSV and XML failures of a table input, with its name: "NAME: reason".
class TableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Why a text does not fit a cell, or "" when it does. `chars` is its length
// in UTF-16 code units (it may have been cut short past 255), `wide` its
// first character above U+00FF (or 0).
std::string Misfit(size_t chars, uint32_t wide);

// Hands out up to `n` bytes into the buffer; 0 at the end of the input.
using ByteSource = std::function<size_t(char* buffer, size_t n)>;

// ---- CSV records ------------------------------------------------------------
//
// The record level of CSV, shared by every command that reads or writes it.
// Rules: one record per line (LF, CR LF or a lone CR); blank lines hold no
// record; a field that begins with '"' runs to the next lone '"' (a '""'
// inside stands for '"') and may hold separators and line ends; text after
// the closing quote belongs to the same field. Fields are handed out as the
// bytes they hold (UTF-8 as written; decoding is the caller's choice). The
// separator, quotes and line ends are ASCII, so working on bytes never cuts
// a UTF-8 sequence.

// Splits CSV text into records as its bytes arrive.
class CsvRecordReader {
 public:
  // Receives each record: its fields and the line it starts on (1-based).
  using Sink = std::function<void(const std::vector<std::string>& fields, int64_t line)>;
  // `maxFieldBytes` > 0 keeps at most that many bytes of a field (the rest
  // is dropped), so that a reader with its own size limit needs only to see
  // that a field is too long, and one huge field cannot take all memory; 0
  // keeps every byte.
  CsvRecordReader(char sep, Sink sink, size_t maxFieldBytes = 0)
      : sep_(sep), maxField_(maxFieldBytes), sink_(std::move(sink)) {}

  void Feed(const char* p, size_t n);
  // Ends the input, handing out a last record without a line end; false
  // when a quoted field never ended (its first line is then quoteLine()).
  bool Finish();
  int64_t quoteLine() const { return quoteLine_; }

 private:
  enum State { kRecordStart, kFieldStart, kUnquoted, kQuoted, kQuoteSeen };
  void Put(char c);
  void Unquoted(char c);
  void Add(char c) {
    if (maxField_ == 0 || field_.size() < maxField_) field_ += c;
  }
  void EndField();
  void EndRecord();

  char sep_;
  size_t maxField_;
  Sink sink_;
  State state_ = kRecordStart;
  std::string field_;
  std::vector<std::string> fields_;
  int64_t line_ = 1, recordLine_ = 1, quoteLine_ = 1;
  bool prevCR_ = false;
};

// Reads all of `read` as CSV records into `sink`, in blocks, as they
// arrive. A UTF-8 byte-order mark at the start is no text. `name` names the
// input in messages; `size` is its size when known (-1 otherwise): above
// kProgressFrom a progress bar is drawn. Raises TableError "NAME: the quoted
// field that starts on line N never ends"; errors of the source and the
// sink pass through. Returns the number of records.
int64_t ReadCsvRecords(const std::string& name, const ByteSource& read, int64_t size, char sep,
                       size_t maxFieldBytes, const CsvRecordReader::Sink& sink);

// Appends one field to a CSV line: as it is, or quoted ('"' doubled) when it
// holds the separator, '"', CR or LF.
void AppendCsvField(std::string& line, std::string_view utf8, char sep);

// ---- Tables -----------------------------------------------------------------

// Reads CSV from `read` into `t` (cleared first), by the record rules
// above. The first field of a record goes to column 0
// with `col0`, else to column 1; the table gets as many columns as the
// longest record has fields. `name` names the input in messages; `size` is
// its size when known (-1 otherwise), which decides the progress bar
// (above 16 MiB). Raises TableError for an unended quote, an empty input,
// a table too large or (without `lossy`) a text that does not fit a cell;
// the source's own errors pass through. Returns the number of cells
// changed to fit.
int64_t LoadCsv(const std::string& name, const ByteSource& read, int64_t size, char sep, bool col0,
                bool lossy, TStringArray& t);
// The same from an input named on the command line.
int64_t LoadCsv(Input& in, char sep, bool col0, bool lossy, TStringArray& t);

// Whether any row of column `c` holds text.
bool ColumnHoldsText(const TStringArray& t, int32_t c);

// Writes the table as CSV: columns 1 .. N (with `withCol0` column 0 first),
// one line ending in LF per row, each character as UTF-8. Fields that hold
// the separator, '"' or a line end are quoted ('"' doubled), and a line
// that would be empty is written as "" (one empty field), so that LoadCsv
// reads it back as the same row. `progress`, when given, is updated every
// 4096 rows.
void WriteCsv(std::ostream& os, const TStringArray& t, char sep, bool withCol0, Progress* progress);

}  // namespace kvo::tool
