// TStringArray: a two-dimensional table of short strings kept in a pooled
// store, built for very many small cells.
//
// Cells are addressed column first, row second. Columns run from 0 to
// NrOfColumns(): column 0 is an extra column ahead of the data columns,
// addressed like the others but without a column attribute and never moved
// by column insertion or removal. Rows run from 1 to NrOfRows(). A row
// number passed in is a *logical* row; the table reaches the *physical* row
// that holds the texts through a sort index, so that sorting permutes
// integers instead of moving texts. While nothing is sorted logical and
// physical rows are the same.
//
// Storage. Cell texts are short strings: at most 255 bytes, each byte a
// Latin-1 character. They are packed into a pool of 32768-byte blocks; each
// cell holds only a 32-bit address (block number in the upper 16 bits,
// 1-based position of the slot inside the block in the lower 16, 0 for "no
// slot", which reads as the empty string). A slot is a length byte followed
// by the characters. A new slot goes into the first block with room (first
// fit); a text that is not longer than the one it replaces is written over
// it in place. Space left behind by other rewrites is garbage until the
// caller runs GarbageCollection(). At most 65535 blocks (2 GiB of text)
// can be addressed.
//
// Texts and UTF-16. Where a cell text meets a UTF-16 string (SetString with
// a String, numeric access, searching and sorting) the cell's bytes are the
// Latin-1 characters U+0000 to U+00FF. Decision: a character above U+00FF
// that comes into a cell is stored as "?", a visible one-byte mark that a
// character was lost, and a text longer than 255 characters or bytes is cut
// to its first 255.
//
// Failures. Misuse raises EKVODStructError with messages that begin with
// "Class TStringArray: "; indices outside the table are not errors (reads
// give "" or 0, writes do nothing). OnChange fires as each operation says.
//
// Handlers. OnChange, OnBeforeSortExchange and OnPercentDone handlers may
// read the table and change it, even resize or clear it. The editing
// operations finish their work before they notify, so a handler never sees
// a half-moved table; Sort reads the row count, the sort index and the
// cells afresh wherever a handler has run, so a handler that shrinks the
// table cannot make it reach outside the table.
//
// XML file. The table is stored as one element:
//
//   <?xml version="1.0" encoding="UTF-8"?>          (only with a header)
//   <strarray dataid="prices">
//   <numcols>3</numcols>
//   <numrows>2</numrows>
//   <cell col="0" row="1">first</cell>
//   <cell col="2" row="1">a &amp; b</cell>
//   <rowattrib row="2">4</rowattrib>
//   <colattrib col="1">7</colattrib>
//   </strarray>
//
// numcols and numrows come first; then one "cell" element for every
// non-empty cell, column 0 included, with its column and its logical row
// (the table is written in its current order); then, optionally, a
// "rowattrib" element for every logical row and a "colattrib" element for
// every data column whose attribute is not 0. Cell text is the exact text
// between the tags: "&", "<", ">", "\"" and the control characters below
// U+0020 are written as references (&amp; &lt; &gt; &quot; &#13; ...), all
// other characters as UTF-8. Readers accept the five named references,
// decimal and hexadecimal character references, a plain ">" in text, any
// white space and line layout between elements, attributes in either order,
// single or double quotes, comments (also inside a cell's text, which then
// reads as the pieces around them), a leading XML declaration, and
// elements of other names
// inside strarray (they are skipped together with their content); a later
// cell element for the same cell replaces the earlier one, and a cell text
// longer than 255 characters keeps its first 255. They reject: a missing
// or non-positive numcols or numrows, a cell or attribute before them or
// outside the declared table, an attribute value outside 0 .. 255, an
// unknown reference, text outside the elements, a tag that is not well
// formed, and a file that ends before "</strarray>". The declared size may hold at most
// MaxXMLTableCells cells (columns 0 to numcols times numrows), so a hostile header cannot claim
// gigabytes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kvobase/types.h"
#include "platform/classes.h"
#include "platform/export.h"
#include "platform/strings.h"
#include "platform/textfile.h"

