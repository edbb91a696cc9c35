// Fuzz target for TStringArray::ReadFromOpenXMLFile on arbitrary bytes.
//
// The first input byte steers the run: bits 0-1 choose the DataID asked for
// ("", "", "a" or "prices") and bit 2 whether the table is written back with
// the XML declaration. Bit 5 chooses the generating mode, in which the
// remaining bytes describe a valid file (sizes, cells, attributes, comments,
// unknown elements, every form of reference, both quote styles, attributes
// in either order, any layout) together with the table it must give; the
// reader must accept it and give exactly that table. Otherwise the bytes are
// the file itself, with the start of a table (the strarray tag with that
// dataid, numcols 3, numrows 4) put before them when bit 7 is set and the
// end tag after them when bit 6 is set, so that the run reaches the cell
// and attribute parsing without having to discover the frame first.
//
// Raw inputs that may declare more than kMaxFuzzCells cells are skipped.
//
// Checked: a failed read leaves the table exactly as it was; a successful
// one fires OnChange once, gives a table within MaxXMLTableCells in its
// identity order, and that table written with WriteToOpenXMLFile reads back
// to the same dimensions, cells and attributes, and writes again to the same
// bytes.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "dstruct/stringarray.h"
#include "fuzz/support.h"
#include "platform/textfile.h"

