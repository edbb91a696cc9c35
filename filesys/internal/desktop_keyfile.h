// Readers of the desktop's small text formats, kept free of the rest of the
// library (inline, standard library only) so that tests and fuzz targets
// can feed them text directly:
// - the key files of the freedesktop.org Desktop Entry format ("[Group]"
//   headers and "Key=Value" lines), used by .desktop files, mimeapps.list
//   and .trashinfo files;
// - percent encoding of paths (the Path= key of a .trashinfo file);
// - the shared-mime-info glob files (mime/globs2 and mime/globs).
// All of them take any bytes: malformed lines are skipped, never fatal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvo::internal {

// ----------------------------------------------------------- key files

struct KeyFileGroup {
  std::string name;
  std::vector<std::pair<std::string, std::string>> entries;  // key, raw value

  // The raw value of the first entry named `key`, or nullptr.
  const std::string* Find(std::string_view key) const {
    for (const auto& [k, v] : entries)
      if (k == key) return &v;
    return nullptr;
  }
};

inline std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// ParseKeyFile
//
// Splits a key file into its groups in file order. Lines end with LF (a CR
// before it is dropped); blank lines and lines beginning with "#" are
// skipped; "[name]" opens a group (the name is everything between the
// first "[" and the last "]"); "key = value" adds an entry to the current
// group, with blanks around the key and the value removed. Entries before
// the first group, lines without "=" and lines with an empty key belong to
// no group and are dropped. A group named twice stays two groups, so that
// callers can decide (lookups take the first entry found).
inline std::vector<KeyFileGroup> ParseKeyFile(std::string_view text) {
  std::vector<KeyFileGroup> groups;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = TrimBlanks(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      const size_t close = line.rfind(']');
      if (close != std::string_view::npos && close > 0) {
        groups.push_back({std::string(line.substr(1, close - 1)), {}});
      }
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || groups.empty()) continue;
    const std::string_view key = TrimBlanks(line.substr(0, eq));
    if (key.empty()) continue;
    groups.back().entries.emplace_back(std::string(key),
                                       std::string(TrimBlanks(line.substr(eq + 1))));
  }
  return groups;
}

// FindGroup: the first group named `name`, or nullptr.
inline const KeyFileGroup* FindGroup(const std::vector<KeyFileGroup>& groups,
                                     std::string_view name) {
  for (const KeyFileGroup& g : groups)
    if (g.name == name) return &g;
  return nullptr;
}

// UnescapeValue
//
// The string value of a raw entry: "\s" is a blank, "\n", "\t", "\r" the
// control characters and "\\" one backslash. Any other backslash sequence
// (such as "\;" in lists, or a lone backslash at the end) is kept as
// written, so that the value means what its author wrote.
inline std::string UnescapeValue(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\' || i + 1 == raw.size()) {
      out += raw[i];
      continue;
    }
    switch (raw[i + 1]) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      default:
        out += raw[i];
        out += raw[i + 1];
        break;
    }
    ++i;
  }
  return out;
}

// SplitList: the non-empty items of a ";"-separated list, blanks trimmed.
inline std::vector<std::string> SplitList(std::string_view raw) {
  std::vector<std::string> items;
  size_t pos = 0;
  while (pos <= raw.size()) {
    size_t end = raw.find(';', pos);
    if (end == std::string_view::npos) end = raw.size();
    const std::string_view item = TrimBlanks(raw.substr(pos, end - pos));
    if (!item.empty()) items.emplace_back(item);
    pos = end + 1;
  }
  return items;
}

// ------------------------------------------------------ percent coding

// PercentEncodePath
//
// Every byte except the unreserved URI characters (letters, digits,
// "-", ".", "_", "~") and "/" becomes "%XX" with upper-case hexadecimal
// digits, so that any file name (blanks, "%", "=", line ends, bytes that
// are not UTF-8) survives one line of a key file.
inline std::string PercentEncodePath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (keep) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

inline int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// PercentDecode: "%XX" (either case) becomes the byte; a "%" not followed
// by two hexadecimal digits stays as it is.
inline std::string PercentDecode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// ------------------------------------------------------ .trashinfo files

