// Fuzz target for the XML input of `kvo table` (tools/kvo/table_xml.h):
// the table's own XML reader and the check of the cell texts after it.
//
// The first input byte steers the run: bits 0-1 choose the dataid asked
// for ("", "", "a" or "t"). The rest is the file, with the start of a
// table (the strarray tag with that dataid, numcols 3, numrows 4) put
// before it when bit 7 is set and the end tag after it when bit 6 is set,
// so that the run reaches the cells without having to find the frame
// first.
//
// Checked:
// - the strict and the lossy load agree: the strict one succeeds exactly
//   when the lossy one succeeds without changing a cell, fails on a text
//   that does not fit exactly when the lossy one changes at least one,
//   and otherwise both fail with the same message;
// - the check reads the same cells as the table: every cell the table
//   holds text in has a cell element the check measured (the last one for
//   its address wins, as in the table), and the table holds that element's
//   text as the check decoded it, with '?' for each UTF-16 unit above
//   U+00FF and cut to 255 characters; a cell the check measured and the
//   table left empty had an empty last element;
// - a loaded table written with the table's XML writer loads strictly,
//   without a change, to the same table.
//
// Raw inputs that may declare more than 2^20 cells are skipped.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "dstruct/stringarray.h"
#include "fuzz/support.h"
#include "platform/streams.h"
#include "platform/textfile.h"
#include "tools/kvo/table_xml.h"

namespace {

using kvo::String;
using kvo::TStringArray;
using kvo::tool::TableError;

struct Loaded {
  bool ok = false;
  int64_t altered = 0;
  std::string error;
};

Loaded Load(const std::string& bytes, const std::string& id, bool lossy, TStringArray& t) {
  Loaded r;
  try {
    r.altered = kvo::tool::LoadXml("in.xml", bytes, id, lossy, t);
    r.ok = true;
  } catch (const TableError& e) {
    r.error = e.what();
  }
  return r;
}

bool IsMisfit(const std::string& error) {
  return error.find("cannot be stored") != std::string::npos ||
         error.find("does not fit a cell") != std::string::npos;
}

// What the table stores of a decoded text.
String Stored(const String& text) {
  String s = text.substr(0, kvo::tool::kMaxCellChars);
  for (auto& c : s)
    if (c > 0xFF) c = u'?';
  return s;
}

std::string WrittenXml(const TStringArray& t, const std::string& id) {
  kvo::TStringStream s(kvo::teLatin1);
  kvo::TTextFile f(u"out.xml");
  f.RewriteStream(&s);
  t.WriteToOpenXMLFile(f, true, kvo::FromUtf8(id));
  f.Close();
  return s.DataString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const kIds[] = {"", "", "a", "t"};
  const std::string id = kIds[data[0] & 3];
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 0x80)
    bytes = "<strarray dataid=\"" + id + "\"><numcols>3</numcols><numrows>4</numrows>" + bytes;
  if (data[0] & 0x40) bytes += "</strarray>";
  // A declared size is at most ten digits: skip inputs that might declare
  // a large table, so that a run tests the reader rather than memory.
  for (size_t at = 0; (at = bytes.find("<num", at)) != std::string::npos; ++at) {
    const size_t gt = bytes.find('>', at);
    if (gt == std::string::npos) break;
    size_t digits = 0;
    for (size_t k = gt + 1; k < bytes.size() && bytes[k] != '<'; ++k) digits += bytes[k] != ' ';
    if (digits > 3) return 0;
  }

  TStringArray strict, lossy;
  const Loaded s = Load(bytes, id, false, strict);
  const Loaded l = Load(bytes, id, true, lossy);
  if (s.ok) {
    Check(l.ok && l.altered == 0 && s.altered == 0);
    Check(SameCells(strict, lossy));
  } else if (IsMisfit(s.error)) {
    Check(l.ok && l.altered > 0);
  } else {
    Check(!l.ok && l.error == s.error);
  }
  if (!l.ok) return 0;

  // The cells as the check saw them, the last element for an address
  // winning.
  std::map<std::pair<int64_t, int64_t>, String> seen;
  kvo::tool::ScanXmlCells(bytes, id, [&](const kvo::tool::XmlCellScan& cell) {
    const auto c = kvo::tool::XmlCellAddress(cell.col), r = kvo::tool::XmlCellAddress(cell.row);
    if (c && r) seen[{*c, *r}] = cell.text;
    return true;
  });
  for (int32_t r = 1; r <= lossy.NrOfRows(); ++r) {
    for (int32_t c = 0; c <= lossy.NrOfColumns(); ++c) {
      const auto it = seen.find({c, r});
      const String have = lossy.GetUnicodeString(c, r);
      if (it == seen.end()) {
        Check(have.empty());
      } else {
        Check(have == Stored(it->second));
      }
    }
  }

  const std::string again = WrittenXml(lossy, id);
  TStringArray back;
  const Loaded b = Load(again, id, false, back);
  Check(b.ok && b.altered == 0);
  Check(SameCells(lossy, back));
  return 0;
}