namespace kvo {

namespace internal {
class TShortStringPool;
}

// Size of one pool block in bytes.
inline constexpr int32_t StringPoolSize = 32768;

// One block of the string pool.
using TStringPool = std::array<uint8_t, StringPoolSize>;

// The most blocks a 16-bit block number can address.
inline constexpr int32_t MaxStringPoolBlocks = 65535;

// The most cell addresses (columns 0 .. NrOfColumns times the allocated
// rows) a table may hold: 2^31, which is 8 GiB of addresses. Resize refuses
// more (returns False) rather than ask the system for memory it would only
// promise.
inline constexpr int64_t MaxStringArrayCells = int64_t{1} << 31;

// The most cells (columns 0 .. numcols times numrows) a table read from an
// XML file may declare: 2^26, which is 256 MiB of cell addresses.
inline constexpr int64_t MaxXMLTableCells = int64_t{1} << 26;

// The tag names of the XML file: the element that holds the column count,
// the row count, one cell, the end of the table, and a name that is never
// written (a placeholder readers skip like any unknown element).
inline constexpr std::array<std::string_view, 5> StrArrayXMLTags = {"numcols", "numrows", "cell",
                                                                    "/strarray", "dummy"};

// The event that builds a sort key: OutString comes in equal to InString
// (the cell text) and the handler may replace it.
using TBeforeSortExchgEvent =
    std::function<void(TObject* Sender, const String& InString, String& OutString)>;

class KVO_API TStringArray : public TComponent {
 public:
  // A table of one data column (plus column 0) and one row, AllocRowsBy 10
  // with 10 rows allocated, one pool block, every cell empty, identity sort
  // index, attributes 0, no handlers. Raises EKVODStructError
  // "Class TStringArray: failed to initialize (out of memory)" when the
  // storage cannot be had.
  explicit TStringArray(TComponent* AOwner = nullptr);
  ~TStringArray() override;

  // ---- Dimensions and properties -------------------------------------------

  // NrOfColumns, SetNrCols
  //
  // The number of data columns (>= 1). SetNrCols(n) is Resize(n, NrOfRows()).
  int32_t NrOfColumns() const { return FNCol; }
  void SetNrCols(int32_t Value) { Resize(Value, FNRow); }

  // NrOfRows, SetNrRows
  //
  // The number of rows (>= 1). SetNrRows(n) is Resize(NrOfColumns(), n).
  int32_t NrOfRows() const { return FNRow; }
  void SetNrRows(int32_t Value) { Resize(FNCol, Value); }

  // AllocRowsBy, SetAllocRowsBy
  //
  // The step in which row storage grows (default 10). The setter only stores
  // the value. Decision: a value below 1 counts as 1 when storage is next
  // reallocated (the stored value stays as given).
  int32_t AllocRowsBy() const { return FAllocRowsBy; }
  void SetAllocRowsBy(int32_t Value) { FAllocRowsBy = Value; }

  // NumBuffers
  //
  // The number of pool blocks (>= 1); shows how far the pool has grown.
  int32_t NumBuffers() const;

  // AllocatedRows
  //
  // The number of rows for which storage is allocated: NrOfRows() rounded up
  // to a multiple of AllocRowsBy at the last reallocation.
  int32_t AllocatedRows() const { return FRAllocated; }

  // FirstFreePosition
  //
  // The 1-based position of the first unused byte of pool block `Block`
  // (1 .. NumBuffers()), 1 .. 32768; 0 for another block number.
  int32_t FirstFreePosition(int32_t Block) const;

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Handler) { FOnChange = std::move(Handler); }
  const TBeforeSortExchgEvent& OnBeforeSortExchange() const { return FOnBefSortExc; }
  void SetOnBeforeSortExchange(TBeforeSortExchgEvent Handler) {
    FOnBefSortExc = std::move(Handler);
  }
  const TOnPercentDoneEvent& OnPercentDone() const { return FOnPercentDone; }
  void SetOnPercentDone(TOnPercentDoneEvent Handler) { FOnPercentDone = std::move(Handler); }

  // Changed
  //
  // Fires OnChange with this table as Sender (nothing when unset).
  void Changed();

  // ---- Cells ----------------------------------------------------------------