namespace {

// ---- Generating mode -------------------------------------------------------------

// The input bytes read one at a time; 0 once they run out.
class ByteSource {
 public:
  ByteSource(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  bool Empty() const { return i_ >= n_; }
  uint8_t Next() { return i_ < n_ ? p_[i_++] : 0; }

 private:
  const uint8_t* p_;
  size_t n_;
  size_t i_ = 0;
};

// The table a generated file must give: texts as Latin-1 bytes.
struct Model {
  int32_t cols = 0, rows = 0;
  std::vector<std::string> cells;  // [(row - 1) * (cols + 1) + col]
  std::vector<uint8_t> rowAttrib, colAttrib;
  std::string& Cell(int32_t c, int32_t r) {
    return cells[static_cast<size_t>(r - 1) * (cols + 1) + c];
  }
};

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// One character of element text in a form chosen by `how`: a named
// reference where one exists, a decimal or hexadecimal character
// reference, or the character itself (UTF-8) where XML allows it.
void AppendChar(std::string& out, uint32_t cp, uint8_t how) {
  const char* named = nullptr;
  switch (cp) {
    case '&': named = "&amp;"; break;
    case '<': named = "&lt;"; break;
    case '>': named = "&gt;"; break;
    case '"': named = "&quot;"; break;
    case '\'': named = "&apos;"; break;
    default: break;
  }
  // Markup characters and control characters must be references (a raw
  // line end would be a line end of the file, not text).
  const bool mustRef = named != nullptr || cp < 0x20;
  switch (how % 4) {
    case 0:
      if (named != nullptr) {
        out += named;
        return;
      }
      break;
    case 1: out += "&#" + std::to_string(cp) + ";"; return;
    case 2: {
      char buf[16];
      std::snprintf(buf, sizeof buf, (how & 4) ? "&#x%X;" : "&#x%x;", cp);
      out += buf;
      return;
    }
    default: break;
  }
  if (mustRef) {
    out += "&#" + std::to_string(cp) + ";";
    return;
  }
  AppendUtf8(out, cp);
}

// White space between elements, including none.
void AppendLayout(std::string& out, uint8_t b) {
  static const char* const kLayouts[] = {"\n", "", " ", "\r\n", "\t\n  ", "\r", "\n\n", "  "};
  out += kLayouts[b % 8];
}

// An attribute with the quote style chosen by `b`.
std::string Attr(const char* name, int64_t v, uint8_t b) {
  const char q = (b & 1) ? '\'' : '"';
  return std::string(" ") + name + "=" + q + std::to_string(v) + q;
}

// Builds a valid file from the bytes, and the table it stands for.
std::string Generate(ByteSource& src, const std::string& dataId, Model& m) {
  std::string out;
  uint8_t b = src.Next();
  if (b & 1) out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  AppendLayout(out, b >> 1);
  if (b & 0x10) {
    // A table of another dataid comes first and must be passed over (an
    // empty DataID takes the first table, so only then is it left out).
    if (!dataId.empty())
      out +=
          "<strarray dataid=\"other\"><numcols>1</numcols><numrows>1</numrows><cell col=\"1\" "
          "row=\"1\">x</cell></strarray>\n";
  }
  if (b & 0x20) out += "<!-- a table -->\n";
  out += "<strarray";
  if (!dataId.empty() || (b & 0x40))
    out += std::string(" dataid=") + ((b & 0x80) ? "'" : "\"") + dataId + ((b & 0x80) ? "'" : "\"");
  out += ">";
  m.cols = src.Next() % 5 + 1;
  m.rows = src.Next() % 6 + 1;
  m.cells.assign(static_cast<size_t>(m.cols + 1) * m.rows, std::string());
  m.rowAttrib.assign(m.rows, 0);
  m.colAttrib.assign(m.cols, 0);
  b = src.Next();
  AppendLayout(out, b);
  const std::string nc =
      "<numcols>" + std::string((b & 8) ? " " : "") + std::to_string(m.cols) + "</numcols>";
  const std::string nr =
      "<numrows>" + std::to_string(m.rows) + ((b & 16) ? "\n" : "") + "</numrows>";
  out += (b & 32) ? nr : nc;
  AppendLayout(out, b >> 3);
  out += (b & 32) ? nc : nr;
  while (!src.Empty()) {
    b = src.Next();
    AppendLayout(out, src.Next());
    switch (b % 8) {
      case 0:
      case 1:
      case 2:
      case 3: {  // a cell
        const int32_t c = src.Next() % (m.cols + 1);
        const int32_t r = src.Next() % m.rows + 1;
        out += "<cell";
        if (b & 8) out += Attr("row", r, b >> 4) + Attr("col", c, b >> 5);
        else out += Attr("col", c, b >> 4) + Attr("row", r, b >> 5);
        out += ">";
        size_t len = src.Next() % 12;
        if (len == 11) len = 250 + src.Next() % 20;  // around the 255 limit
        std::string text;
        for (size_t k = 0; k < len; ++k) {
          uint32_t cp = src.Next();
          const uint8_t how = src.Next();
          if ((how & 0xF0) == 0xF0) cp = 0x100 + cp * 97;  // beyond Latin-1
          if (cp == 0x100) cp = 0x20AC;
          AppendChar(out, cp, how);
          text += cp > 0xFF ? '?' : static_cast<char>(cp);
        }
        if (text.size() > 255) text.resize(255);
        out += "</cell>";
        m.Cell(c, r) = text;
        break;
      }
      case 4: {  // a row attribute
        const int32_t r = src.Next() % m.rows + 1;
        const uint8_t v = src.Next();
        out += "<rowattrib" + Attr("row", r, b >> 3) + ">" + std::to_string(v) + "</rowattrib>";
        m.rowAttrib[r - 1] = v;
        break;
      }
      case 5: {  // a column attribute
        const int32_t c = src.Next() % m.cols + 1;
        const uint8_t v = src.Next();
        out += "<colattrib" + Attr("col", c, b >> 3) + ">" + std::to_string(v) + "</colattrib>";
        m.colAttrib[c - 1] = v;
        break;
      }
      case 6:  // a comment
        out += "<!-- note: <cell col=\"1\" row=\"1\">not a cell</cell> -->";
        break;
      default:  // an element of another name, with content, skipped whole
        out += (b & 8) ? "<dummy>text &amp; <b>more</b></dummy>" : "<note kind='x'/>";
        break;
    }
  }
  AppendLayout(out, b);
  out += "</strarray>\n";
  return out;
}

bool SameAsModel(const kvo::TStringArray& t, Model& m) {
  if (t.NrOfColumns() != m.cols || t.NrOfRows() != m.rows) return false;
  for (int32_t c = 1; c <= m.cols; ++c)
    if (t.GetColAttrib(c) != m.colAttrib[c - 1]) return false;
  for (int32_t r = 1; r <= m.rows; ++r) {
    if (t.GetRowAttrib(r) != m.rowAttrib[r - 1]) return false;
    for (int32_t c = 0; c <= m.cols; ++c)
      if (t.GetString(c, r) != m.Cell(c, r)) return false;
  }
  return true;
}

// ---- Checks -----------------------------------------------------------------------

bool SameTable(const kvo::TStringArray& a, const kvo::TStringArray& b) {
  if (!SameCells(a, b)) return false;
  for (int32_t c = 1; c <= a.NrOfColumns(); ++c)
    if (a.GetColAttrib(c) != b.GetColAttrib(c)) return false;
  for (int32_t r = 1; r <= a.NrOfRows(); ++r)
    if (a.GetRowAttrib(r) != b.GetRowAttrib(r)) return false;
  return true;
}

void WriteTable(const kvo::TStringArray& t, const std::string& path, bool header,
                const kvo::String& id) {
  std::remove(path.c_str());
  kvo::TTextFile f(kvo::FromUtf8(path));
  f.Rewrite();
  t.WriteToOpenXMLFile(f, header, id);
  f.Close();
}

// The largest table (columns 0 .. numcols times numrows) one raw input may
// declare. The library accepts up to MaxXMLTableCells (2^26) cells, which
// one input then allocates, writes back and compares cell by cell for
// minutes; such inputs are skipped so that the target keeps exploring at
// thousands of inputs per second. Generated inputs stay far below it.
constexpr int64_t kMaxFuzzCells = int64_t{1} << 16;

// Whether the bytes may declare a table above kMaxFuzzCells: every
// "numcols" and "numrows" element text is read the way the reader could
// read it (comments dropped, since the reader joins the text around them;
// every digit counted), and a text with a reference counts as large, since a
// reference can spell any digit.
bool MayDeclareLargeTable(const std::string& bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size();) {
    const size_t open = bytes.find("<!--", i);
    text.append(bytes, i, open == std::string::npos ? std::string::npos : open - i);
    if (open == std::string::npos) break;
    const size_t close = bytes.find("-->", open + 4);
    if (close == std::string::npos) break;
    i = close + 3;
  }
  constexpr int64_t kCap = int64_t{1} << 30;
  int64_t most[2] = {0, 0};
  const char* const names[2] = {"numcols", "numrows"};
  for (int k = 0; k < 2; ++k) {
    for (size_t pos = text.find(names[k]); pos != std::string::npos;
         pos = text.find(names[k], pos + 1)) {
      const size_t start = text.find('>', pos);
      if (start == std::string::npos) break;
      const size_t end = text.find('<', start);
      const std::string_view value = std::string_view(text).substr(
          start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
      if (value.find('&') != std::string_view::npos) return true;
      int64_t n = 0;
      for (const char c : value)
        if (c >= '0' && c <= '9') n = std::min(kCap, n * 10 + (c - '0'));
      most[k] = std::max(most[k], n);
    }
  }
  return (most[0] + 1) * most[1] > kMaxFuzzCells;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const kIds[] = {"", "", "a", "prices"};
  const uint8_t steer = data[0];
  const kvo::String id = kvo::FromUtf8(kIds[steer & 3]);
  const bool header = (steer & 4) != 0;

  const bool generate = (steer & 0x20) != 0;
  Model model;
  std::string bytes;
  if (generate) {
    ByteSource src(data + 1, size - 1);
    bytes = Generate(src, kIds[steer & 3], model);
  } else {
    if (steer & 0x80) {
      bytes = "<strarray dataid=\"" + std::string(kIds[steer & 3]) +
              "\">\n<numcols>3</numcols>\n<numrows>4</numrows>\n";
    }
    bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);
    if (steer & 0x40) bytes += "\n</strarray>\n";
  }
  if (!generate && MayDeclareLargeTable(bytes)) return 0;
  if (!WriteFileBytes(ScratchFile(0), bytes)) return 0;

