// TStringArray: the XML file (writer and a small, strict reader).
#include <algorithm>
#include <optional>

#include "dstruct/stringarray.h"
#include "platform/ascii.h"
#include "platform/convert.h"
#include "platform/exceptions.h"
#include "platform/savefile.h"

namespace kvo {

namespace {

// ---- Writing ----------------------------------------------------------------

template <typename Unit>
void AppendEscaped(String& out, Unit u) {
  const auto c = static_cast<uint32_t>(u);
  switch (c) {
    case '&': out += u"&amp;"; return;
    case '<': out += u"&lt;"; return;
    case '>': out += u"&gt;"; return;
    case '"': out += u"&quot;"; return;
    default: break;
  }
  if (c < 0x20) {
    out += u"&#" + IntToStr(static_cast<int32_t>(c)) + u";";
    return;
  }
  out.push_back(static_cast<Char>(c));
}

String EscapeText(StringView s) {
  String out;
  for (Char c : s) AppendEscaped(out, c);
  return out;
}

String EscapeCell(std::string_view s) {
  String out;
  for (char c : s) AppendEscaped(out, static_cast<uint8_t>(c));
  return out;
}

// ---- Reading ----------------------------------------------------------------

constexpr size_t kMaxName = 64;  // longest element or attribute name
constexpr size_t kMaxAttrValue = 4096;  // longest attribute value kept
constexpr size_t kMaxCellChars = 255;
constexpr size_t kMaxNumberText = 64;  // longer number texts are rejected

bool IsSpace(Char c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }
bool IsNameChar(Char c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         c == u'_' || c == u'-' || c == u'.' || c == u':';
}

// A decimal number of at most 10 digits, blanks around it allowed. A text
// that filled its buffer may have been cut, so it is refused.
std::optional<int64_t> ParseCount(StringView s) {
  if (s.size() >= kMaxNumberText) return std::nullopt;
  size_t i = 0, n = s.size();
  while (i < n && IsSpace(s[i])) ++i;
  while (n > i && IsSpace(s[n - 1])) --n;
  if (i < n && s[i] == u'+') ++i;
  if (i == n || n - i > 10) return std::nullopt;
  int64_t v = 0;
  for (; i < n; ++i) {
    if (s[i] < u'0' || s[i] > u'9') return std::nullopt;
    v = v * 10 + (s[i] - u'0');
  }
  return v;
}

struct Tag {
  enum Kind { kStart, kEnd, kEmpty } kind = kStart;  // kEmpty: <name ... />
  String name;
  std::vector<std::pair<String, String>> attrs;
  const String* Attr(StringView key) const {
    for (const auto& [k, v] : attrs)
      if (k == key) return &v;
    return nullptr;
  }
};

// Characters of an open text file, its lines joined by LF.
class XmlReader {
 public:
  explicit XmlReader(TTextFile& f) : FFile(f) {}

  bool Next(Char& c) {
    if (FPos < FLine.size()) {
      c = FLine[FPos++];
      return true;
    }
    if (FHaveLine) {  // the end of a line read before
      FHaveLine = false;
      c = u'\n';
      return true;
    }
    if (FFile.Eof()) return false;
    FLine = FFile.ReadLn();
    FPos = 0;
    FHaveLine = true;
    return Next(c);
  }

  // Expects the literal text next.
  bool Expect(StringView s) {
    Char c;
    for (Char want : s)
      if (!Next(c) || c != want) return false;
    return true;
  }

  // Skips to just after the text `end`.
  bool SkipPast(StringView end) {
    size_t matched = 0;
    Char c;
    while (matched < end.size()) {
      if (!Next(c)) return false;
      if (c == end[matched]) ++matched;
      else matched = (c == end[0]) ? 1 : 0;
    }
    return true;
  }