  // GetString
  //
  // The text of cell (c, logical row r) as Latin-1 bytes; "" when the cell
  // has no slot or lies outside columns 0 .. NrOfColumns, rows 1 .. NrOfRows.
  std::string GetString(int32_t c, int32_t r) const;

  // GetUnicodeString
  //
  // The same text as a UTF-16 string (each byte its Latin-1 character).
  String GetUnicodeString(int32_t c, int32_t r) const;

  // SetString
  //
  // Stores s in cell (c, logical row r) and fires OnChange; outside the table
  // nothing happens and nothing fires. A text longer than 255 bytes keeps
  // its first 255. The String form stores each character as its Latin-1
  // byte, a character above U+00FF as "?". A text no longer than the cell's
  // current one is written over it in place (the address stays); any other
  // text, also an empty one for a cell without a slot, takes a new slot in
  // the first block with room, or in a new block at the end of the pool.
  // Raises EKVODStructError "Class TStringArray: string pool is full" when
  // a new block is needed beyond MaxStringPoolBlocks (run
  // GarbageCollection); the cell is then unchanged, since storing the text
  // anywhere else, or dropping it, would corrupt or lose data.
  void SetString(int32_t c, int32_t r, std::string_view s);
  void SetString(int32_t c, int32_t r, StringView s);
  void SetString(int32_t c, int32_t r, const char* s) { SetString(c, r, std::string_view(s)); }

  // GetAsNumber
  //
  // The cell text read as a number: blanks (code 32) at both ends are
  // removed, every comma becomes a point (so "3,5" reads as 3.5), and the
  // rest must be a decimal number (optional sign, digits, optional point
  // and fraction, optional exponent "E" or "e" with optional sign). An empty
  // text (or a cell outside the table) gives 0. Anything else raises
  // EKVODStructError "Class TStringArray: invalid numeric string:
  // [<c>,<r>]: <text>" with the arguments and the untrimmed cell text. A
  // magnitude beyond the double range gives +/-infinity.
  double GetAsNumber(int32_t c, int32_t r) const;

  // GetAsInteger
  //
  // As GetAsNumber, then clamped to -2147483647 .. 2147483647 and rounded
  // to the nearest integer, ties to the even neighbour (2.5 gives 2, 3.5
  // gives 4). Same error as GetAsNumber.
  int32_t GetAsInteger(int32_t c, int32_t r) const;

  // ---- Size and bulk operations ---------------------------------------------

  // Resize
  //
  // Sets the number of data columns and rows. The same dimensions: True at
  // once, nothing fires. Nc <= 0 or Nr <= 0: False, nothing changes. When the
  // column count changes or Nr exceeds the allocated rows, storage is
  // reallocated to Nr rounded up to a multiple of AllocRowsBy (this may
  // shrink it). Cells and attributes that stay in the table keep their
  // values at their physical rows; rows and columns that come in are empty
  // with attribute 0; cells that leave are emptied (their texts stay in the
  // pool as garbage). Any sorted order is given up (identity index), and
  // OnChange fires. The pool is neither compacted nor shrunk.
  // Decision: when storage cannot be had, or the table would hold more than
  // MaxStringArrayCells addresses, the table stays exactly as it was
  // (sorted order included), OnChange fires and the result is False.
  bool Resize(int32_t Nc, int32_t Nr);

  // AddRow
  //
  // Resize(NrOfColumns(), NrOfRows() + 1); returns NrOfRows() afterwards
  // (unchanged when the resize failed).
  int32_t AddRow();

  // Clear
  //
  // Empties every cell, resets the sort index and all attributes, and
  // shrinks the pool to one empty block. Dimensions and allocation stay;
  // nothing fires.
  void Clear();

  // Fill
  //
  // An empty s is Clear(). Otherwise SetString(c, r, s) for every column 0 ..
  // NrOfColumns (outer) and row 1 .. NrOfRows (inner), firing OnChange once
  // per cell.
  void Fill(std::string_view s);
  void Fill(StringView s);

