// The palette file reader; see palette_read.h.
#include "tools/kvo/palette_read.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "platform/strings.h"

namespace kvo::tool {
namespace {

// Lines of an input with their length held to kMaxLine bytes, so that a
// file without line ends cannot take the memory: a longer line is cut and
// marked. A palette line is a dozen bytes.
class ShortLines {
 public:
  static constexpr size_t kMaxLine = 200;
  explicit ShortLines(const std::function<size_t(char*, size_t)>& read)
      : read_(read), buf_(64 * 1024) {}
  // The next line without its line end (LF, CR LF or a lone CR); false at
  // the end.
  bool Next(std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    bool any = false;
    for (;;) {
      if (at_ == end_) {
        end_ = eof_ ? 0 : read_(buf_.data(), buf_.size());
        at_ = 0;
        if (end_ == 0) {
          eof_ = true;
          break;
        }
      }
      const char c = buf_[at_++];
      // The LF of a CR LF pair ends nothing: its CR ended the line.
      const bool afterCR = afterCR_;
      afterCR_ = c == '\r';
      if (c == '\n' && afterCR && !any) continue;
      any = true;
      if (c == '\n' || c == '\r') break;
      if (line.size() < kMaxLine) {
        line += c;
      } else {
        tooLong = true;
      }
    }
    return any;
  }

 private:
  const std::function<size_t(char*, size_t)>& read_;
  std::vector<char> buf_;
  size_t at_ = 0, end_ = 0;
  bool eof_ = false, afterCR_ = false;
};

std::string_view Trim(std::string_view s, const char* blanks) {
  const size_t a = s.find_first_not_of(blanks);
  if (a == std::string_view::npos) return {};
  return s.substr(a, s.find_last_not_of(blanks) - a + 1);
}

// A colour line: blanks, an optional "$" and blanks, 1 to 8 hexadecimal
// digits, blanks.
std::optional<TColor> ColorLine(std::string_view line) {
  std::string_view s = Trim(line, " ");
  if (!s.empty() && s[0] == '$') s = Trim(s.substr(1), " ");
  if (s.empty() || s.size() > 8) return std::nullopt;
  for (const char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
      return std::nullopt;
  return HexStrToColor(FromUtf8(std::string(s)));
}

std::string Quoted(const std::string& line, bool tooLong) {
  return Show(FromUtf8(line)) + (tooLong ? "..." : "");
}

}  // namespace

void PaletteFaults::Add(const std::string& name, int64_t line, const std::string& reason) {
  if (shown.size() < kShown) {
    shown.push_back(name + ": line " + std::to_string(line) + ": " + reason);
  } else {
    ++more;
  }
}

std::optional<int64_t> WholeNumber(std::string_view s) {
  int64_t v = 0;
  if (s.empty() || s.size() > 10) return std::nullopt;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

bool ReadPalette(const std::string& name, const std::function<size_t(char*, size_t)>& read,
                 long long keep, TColorArray& pal, PaletteFaults& faults) {
  ShortLines lines(read);
  std::string line;
  bool tooLong = false;
  if (!lines.Next(line, tooLong)) {
    faults.Add(name, 1, "the file is empty; a palette file starts with a line 'FIRST LAST'");
    return false;
  }
  if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);  // a UTF-8 byte-order mark
  const std::string_view header = Trim(line, " \t");
  const size_t gap = header.find_first_of(" \t");
  std::optional<int64_t> first, last;
  if (gap != std::string_view::npos && !tooLong) {
    first = WholeNumber(header.substr(0, gap));
    last = WholeNumber(Trim(header.substr(gap), " \t"));
  }
  if (!first || !last) {
    faults.Add(name, 1, Quoted(line, tooLong) + " is not a header line 'FIRST LAST'");
    return false;
  }
  if (!(*first >= 1 && *first <= *last && *last <= MaxColorArraySize)) {
    faults.Add(name, 1,
               "the header " + Quoted(line, false) +
                   " needs 1 <= FIRST <= LAST <= " + std::to_string(MaxColorArraySize));
    return false;
  }
  if (keep > 0 && *last > keep) {
    faults.Add(name, 1,
               "the file holds positions up to " + std::to_string(*last) +
                   ", more than the palette's " + std::to_string(keep) + " colours (--keep-size)");
    return false;
  }
  const int64_t count = *last - *first + 1;
  // Grows with the lines read, not with what the header claims.
  std::vector<TColor> colors;
  colors.reserve(static_cast<size_t>(std::min<int64_t>(count, 1 << 16)));
  int64_t lineNo = 1;
  bool ok = true;
  while (static_cast<int64_t>(colors.size()) < count) {
    if (!lines.Next(line, tooLong)) {
      faults.Add(name, lineNo + 1,
                 "the file ends after " + std::to_string(colors.size()) + " of " +
                     std::to_string(count) + " colours (the header announces positions " +
                     std::to_string(*first) + " to " + std::to_string(*last) + ")");
      return false;
    }
    ++lineNo;
    const std::optional<TColor> c = tooLong ? std::nullopt : ColorLine(line);
    if (!c) {
      faults.Add(name, lineNo,
                 line.empty() ? "an empty line where a colour was expected"
                              : Quoted(line, tooLong) +
                                    " is not a colour (1 to 8 hexadecimal digits, 00BBGGRR)");
      ok = false;
    }
    colors.push_back(c.value_or(0));
  }
  // Blank lines may follow; anything else means the header is wrong.
  while (lines.Next(line, tooLong)) {
    ++lineNo;
    if (!Trim(line, " \t").empty() || tooLong) {
      faults.Add(name, lineNo,
                 "more lines than the header announces (" + std::to_string(count) + " colours)");
      ok = false;
      break;
    }
  }
  if (!ok) return false;
  pal.SetSize(static_cast<int32_t>(keep > 0 ? keep : *last));
  for (int64_t p = *first; p <= *last; ++p)
    pal.SetColorElem(static_cast<int32_t>(p), colors[static_cast<size_t>(p - *first)]);
  return true;
}

bool ReadPalette(Input& in, long long keep, TColorArray& pal, PaletteFaults& faults) {
  return ReadPalette(
      in.name(), [&in](char* buffer, size_t n) { return in.Read(buffer, n); }, keep, pal, faults);
}

}  // namespace kvo::tool
