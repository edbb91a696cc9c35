// The XML input of `kvo table`: the table's own XML reader, and a check of
// the cell texts in front of it.
//
// Decision: the table's XML reader stores a text that does not fit a cell
// (see table_csv.h) changed, without a word. So the bytes are read once
// more here, decoding each cell text as that reader does, and such a text
// is refused with the row and column of its cell, or counted with `lossy`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "dstruct/stringarray.h"
#include "platform/strings.h"
#include "tools/kvo/io.h"
#include "tools/kvo/table_csv.h"

namespace kvo::tool {

// One cell element of the table, as the check measured it.
struct XmlCellScan {
  std::string_view col, row;  // its attribute texts, as written
  size_t chars = 0;  // its length in UTF-16 code units
  uint32_t wide = 0;  // its first character above U+00FF as written, or 0
  // Its first 256 UTF-16 code units, decoded: references (one above
  // U+FFFF as U+FFFD, as the reader takes it), UTF-8 (a byte that does not
  // start a valid, shortest-form sequence is its Latin-1 character), CR LF
  // and a lone CR as LF, comments and declarations left out.
  String text;
};

// Calls `cell` for each cell element of the table the reader takes (the
// first one, or the one whose dataid is `id`), in file order, until it
// returns false; an empty element ("<cell .../>") is a cell with no text.
// It passes over what the reader passes over: comments (which end at the
// first "-->" the reader's matcher finds) and declarations, also inside a
// cell's text, and whole elements the reader skips with their content
// (tables of another dataid, elements of other names in the table). Meant
// for a file the table's reader has accepted, so it is well formed: at a
// construct it does not know it stops.
void ScanXmlCells(std::string_view x, const std::string& id,
                  const std::function<bool(const XmlCellScan&)>& cell);

// The number an address attribute (col, row) holds, as the reader reads
// it: references decoded, blanks around, an optional '+', 1 to 10 decimal
// digits; nothing otherwise.
std::optional<int64_t> XmlCellAddress(std::string_view raw);

// Reads the XML table file `bytes` into `t` with the table's reader
// (through an anonymous memory file, so standard input needs no temporary
// file on the disk), then checks its cell texts. `name` names the input in
// messages. Raises TableError when the file holds no valid table (with the
// dataid `id`, when given) or, without `lossy`, a cell text that does not
// fit ("NAME: row R, column C: reason", the first such cell in file
// order). A cell element that a later one for the same address replaces
// does not count, as its text never reaches the table. Returns the number
// of cells changed to fit.
int64_t LoadXml(const std::string& name, const std::string& bytes, const std::string& id,
                bool lossy, TStringArray& t);
// The same from an input named on the command line; the bytes are kept in
// memory.
int64_t LoadXml(Input& in, const std::string& id, bool lossy, TStringArray& t);

}  // namespace kvo::tool