  // GarbageCollection
  //
  // Compacts each pool block on its own: its live slots are packed to its
  // start in the order columns 0 .. NrOfColumns, physical rows 1 .. NrOfRows,
  // and its first free position becomes one more than their total size.
  // Texts never move between blocks and no block is released (NumBuffers
  // does not change). Nothing fires.
  // Cost: two passes over the cells sort them by block (a counting sort that
  // keeps the order above), then each block is packed through one scratch
  // block, so the time is linear in the cells plus the blocks.
  void GarbageCollection();

  // ---- Attributes and emptiness ---------------------------------------------

  // GetRowAttrib, SetRowAttrib
  //
  // The attribute byte of logical row r; it belongs to the row's texts and
  // travels with them when rows are sorted, committed, inserted or removed.
  // 0 outside 1 .. NrOfRows; the setter fires OnChange and ignores rows
  // outside. The library never interprets the byte.
  uint8_t GetRowAttrib(int32_t r) const;
  void SetRowAttrib(int32_t r, uint8_t b);

  // GetColAttrib, SetColAttrib
  //
  // The attribute byte of data column c (column 0 has none); 0 outside 1 ..
  // NrOfColumns; the setter fires OnChange and ignores columns outside.
  uint8_t GetColAttrib(int32_t c) const;
  void SetColAttrib(int32_t c, uint8_t b);

  // ColumnEmpty
  //
  // True when every cell of column ACol, rows 1 .. NrOfRows, is empty or
  // blanks (code 32) only; a column outside the table counts as empty.
  bool ColumnEmpty(int32_t ACol) const;

  // RowEmpty
  //
  // The same test over columns 1 .. NrOfColumns of logical row ARow (column 0
  // is not looked at); a row outside the table counts as empty.
  bool RowEmpty(int32_t ARow) const;

  // ---- Copying ---------------------------------------------------------------

  // Assign
  //
  // From a TStringArray (or a descendant): an exact image of the source:
  // dimensions, AllocRowsBy, allocation, pool blocks byte for byte (garbage
  // included), cell addresses, sort index, attributes and the three event
  // handlers. Nothing fires. Any other source, or nullptr, goes to the base
  // class, which raises EConvertError. Raises EKVODStructError "Class
  // TStringArray: not enough memory to copy" when the copy cannot be
  // allocated; the table is then unchanged.
  void Assign(const TPersistent* Source) override;

  // AssignTo
  //
  // Into a TStringArray: Dest->Assign(this); other destinations go to the
  // base class.
  void AssignTo(TPersistent* Dest) const override;

  // ---- Sorting ---------------------------------------------------------------

  // Sort
  //
  // Comb sort of the logical rows by column Col (0 allowed) and, where two
  // keys of Col are equal ignoring case, by column ColSec (ColSec <= 0: no
  // second key). Only the sort index is permuted; texts and row attributes
  // stay at their physical rows. A key is the cell text, or what
  // OnBeforeSortExchange makes of it; keys are compared after lower-casing
  // A to Z, ordinally by UTF-16 code units (a proper prefix is smaller).
  // Ascending exchanges a pair when the first key is greater, descending
  // when it is smaller; equal keys are never exchanged (the sort is not
  // stable). The gap starts at NrOfRows and shrinks by the factor 1.3 each
  // pass until a pass with gap 1 exchanges nothing.
  // OnPercentDone gets 0 first, then after each pass the comparisons done
  // relative to an estimate (it can exceed 100 when extra passes with gap 1
  // are needed), then 100. OnChange fires once when there are two rows or
  // more. Columns outside the table read as empty and leave the order.
  // Cost: without an OnBeforeSortExchange handler the stored bytes are
  // compared in place through an A-to-Z lower-casing table (the same order
  // as comparing the UTF-16 forms) and no text is copied; with a handler
  // the key strings are reused, so comparisons stop allocating once the
  // keys have grown to the longest.
  void Sort(int32_t Col, int32_t ColSec, bool Ascending);

  // UnSort
  //
  // Shows the rows in physical order again (identity index); fires OnChange.
  void UnSort();

  // CommitSorting
  //
  // Makes the current order physical: every logical row i gets the cell
  // addresses and the attribute of the physical row it shows, and the index
  // becomes the identity. Texts do not move in the pool; nothing fires.
  void CommitSorting();

  // GetSortOrder
  //
  // The physical row shown at logical row ix; -1 outside 1 .. NrOfRows.
  int32_t GetSortOrder(int32_t ix) const;

