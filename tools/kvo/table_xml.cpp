// The XML input of `kvo table`; see table_xml.h.
#include "tools/kvo/table_xml.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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

// The character a reference "&...;" at x[i] stands for (1 for a named one,
// which is always ASCII); `i` ends behind it.
uint32_t ReadXmlReference(std::string_view x, size_t& i) {
  const size_t semi = x.find(';', i);
  if (semi == std::string_view::npos || semi - i > 16) {
    ++i;
    return '&';
  }
  const std::string_view ref = x.substr(i + 1, semi - i - 1);
  i = semi + 1;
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

}  // namespace

void ScanXmlCells(std::string_view x, const std::string& id,
                  const std::function<bool(const XmlCellScan&)>& cell) {
  bool inTable = false;
  XmlTag tag;
  XmlCellScan scan;
  for (size_t i = 0; (i = x.find('<', i)) != std::string_view::npos;) {
    if (x.compare(i, 4, "<!--") == 0 || x.compare(i, 2, "<?") == 0) {
      const bool comment = x[i + 1] == '!';
      const size_t e = x.find(comment ? "-->" : "?>", i + 2);
      if (e == std::string_view::npos) return;
      i = e + (comment ? 3 : 2);
      continue;
    }
    if (!ReadXmlTag(x, i, tag)) return;
    if (tag.name == "strarray") {
      if (inTable) return;  // the end of the table
      if (!tag.end && (id.empty() || tag.Attr("dataid") == id)) inTable = true;
      continue;
    }
    if (!inTable || tag.end || tag.empty || tag.name != "cell") continue;
    scan.col = tag.Attr("col");
    scan.row = tag.Attr("row");
    scan.chars = 0;
    scan.wide = 0;
    scan.text.clear();
    while (i < x.size()) {
      if (x.compare(i, 4, "<!--") == 0) {
        const size_t e = x.find("-->", i + 4);
        if (e == std::string_view::npos) return;
        i = e + 3;
        continue;
      }
      if (x[i] == '<') break;
      uint32_t c;
      if (x[i] == '&') {
        c = ReadXmlReference(x, i);
      } else if (x[i] == '\r') {
        c = '\n';
        i += (i + 1 < x.size() && x[i + 1] == '\n') ? 2 : 1;
      } else {
        c = NextChar(x, i);
      }
      scan.chars += c > 0xFFFF ? 2 : 1;
      if (c > 0xFF && scan.wide == 0) scan.wide = c;
      if (scan.text.size() <= kMaxCellChars) {
        if (c > 0xFFFF) {
          scan.text += static_cast<Char>(0xD800 + ((c - 0x10000) >> 10));
          scan.text += static_cast<Char>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
          scan.text += static_cast<Char>(c);
        }
      }
    }
    if (!cell(scan)) return;
  }
}

int64_t LoadXml(const std::string& name, const std::string& bytes, const std::string& id,
                bool lossy, TStringArray& t) {
  const int fd = ::memfd_create("kvo-table", MFD_CLOEXEC);
  if (fd < 0) throw TableError(name + ": " + std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  for (size_t at = 0; at < bytes.size();) {
    const ssize_t w = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) throw TableError(name + ": " + std::strerror(w < 0 ? errno : ENOSPC));
    at += static_cast<size_t>(w);
  }
  if (!t.LoadFromXMLFile(FromUtf8("/proc/self/fd/" + std::to_string(fd)), FromUtf8(id)))
    throw TableError(name + ": holds no valid table" +
                     (id.empty() ? std::string() : " with dataid '" + id + "'"));
  int64_t altered = 0;
  ScanXmlCells(bytes, id, [&](const XmlCellScan& cell) {
    const std::string why = Misfit(cell.chars, cell.wide);
    if (why.empty()) return true;
    if (!lossy)
      throw TableError(name + ": row " + std::string(cell.row) + ", column " +
                       std::string(cell.col) + ": " + why);
    ++altered;
    return true;
  });
  return altered;
}

int64_t LoadXml(Input& in, const std::string& id, bool lossy, TStringArray& t) {
  return LoadXml(in.name(), in.ReadAll(), id, lossy, t);
}

}  // namespace kvo::tool
