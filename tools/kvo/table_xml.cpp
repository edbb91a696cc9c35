// The XML input of `kvo table`; see table_xml.h.
#include "tools/kvo/table_xml.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ascii.h"

namespace kvo::tool {
namespace {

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

// The character a reference "&...;" at x[i] stands for (one of the five
// named ones or a character number); `i` ends behind it. Text that is no
// reference reads as the '&' alone.
uint32_t ReadXmlReference(std::string_view x, size_t& i) {
  const size_t semi = x.find(';', i);
  if (semi == std::string_view::npos || semi - i > 16) {
    ++i;
    return '&';
  }
  const std::string_view ref = x.substr(i + 1, semi - i - 1);
  i = semi + 1;
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  for (const auto& [n, ch] : kNamed)
    if (ref == n) return static_cast<unsigned char>(ch);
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

// Where the end mark `end` of a comment or declaration that starts before
// x[from] is, as the table's reader finds it; npos when it never ends. The
// reader matches the mark character by character and, after a mismatch,
// starts again only at a character equal to the first one of the mark:
// "--->" does not end a comment there (the third '-' restarts the match),
// "---->" does. Any other search would let the check measure text the
// reader skips, or skip text it keeps.
size_t FindEnd(std::string_view x, size_t from, std::string_view end) {
  size_t matched = 0;
  for (size_t k = from; k < x.size(); ++k) {
    if (x[k] == end[matched]) {
      ++matched;
    } else {
      matched = x[k] == end[0] ? 1 : 0;
    }
    if (matched == end.size()) return k + 1 - end.size();
  }
  return std::string_view::npos;
}

// An attribute value as the reader decodes it: references, UTF-8 (as in
// NextChar), in UTF-16.
String AttrText(std::string_view raw) {
  String out;
  for (size_t i = 0; i < raw.size();) {
    const uint32_t c = raw[i] == '&' ? ReadXmlReference(raw, i) : NextChar(raw, i);
    if (c > 0xFFFF) {
      out += static_cast<Char>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<Char>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<Char>(c);
    }
  }
  return out;
}

}  // namespace

std::optional<int64_t> XmlCellAddress(std::string_view raw) {
  const String s = AttrText(raw);
  size_t a = 0, b = s.size();
  const auto blank = [](Char c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
  while (a < b && blank(s[a])) ++a;
  while (b > a && blank(s[b - 1])) --b;
  if (a < b && s[a] == u'+') ++a;
  if (a == b || b - a > 10) return std::nullopt;
  int64_t v = 0;
  for (; a < b; ++a) {
    if (s[a] < u'0' || s[a] > u'9') return std::nullopt;
    v = v * 10 + (s[a] - u'0');
  }
  return v;
}

void ScanXmlCells(std::string_view x, const std::string& id,
                  const std::function<bool(const XmlCellScan&)>& cell) {
  const String wantId = FromUtf8(id);
  bool inTable = false;
  // Above 0 inside an element the reader skips whole (a table of another
  // dataid, an element of another name in the table, and the number
  // elements, which hold no tags): the depth of its start tags.
  int skipDepth = 0;
  XmlTag tag;
  XmlCellScan scan;
  // Steps past a comment or declaration at x[i]; false when there is none.
  // npos in `i` when it never ends.
  const auto skipMarkup = [&](size_t& i) {
    const bool comment = x.compare(i, 4, "<!--") == 0;
    if (!comment && x.compare(i, 2, "<?") != 0) return false;
    const size_t e = FindEnd(x, i + (comment ? 4 : 2), comment ? "-->" : "?>");
    i = e == std::string_view::npos ? e : e + (comment ? 3 : 2);
    return true;
  };
  for (size_t i = 0; (i = x.find('<', i)) != std::string_view::npos;) {
    if (skipMarkup(i)) continue;
    if (!ReadXmlTag(x, i, tag)) return;
    if (skipDepth > 0) {
      if (tag.end) {
        --skipDepth;
      } else if (!tag.empty) {
        ++skipDepth;
      }
      continue;
    }
    if (!inTable) {
      // The reader passes over everything before the table, tag by tag.
      if (tag.name != "strarray" || tag.end || tag.empty) continue;
      if (id.empty() || AttrText(tag.Attr("dataid")) == wantId) {
        inTable = true;
      } else {
        skipDepth = 1;
      }
      continue;
    }
    if (tag.end) return;  // the end of the table
    if (tag.name != "cell") {
      if (!tag.empty) skipDepth = 1;
      continue;
    }
    scan.col = tag.Attr("col");
    scan.row = tag.Attr("row");
    scan.chars = 0;
    scan.wide = 0;
    scan.text.clear();
    if (!tag.empty) {
      // The text runs to the end tag; comments and declarations inside it
      // are left out.
      while (i < x.size()) {
        if (x[i] == '<') {
          if (!skipMarkup(i)) break;
          if (i == std::string_view::npos) return;
          continue;
        }
        uint32_t c;
        // The reader takes a reference to a character above U+FFFF as the
        // one character U+FFFD; in UTF-8 it is two UTF-16 units.
        bool oneUnit = false;
        if (x[i] == '&') {
          c = ReadXmlReference(x, i);
          oneUnit = true;
        } else if (x[i] == '\r') {
          c = '\n';
          i += (i + 1 < x.size() && x[i + 1] == '\n') ? 2 : 1;
        } else {
          c = NextChar(x, i);
        }
        if (c > 0xFF && scan.wide == 0) scan.wide = c;
        if (c > 0xFFFF && oneUnit) c = 0xFFFD;
        scan.chars += c > 0xFFFF ? 2 : 1;
        if (scan.text.size() <= kMaxCellChars) {
          if (c > 0xFFFF) {
            scan.text += static_cast<Char>(0xD800 + ((c - 0x10000) >> 10));
            scan.text += static_cast<Char>(0xDC00 + ((c - 0x10000) & 0x3FF));
          } else {
            scan.text += static_cast<Char>(c);
          }
        }
      }
      // Its end tag.
      if (i >= x.size() || !ReadXmlTag(x, i, tag)) return;
    }
    if (!cell(scan)) return;
  }
}

int64_t LoadXml(const std::string& name, const std::string& bytes, const std::string& id,
                bool lossy, TStringArray& t) {
  const FileByName file(name, bytes);
  if (!t.LoadFromXMLFile(FromUtf8(file.path()), FromUtf8(id)))
    throw TableError(name + ": holds no valid table" +
                     (id.empty() ? std::string() : " with dataid '" + id + "'"));
  // The cells whose text does not fit, by address, in file order; a later
  // cell element for the same address replaces the text, so it drops the
  // earlier entry.
  std::vector<std::string> misfits;  // "" once replaced
  std::map<std::pair<int64_t, int64_t>, size_t> misfitAt;
  ScanXmlCells(bytes, id, [&](const XmlCellScan& cell) {
    const std::pair<int64_t, int64_t> address{XmlCellAddress(cell.col).value_or(-1),
                                              XmlCellAddress(cell.row).value_or(-1)};
    if (const auto it = misfitAt.find(address); it != misfitAt.end()) {
      misfits[it->second].clear();
      misfitAt.erase(it);
    }
    const std::string why = Misfit(cell.chars, cell.wide);
    if (!why.empty()) {
      misfitAt[address] = misfits.size();
      misfits.push_back("row " + std::string(cell.row) + ", column " + std::string(cell.col) +
                        ": " + why);
    }
    return true;
  });
  int64_t altered = 0;
  for (const std::string& m : misfits) {
    if (m.empty()) continue;
    if (!lossy) throw TableError(name + ": " + m);
    ++altered;
  }
  return altered;
}

int64_t LoadXml(Input& in, const std::string& id, bool lossy, TStringArray& t) {
  return LoadXml(in.name(), in.ReadAll(), id, lossy, t);
}

}  // namespace kvo::tool
