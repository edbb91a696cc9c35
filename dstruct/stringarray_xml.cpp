// TStringArray: the XML file (writer and a small, strict reader).
#include <optional>

#include "dstruct/internal/xml_reader.h"
#include "dstruct/stringarray.h"
#include "platform/convert.h"
#include "platform/exceptions.h"
#include "platform/savefile.h"

namespace kvo {

namespace {

// ---- Writing ----------------------------------------------------------------

String EscapeText(StringView s) {
  // Used for the dataid attribute, which is UTF-16 text rather than stored cell bytes.
  String out;
  internal::AppendXmlEscaped(out, s);
  return out;
}

// Cell text is held as bytes, so it goes through the Latin-1 escaper instead of EscapeText.
String EscapeCell(std::string_view s) {
  String out;
  internal::AppendXmlEscapedLatin1(out, s);
  return out;
}

// ---- Reading ----------------------------------------------------------------

using internal::IsXmlSpace;
using Tag = internal::XmlTag;

// Passed to ElementText as the longest cell text accepted, which matches the one-byte length of a
// stored slot.
constexpr size_t kMaxCellChars = 255;
constexpr size_t kMaxNumberText = 64;  // longer number texts are rejected

// A decimal number of at most 10 digits, blanks around it allowed. A text
// that filled its buffer may have been cut, so it is refused.
std::optional<int64_t> ParseCount(StringView s) {
  // Example: " +42 " is trimmed to "+42", the plus is skipped and the result is 42. A minus sign,
  // an empty text or a text of only blanks gives nullopt.
  if (s.size() >= kMaxNumberText) return std::nullopt;
  size_t i = 0, n = s.size();
  while (i < n && IsXmlSpace(s[i])) ++i;
  while (n > i && IsXmlSpace(s[n - 1])) --n;
  if (i < n && s[i] == u'+') ++i;
  // Ten digits are at most 9999999999, so v cannot overflow int64.
  if (i == n || n - i > 10) return std::nullopt;
  int64_t v = 0;
  for (; i < n; ++i) {
    if (s[i] < u'0' || s[i] > u'9') return std::nullopt;
    v = v * 10 + (s[i] - u'0');
  }
  return v;
}

// Characters of an open text file, its lines joined by LF.
class XmlReader : public internal::XmlReader {
 public:
  // The file is held by reference and must stay open while the reader is in use.
  explicit XmlReader(TTextFile& f) : FFile(f) {}

 protected:
  // Each call hands over one line with LF appended, so text inside an element that spans lines
  // keeps its breaks as LF; false at end of file ends the input.
  bool Fill(String& buf) override {
    if (FFile.Eof()) return false;
    buf = FFile.ReadLn();
    buf.push_back(u'\n');
    return true;
  }

