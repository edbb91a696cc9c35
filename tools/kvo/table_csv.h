// The CSV side of `kvo table`: the rule a cell text must meet, the CSV
// reader that fills a table as the bytes arrive, and the CSV writer.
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

// Reads CSV from `read` into `t` (cleared first). Rules: one record per
// line (LF, CR LF or a lone CR); blank lines hold no record; a field that
// begins with '"' runs to the next lone '"' (a '""' inside stands for '"')
// and may hold separators and line ends; text after the closing quote
// belongs to the same field. The first field of a record goes to column 0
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