  // SetSortOrder
  //
  // Makes logical row ix show physical row `position` when both lie in 1 ..
  // NrOfRows; otherwise nothing. The caller keeps the index a permutation;
  // nothing fires.
  void SetSortOrder(int32_t ix, int32_t position);

  // ---- Searching -------------------------------------------------------------

  // FindCell
  //
  // Searches the cells row by row (logical rows ascending, columns ascending
  // inside a row) for the first one that contains FindStr (an empty FindStr
  // never matches). Unless MatchCase, both sides are compared with A to Z
  // lower-cased. Column range: 0 .. NrOfColumns when ColLow or ColHigh is
  // -1; row range: 1 .. NrOfRows when both RowLow and RowHigh are -1. The
  // bounds are clamped to the table and swapped when reversed. On a match
  // Col and row (logical) are set and the result is True; otherwise they
  // are left as they were.
  bool FindCell(const String& FindStr, bool MatchCase, int32_t ColLow, int32_t ColHigh,
                int32_t RowLow, int32_t RowHigh, int32_t& Col, int32_t& row) const;

  // FindCellExact
  //
  // As FindCell, but a cell matches when its whole text equals FindStr (an
  // empty FindStr finds an empty cell).
  bool FindCellExact(const String& FindStr, bool MatchCase, int32_t ColLow, int32_t ColHigh,
                     int32_t RowLow, int32_t RowHigh, int32_t& Col, int32_t& row) const;

  // FindCellInSortedColumn
  //
  // Binary search for a cell equal to FindStr in column ColIx, rows RowLow ..
  // RowHigh (both -1: all rows; clamped, swapped when reversed), which the
  // caller keeps sorted ascending (ColIsAscending) or descending under the
  // same comparison (ordinal, A to Z lower-cased unless MatchCase). On a hit
  // `row` is moved up to the first row of its run of equal texts (this may
  // go above RowLow) and the result is True. Without a hit the result is
  // False and `row` holds the last row probed.
  bool FindCellInSortedColumn(const String& FindStr, bool MatchCase, int32_t ColIx, int32_t RowLow,
                              int32_t RowHigh, bool ColIsAscending, int32_t& row) const;

  // ---- Row and column editing ------------------------------------------------

  // InsertRow
  //
  // For 1 <= r <= NrOfRows (otherwise nothing): an empty row with attribute
  // 0 appears at logical row r and every other row keeps its current,
  // possibly sorted, order. Physically the new row takes the place of the
  // row that was shown at r, and the rows from there on move one down. A row
  // cannot be inserted behind the last (AddRow appends one).
  void InsertRow(int32_t r);

  // RemoveRow
  //
  // For 1 <= r <= NrOfRows (otherwise nothing): removes logical row r; the
  // other rows keep their order. A table of one row has that row emptied
  // (texts and attribute) instead, and NrOfRows stays 1.
  void RemoveRow(int32_t r);

  // CopyRow
  //
  // Copies the texts of columns 0 .. NrOfColumns and the attribute of logical
  // row Source to logical row Target, when both lie in 1 .. NrOfRows.
  void CopyRow(int32_t Source, int32_t Target);

  // InsertColumn
  //
  // For 1 <= c <= NrOfColumns (otherwise nothing): an empty data column with
  // attribute 0 appears at c and the columns from c on move one to the
  // right. Column 0 never moves. Gives up any sorted order.
  void InsertColumn(int32_t c);

  // RemoveColumn
  //
  // For 1 <= c <= NrOfColumns (otherwise nothing): removes data column c.
  // With one data column, column 1 is emptied instead (texts and attribute)
  // and the count stays 1. Gives up any sorted order.
  //
  // The editing operations move cell addresses rather than copying texts,
  // so they leave no garbage in the pool; OnChange still fires once per
  // cell and attribute moved or emptied, and once per resize.
  void RemoveColumn(int32_t c);

  // ---- XML file --------------------------------------------------------------