  // Reads character data up to the next "<" (consumed), decoding
  // references. At most `keep` characters are kept; `plain` is false when
  // non-blank text was seen.
  bool Text(String& out, size_t keep, bool& plain) {
    out.clear();
    plain = true;
    Char c;
    for (;;) {
      if (!Next(c)) return false;
      if (c == u'<') return true;
      if (c == u'&' && !Reference(c)) return false;
      if (!IsSpace(c)) plain = false;
      if (out.size() < keep) out.push_back(c);
    }
  }

  // After "<": one markup item. Declarations and comments are skipped
  // (returns true with skipped = true).
  bool ReadTag(Tag& tag, bool& skipped) {
    skipped = false;
    tag = Tag();
    Char c;
    if (!Next(c)) return false;
    if (c == u'?') {
      skipped = true;
      return SkipPast(u"?>");
    }
    if (c == u'!') {
      skipped = true;
      if (!Expect(u"--")) return false;
      return SkipPast(u"-->");
    }
    if (c == u'/') {
      tag.kind = Tag::kEnd;
      if (!Next(c)) return false;
    }
    while (IsNameChar(c)) {
      if (tag.name.size() >= kMaxName) return false;
      tag.name.push_back(c);
      if (!Next(c)) return false;
    }
    if (tag.name.empty()) return false;
    for (;;) {
      while (IsSpace(c))
        if (!Next(c)) return false;
      if (c == u'>') return true;
      if (c == u'/') {
        if (tag.kind == Tag::kEnd || !Next(c) || c != u'>') return false;
        tag.kind = Tag::kEmpty;
        return true;
      }
      if (tag.kind == Tag::kEnd || !IsNameChar(c)) return false;
      String key, value;
      while (IsNameChar(c)) {
        if (key.size() >= kMaxName) return false;
        key.push_back(c);
        if (!Next(c)) return false;
      }
      while (IsSpace(c))
        if (!Next(c)) return false;
      if (c != u'=') return false;
      do {
        if (!Next(c)) return false;
      } while (IsSpace(c));
      if (c != u'"' && c != u'\'') return false;
      const Char quote = c;
      for (;;) {
        if (!Next(c)) return false;
        if (c == quote) break;
        if (c == u'<') return false;
        if (c == u'&' && !Reference(c)) return false;
        if (value.size() < kMaxAttrValue) value.push_back(c);
      }
      tag.attrs.emplace_back(std::move(key), std::move(value));
      if (!Next(c)) return false;
      if (!IsSpace(c) && c != u'>' && c != u'/') return false;
    }
  }

 private:
  // After "&": a named or numeric reference, replaced by its character. A
  // character beyond U+FFFF (which a cell could not hold anyway) becomes
  // U+FFFD.
  bool Reference(Char& out) {
    String name;
    Char c;
    for (;;) {
      if (!Next(c)) return false;
      if (c == u';') break;
      if (name.size() >= 10) return false;
      name.push_back(c);
    }
    static constexpr std::pair<std::u16string_view, Char> kNamed[] = {
        {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'}, {u"apos", u'\''}};
    for (const auto& [n, ch] : kNamed)
      if (name == n) {
        out = ch;
        return true;
      }
    if (name.size() < 2 || name[0] != u'#') return false;
    const bool hex = name[1] == u'x' || name[1] == u'X';
    size_t i = hex ? 2 : 1;
    if (i == name.size()) return false;
    uint32_t v = 0;
    for (; i < name.size(); ++i) {
      const int digit = AsciiHexDigitValue(name[i]);
      if (digit < 0 || (!hex && digit > 9)) return false;
      v = v * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
      if (v > 0x10FFFF) return false;
    }
    out = v > 0xFFFF ? Char{0xFFFD} : static_cast<Char>(v);
    return true;
  }