  // A table with content of its own, so that an unchanged table after a
  // failed read means something.
  kvo::TStringArray table;
  table.Resize(2, 3);
  table.SetString(0, 1, "zero");
  table.SetString(1, 2, "one & two");
  table.SetString(2, 3, "\xE9t\xE9");
  table.SetRowAttrib(2, 9);
  table.SetColAttrib(1, 200);
  table.Sort(1, 0, false);
  kvo::TStringArray before;
  before.Assign(&table);
  int changes = 0;
  table.SetOnChange([&changes](kvo::TObject*) { ++changes; });

  kvo::TTextFile in(kvo::FromUtf8(ScratchFile(0)));
  in.Reset();
  const bool ok = table.ReadFromOpenXMLFile(in, id);
  in.Close();
  if (generate) Check(ok && SameAsModel(table, model));
  if (!ok) {
    Check(SameTable(table, before));
    for (int32_t r = 1; r <= table.NrOfRows(); ++r)
      Check(table.GetSortOrder(r) == before.GetSortOrder(r));
    return 0;
  }

  Check(changes == 1);
  Check(table.NrOfColumns() >= 1 && table.NrOfRows() >= 1);
  Check((int64_t{table.NrOfColumns()} + 1) * table.NrOfRows() <= kvo::MaxXMLTableCells);
  for (int32_t r = 1; r <= table.NrOfRows(); ++r) Check(table.GetSortOrder(r) == r);

  // What was read writes and reads back unchanged.
  WriteTable(table, ScratchFile(1), header, id);
  kvo::TStringArray back;
  kvo::TTextFile out(kvo::FromUtf8(ScratchFile(1)));
  out.Reset();
  Check(back.ReadFromOpenXMLFile(out, id));
  out.Close();
  Check(SameTable(table, back));

  // And the file is a fixed point: writing the table read from it gives the
  // same bytes.
  WriteTable(back, ScratchFile(2), header, id);
  Check(ReadFileBytes(ScratchFile(1)) == ReadFileBytes(ScratchFile(2)));
  return 0;
}