  // SaveAsXMLFile
  //
  // Writes the XML declaration and the table (format above) to the file
  // FName, replacing it. DataID goes into the dataid attribute. The file
  // is saved without loss (SaveTextFileWithoutLoss): it is written aside
  // and renamed over FName only when complete, so a failure, or an
  // exception from an OnChange or other handler the save runs, leaves the
  // previous file as it was. Errors of the file layer (EInOutError) pass
  // through.
  void SaveAsXMLFile(const String& FName, const String& DataID) const;

  // LoadFromXMLFile
  //
  // Reads the file FName with ReadFromOpenXMLFile. False when the file
  // cannot be opened or holds no valid table with that DataID.
  bool LoadFromXMLFile(const String& FName, const String& DataID);

  // WriteToOpenXMLFile
  //
  // Writes the table as one strarray element at the current position of
  // TFile, which is open for writing; with CreateHeader the XML declaration
  // comes first. Every element stands on a line of its own.
  void WriteToOpenXMLFile(TTextFile& TFile, bool CreateHeader, const String& DataID) const;

  // ReadFromOpenXMLFile
  //
  // Reads from the current position of TFile (open for reading) up to and
  // including the line that holds the matching "</strarray>". Elements
  // whose dataid differs from DataID are skipped; an empty DataID takes the
  // first table. On success the table holds exactly the texts, dimensions
  // and attributes of the file (identity order, a compact pool), OnChange
  // fires once, and the result is True. On any failure (see the format
  // above) the result is False and the table is unchanged; the file is left
  // wherever reading stopped. Never raises for bad content; errors of the
  // file layer (EInOutError) pass through.
  bool ReadFromOpenXMLFile(TTextFile& TFile, const String& DataID);

 private:
  // Address of cell (c, physical row p); both in range.
  uint32_t& Addr(int32_t c, int32_t p) { return FPoiArray[c][p - 1]; }
  uint32_t Addr(int32_t c, int32_t p) const { return FPoiArray[c][p - 1]; }
  // Physical row of logical row r (in range).
  int32_t Phys(int32_t r) const { return FSortIx[r - 1]; }
  bool InTable(int32_t c, int32_t r) const { return c >= 0 && c <= FNCol && r >= 1 && r <= FNRow; }
  // The text of cell (c, physical row p) as a view into the pool.
  std::string_view CellView(int32_t c, int32_t p) const;
  // Writes the bytes into the cell whose address is `a` (in/out).
  void StoreText(uint32_t& a, std::string_view s);
  // Resize without notifying; Attempted tells whether Resize would notify
  // (the dimensions were valid and differed, whether or not it succeeded).
  bool ResizeIntern(int32_t Nc, int32_t Nr, bool& Attempted);
  void ResetSortIndex();
  void NotifyTimes(int64_t n);
  void BeforeSortExchange(const String& InString, String& OutString);
  bool FindCellIntern(const String& FindStr, bool MatchCase, int32_t ColLow, int32_t ColHigh,
                      int32_t RowLow, int32_t RowHigh, int32_t& Col, int32_t& row,
                      bool WholeText) const;
  void SortPlain(int32_t Col, int32_t ColSec, bool Ascending, int64_t Estimate);
  void SortWithKeys(int32_t Col, int32_t ColSec, bool Ascending, int64_t Estimate);
  void ReportPercent(int64_t Done, int64_t Estimate);
  void SwapContents(TStringArray& Other);

  int32_t FNCol = 1;
  int32_t FNRow = 1;
  int32_t FAllocRowsBy = 10;
  int32_t FRAllocated = 0;
  // FPoiArray[c][p - 1]: address of column c, physical row p. Decision:
  // unsigned, since block numbers above 32767 set the top bit.
  std::vector<std::vector<uint32_t>> FPoiArray;
  std::vector<int32_t> FSortIx;
  // The texts (dstruct/internal/stringpool.h); held through a pointer so
  // that this header does not need the internal one. Never null.
  std::unique_ptr<internal::TShortStringPool> FPool;
  std::vector<uint8_t> FRowAttrib;
  std::vector<uint8_t> FColAttrib;
  TNotifyEvent FOnChange;
  TBeforeSortExchgEvent FOnBefSortExc;
  TOnPercentDoneEvent FOnPercentDone;
};

}  // namespace kvo