  TTextFile& FFile;
  String FLine;
  size_t FPos = 0;
  bool FHaveLine = false;
};

// Skips the content of an element whose start tag was just read, up to and
// including its end tag.
bool SkipElement(XmlReader& in) {
  int depth = 1;
  String text;
  bool plain;
  while (depth > 0) {
    if (!in.Text(text, 0, plain)) return false;
    Tag tag;
    bool skipped;
    if (!in.ReadTag(tag, skipped)) return false;
    if (skipped) continue;
    if (tag.kind == Tag::kStart) ++depth;
    if (tag.kind == Tag::kEnd) --depth;
  }
  return true;
}

// The text content of a simple element and its end tag. Comments inside
// the text are dropped and the pieces around them joined.
bool ElementText(XmlReader& in, const String& name, size_t keep, String& text) {
  text.clear();
  String piece;
  bool plain;
  for (;;) {
    if (!in.Text(piece, keep, plain)) return false;
    text.append(piece, 0, keep - std::min(keep, text.size()));
    Tag tag;
    bool skipped;
    if (!in.ReadTag(tag, skipped)) return false;
    if (!skipped) return tag.kind == Tag::kEnd && tag.name == name;
  }
}

std::optional<int64_t> AttrNumber(const Tag& tag, StringView key) {
  const String* v = tag.Attr(key);
  return v ? ParseCount(*v) : std::nullopt;
}

}  // namespace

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
    if (!in.SkipPast(u"<")) return false;
    if (!in.ReadTag(tag, skipped)) return false;
    if (skipped || tag.kind != Tag::kStart || tag.name != u"strarray") continue;
    const String* id = tag.Attr(u"dataid");
    if (DataID.empty() || (id && *id == DataID)) break;
    if (!SkipElement(in)) return false;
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
    if (!in.Text(text, 0, plain) || !plain) return false;
    if (!in.ReadTag(tag, skipped)) return false;
    if (skipped) continue;
    if (tag.kind == Tag::kEnd) {
      if (tag.name != u"strarray" || !sized) return false;
      break;
    }
    const bool empty = tag.kind == Tag::kEmpty;
    if (tag.name == u"numcols" || tag.name == u"numrows") {
      if (empty || !ElementText(in, tag.name, kMaxNumberText, text)) return false;
      const auto v = ParseCount(text);
      if (!v || *v < 1 || *v > INT32_MAX - 1) return false;
      (tag.name == u"numcols" ? ncols : nrows) = *v;
      if (ncols > 0 && nrows > 0 && !sized) {
        if ((ncols + 1) * nrows > MaxXMLTableCells) return false;
        if (!table.Resize(static_cast<int32_t>(ncols), static_cast<int32_t>(nrows))) return false;
        sized = true;
      } else if (sized) {
        return false;  // a second size after the cells may have been placed
      }
    } else if (tag.name == u"cell") {
      const auto c = AttrNumber(tag, u"col"), r = AttrNumber(tag, u"row");
      if (!sized || !c || !r || *c > ncols || *r < 1 || *r > nrows) return false;
      text.clear();
      if (!empty && !ElementText(in, tag.name, kMaxCellChars, text)) return false;
      table.SetString(static_cast<int32_t>(*c), static_cast<int32_t>(*r), StringView(text));
    } else if (tag.name == u"rowattrib" || tag.name == u"colattrib") {
      const bool isRow = tag.name == u"rowattrib";
      const auto ix = AttrNumber(tag, isRow ? u"row" : u"col");
      if (!sized || empty || !ix || *ix < 1 || *ix > (isRow ? nrows : ncols)) return false;
      if (!ElementText(in, tag.name, kMaxNumberText, text)) return false;
      const auto b = ParseCount(text);
      if (!b || *b > 255) return false;
      if (isRow) table.SetRowAttrib(static_cast<int32_t>(*ix), static_cast<uint8_t>(*b));
      else table.SetColAttrib(static_cast<int32_t>(*ix), static_cast<uint8_t>(*b));
    } else if (!empty && !SkipElement(in)) {
      return false;
    }
  }
  SwapContents(table);
  Changed();
  return true;
}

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