 private:
  TTextFile& FFile;
};

// A missing attribute and a malformed number both give nullopt, and the callers reject them alike.
std::optional<int64_t> AttrNumber(const Tag& tag, StringView key) {
  const String* v = tag.Attr(key);
  return v ? ParseCount(*v) : std::nullopt;
}

}  // namespace

// Rows are written in display order through Phys, so the file holds the sorted view under display
// row numbers. Empty cells are left out; the reader starts from an empty table, so they read back
// empty.
void TStringArray::WriteToOpenXMLFile(TTextFile& TFile, bool CreateHeader,
                                      const String& DataID) const {
  if (CreateHeader) TFile.WriteLn(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  TFile.WriteLn(u"<strarray dataid=\"" + EscapeText(DataID) + u"\">");
  TFile.WriteLn(u"<numcols>" + IntToStr(FNCol) + u"</numcols>");
  TFile.WriteLn(u"<numrows>" + IntToStr(FNRow) + u"</numrows>");
  for (int32_t r = 1; r <= FNRow; ++r) {
    const int32_t p = Phys(r);
    for (int32_t c = 0; c <= FNCol; ++c) {
      const std::string_view text = CellView(c, p);
      if (text.empty()) continue;
      TFile.WriteLn(u"<cell col=\"" + IntToStr(c) + u"\" row=\"" + IntToStr(r) + u"\">" +
                    EscapeCell(text) + u"</cell>");
    }
  }
  for (int32_t r = 1; r <= FNRow; ++r)
    if (const uint8_t b = GetRowAttrib(r))
      TFile.WriteLn(u"<rowattrib row=\"" + IntToStr(r) + u"\">" + IntToStr(b) + u"</rowattrib>");
  for (int32_t c = 1; c <= FNCol; ++c)
    if (const uint8_t b = GetColAttrib(c))
      TFile.WriteLn(u"<colattrib col=\"" + IntToStr(c) + u"\">" + IntToStr(b) + u"</colattrib>");
  TFile.WriteLn(u"</strarray>");
}

void TStringArray::SaveAsXMLFile(const String& FName, const String& DataID) const {
  SaveTextFileWithoutLoss(FName, [&](TTextFile& f) { WriteToOpenXMLFile(f, true, DataID); });
}

bool TStringArray::ReadFromOpenXMLFile(TTextFile& TFile, const String& DataID) {
  XmlReader in(TFile);
  Tag tag;
  bool skipped;
  // Find the table: anything before it is passed over, and so are tables
  // of another DataID.
  for (;;) {
    // When the file ends before a matching table is found, the read fails.
    if (!in.SkipPast(u"<")) return false;
    if (!in.ReadTag(tag, skipped)) return false;
    if (skipped || tag.kind != Tag::kStart || tag.name != u"strarray") continue;
    const String* id = tag.Attr(u"dataid");
    // An empty DataID accepts the first strarray element, whatever its dataid.
    if (DataID.empty() || (id && *id == DataID)) break;
    if (!in.SkipElement()) return false;
  }
  // The table is built aside and only swapped in when the whole element
  // has read well; it keeps this table's allocation step.
  TStringArray table;
  table.FAllocRowsBy = FAllocRowsBy;
  int64_t ncols = 0, nrows = 0;
  bool sized = false;
  String text;
  bool plain;
  for (;;) {
    // Only text that the reader reports as plain may stand between the child elements; anything
    // else fails the read.
    if (!in.Text(text, 0, plain) || !plain) return false;
    if (!in.ReadTag(tag, skipped)) return false;
    if (skipped) continue;
    if (tag.kind == Tag::kEnd) {
      // A table that never got both numcols and numrows is rejected, even if the end tag is well
      // formed.
      if (tag.name != u"strarray" || !sized) return false;
      break;
    }
    const bool empty = tag.kind == Tag::kEmpty;
    if (tag.name == u"numcols" || tag.name == u"numrows") {
      if (empty || !in.ElementText(tag.name, kMaxNumberText, text)) return false;
      const auto v = ParseCount(text);
      // The upper bound keeps ncols + 1, which counts column 0, within int32.
      if (!v || *v < 1 || *v > INT32_MAX - 1) return false;
      (tag.name == u"numcols" ? ncols : nrows) = *v;
      // Sizing happens once both counts are known, whichever of the two comes first.
      if (ncols > 0 && nrows > 0 && !sized) {
        // Column 0 is counted: ncols 3 and nrows 10 make 40 cells. Both factors are below 2^31, so
        // the int64 product cannot overflow.
        if ((ncols + 1) * nrows > MaxXMLTableCells) return false;
        if (!table.Resize(static_cast<int32_t>(ncols), static_cast<int32_t>(nrows))) return false;
        sized = true;
      } else if (sized) {
        return false;  // a second size after the cells may have been placed
      }
    } else if (tag.name == u"cell") {
      const auto c = AttrNumber(tag, u"col"), r = AttrNumber(tag, u"row");
      // col may be 0 but not above ncols; row must lie in 1..nrows. A later cell at the same
      // position overwrites an earlier one.
      if (!sized || !c || !r || *c > ncols || *r < 1 || *r > nrows) return false;
      text.clear();
      // An empty element such as <cell col="1" row="2"/> stores empty text.
      if (!empty && !in.ElementText(tag.name, kMaxCellChars, text)) return false;
      table.SetString(static_cast<int32_t>(*c), static_cast<int32_t>(*r), StringView(text));
    } else if (tag.name == u"rowattrib" || tag.name == u"colattrib") {
      const bool isRow = tag.name == u"rowattrib";
      const auto ix = AttrNumber(tag, isRow ? u"row" : u"col");
      if (!sized || empty || !ix || *ix < 1 || *ix > (isRow ? nrows : ncols)) return false;
      if (!in.ElementText(tag.name, kMaxNumberText, text)) return false;
      const auto b = ParseCount(text);
      // The limit of 255 lets the value fit the uint8_t attribute.
      if (!b || *b > 255) return false;
      if (isRow) table.SetRowAttrib(static_cast<int32_t>(*ix), static_cast<uint8_t>(*b));
      else table.SetColAttrib(static_cast<int32_t>(*ix), static_cast<uint8_t>(*b));
    } else if (!empty && !in.SkipElement()) {
      return false;
    }
  }
  // Any failure above returns before this point, leaving this table and its handlers untouched; on
  // success there is exactly one change notification.
  SwapContents(table);
  Changed();
  return true;
}

// Only an EInOutError from opening is turned into false; any other exception passes to the caller.
bool TStringArray::LoadFromXMLFile(const String& FName, const String& DataID) {
  TTextFile f(FName);
  try {
    f.Reset();
  } catch (const EInOutError&) {
    return false;
  }
  const bool ok = ReadFromOpenXMLFile(f, DataID);
  f.Close();
  return ok;
}

}  // namespace kvo
