// Fuzz target for ReadHeaderOfASC (filesys/textfiles.h).
//
// Input: the bytes of a header file. The stream form reads them from a
// memory stream; checked: it returns one of the codes 0, -1, -2, -3 (a
// comment read up to LF never holds LF, so -4 cannot come), it leaves the
// stream within the bytes, behind at least the comment line and, when it
// read the flags (0 or -3), the flags line ends where the stream stands or
// the stream is at the end. When the bytes are whole lines with one kind of
// line end (all CR LF or all LF) and the count lines read hold plain
// numbers (blanks, 1 to 9 digits, then a blank or the end of the line),
// the file form on the same bytes must give the same code, counts and
// flags, and the same comment when it is ASCII.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "filesys/textfiles.h"
#include "fuzz/support.h"
#include "platform/streams.h"

namespace {

struct Header {
  int32_t code = 0;
  kvo::String comment;
  int32_t first = -7, second = -7;
  bool flags[4] = {true, true, true, true};
  bool operator==(const Header& o) const {
    return code == o.code && first == o.first && second == o.second &&
           std::equal(flags, flags + 4, o.flags);
  }
};

// Splits bytes that are whole lines with the line end eol; false when a
// line holds another CR or LF or the bytes do not end with eol.
bool SplitLines(const std::string& s, const std::string& eol, std::vector<std::string>& lines) {
  size_t at = 0;
  while (at < s.size()) {
    const size_t e = s.find(eol, at);
    if (e == std::string::npos) return false;
    const std::string line = s.substr(at, e - at);
    if (line.find_first_of("\r\n") != std::string::npos) return false;
    lines.push_back(line);
    at = e + eol.size();
  }
  return true;
}

// Blanks, 1 to 9 digits, then a blank or the end of the line; the value.
bool PlainCount(const std::string& line, int32_t& value) {
  size_t i = line.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  const size_t digits = line.find_first_not_of("0123456789", i);
  const size_t end = digits == std::string::npos ? line.size() : digits;
  if (end == i || end - i > 9 || (end < line.size() && line[end] != ' ')) return false;
  value = std::stoi(line.substr(i, end - i));
  return true;
}

bool Comparable(const std::string& bytes) {
  std::vector<std::string> lines;
  const std::string eol = bytes.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  if (!SplitLines(bytes, eol, lines) || lines.size() < 2) return false;
  int32_t first = 0, second = 0;
  if (!PlainCount(lines[1], first)) return false;
  if (first <= 0) return true;
  return lines.size() >= 3 && PlainCount(lines[2], second);
}

bool IsAscii(const kvo::String& s) {
  for (kvo::Char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  kvo::TMemoryStream m;
  if (!bytes.empty()) m.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  m.SetPosition(0);
  Header s;
  s.code = kvo::ReadHeaderOfASC(&m, s.comment, s.first, s.second, s.flags[0], s.flags[1],
                                s.flags[2], s.flags[3]);
  Check(s.code >= -3 && s.code <= 0);
  const int64_t pos = m.Position();
  Check(pos >= 0 && pos <= static_cast<int64_t>(size));
  // The comment line is consumed whole.
  const size_t firstLF = bytes.find('\n');
  Check(pos >= static_cast<int64_t>(firstLF == std::string::npos ? size : firstLF + 1));
  if (s.code == 0 || s.code == -3) {
    Check(pos == static_cast<int64_t>(size) || bytes[static_cast<size_t>(pos) - 1] == '\n');
  }
  if (!Comparable(bytes)) return 0;
  const std::string& path = ScratchFile(0);
  if (!WriteFileBytes(path, bytes)) return 0;
  Header f;
  f.code = kvo::ReadHeaderOfASC(kvo::FromUtf8(path), f.comment, f.first, f.second, f.flags[0],
                                f.flags[1], f.flags[2], f.flags[3]);
  Check(f == s);
  if (IsAscii(s.comment)) Check(f.comment == s.comment);
  return 0;
}