struct TrashInfo {
  std::string path;  // decoded, as written (absolute, or relative to the trash's top folder)
  std::string deletionDate;  // as written
};

// ParseTrashInfo
//
// Reads the "[Trash Info]" group of a .trashinfo file: Path (percent
// decoded) and DeletionDate. False when the group or a non-empty Path is
// missing, or the decoded path holds a NUL byte (it could not name a file).
inline bool ParseTrashInfo(std::string_view text, TrashInfo& info) {
  const auto groups = ParseKeyFile(text);
  const KeyFileGroup* g = FindGroup(groups, "Trash Info");
  if (!g) return false;
  const std::string* path = g->Find("Path");
  if (!path || path->empty()) return false;
  info.path = PercentDecode(*path);
  if (info.path.find('\0') != std::string::npos) return false;
  const std::string* date = g->Find("DeletionDate");
  info.deletionDate = date ? *date : std::string();
  return true;
}

// ---------------------------------------------------------- glob files

struct GlobEntry {
  int weight = 50;
  std::string mimeType;
  std::string pattern;
  bool caseSensitive = false;
};

// ParseGlobs
//
// The entries of a glob file in file order. With `weighted` (mime/globs2)
// each line is "weight:type:pattern" optionally followed by ":flags"
// (comma-separated; "cs" makes the pattern case-sensitive); without it
// (mime/globs) a line is "type:pattern" with weight 50. Comment lines
// ("#"), lines with a missing field, an empty type or pattern, or a weight
// that is not a whole number from 0 to 100 are skipped.
inline std::vector<GlobEntry> ParseGlobs(std::string_view text, bool weighted) {
  std::vector<GlobEntry> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    GlobEntry e;
    if (weighted) {
      const size_t c1 = line.find(':');
      if (c1 == std::string_view::npos || c1 == 0 || c1 > 3) continue;
      int w = 0;
      bool digits = true;
      for (size_t i = 0; i < c1; ++i) {
        if (line[i] < '0' || line[i] > '9') digits = false;
        else w = w * 10 + (line[i] - '0');
      }
      if (!digits || w > 100) continue;
      e.weight = w;
      line.remove_prefix(c1 + 1);
    }
    const size_t c2 = line.find(':');
    if (c2 == std::string_view::npos || c2 == 0) continue;
    e.mimeType = std::string(line.substr(0, c2));
    line.remove_prefix(c2 + 1);
    if (weighted) {
      // The pattern ends at the next ":" (the flags follow it).
      const size_t c3 = line.find(':');
      if (c3 != std::string_view::npos) {
        std::string_view flags = line.substr(c3 + 1);
        line = line.substr(0, c3);
        const size_t c4 = flags.find(':');
        if (c4 != std::string_view::npos) flags = flags.substr(0, c4);
        size_t fp = 0;
        while (fp <= flags.size()) {
          size_t fe = flags.find(',', fp);
          if (fe == std::string_view::npos) fe = flags.size();
          if (flags.substr(fp, fe - fp) == "cs") e.caseSensitive = true;
          fp = fe + 1;
        }
      }
    }
    if (line.empty()) continue;
    e.pattern = std::string(line);
    out.push_back(std::move(e));
  }
  return out;
}

inline char AsciiLowerByte(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// GlobMatchesExtension
//
// Whether a glob pattern is exactly "*." followed by `ext` (no further
// wildcard): ASCII letters compare without regard to case unless the
// pattern is case-sensitive. Patterns of any other shape ("Makefile",
// "*.[ch]", "README*") say nothing about an extension and never match.
inline bool GlobMatchesExtension(const GlobEntry& g, std::string_view ext) {
  const std::string_view p = g.pattern;
  if (p.size() != ext.size() + 2 || p[0] != '*' || p[1] != '.') return false;
  for (size_t i = 0; i < ext.size(); ++i) {
    const char a = p[i + 2];
    if (a == '*' || a == '?' || a == '[') return false;
    if (g.caseSensitive ? a != ext[i] : AsciiLowerByte(a) != AsciiLowerByte(ext[i])) return false;
  }
  return true;
}

}  // namespace kvo::internal
