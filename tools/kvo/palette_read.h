// The palette file reader of `kvo palette load` and `kvo palette show`.
//
// Decisions: reading is strict where the library's own reader would guess.
// The file is a header line 'FIRST LAST' (decimal, 1 <= FIRST <= LAST <=
// MaxColorArraySize) and one line per position FIRST .. LAST holding 1 to
// 8 hexadecimal digits (blanks and a leading '$' allowed); lines end with
// LF, CR LF or a lone CR; a UTF-8 byte-order mark may start the file. An
// empty file or header, a colour line that is empty or not such digits, a
// file that ends before the last colour and text after it (blank lines
// aside) are faults, each named with its line. A line is kept to 200 bytes
// (a longer one is a fault shown cut short), so a file without line ends
// cannot take the memory, and the colours are held as they are read, not
// as many as the header claims.
//
// This file uses no part of the command-line frame, so that a fuzz target
// can compile it with the library alone (and io.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kvocolors/kvocolors.h"
#include "tools/kvo/io.h"

namespace kvo::tool {

// The faulty lines of a palette file, as "NAME: line N: reason"; at most
// kShown are kept, the rest only counted.
struct PaletteFaults {
  static constexpr size_t kShown = 10;
  std::vector<std::string> shown;
  size_t more = 0;
  void Add(const std::string& name, int64_t line, const std::string& reason);
};

// A whole number of 1 to 10 decimal digits, or nothing.
std::optional<int64_t> WholeNumber(std::string_view s);

// Reads and checks a palette file whose bytes `read` hands out (up to `n`
// into the buffer, 0 at the end); `name` names it in the faults. The
// palette gets Size LAST (or keeps `keep` colours when `keep` > 0, and a
// file that reaches beyond them is a fault) and the colours FIRST .. LAST;
// positions before FIRST keep the colours of a new palette. Every faulty
// line is added to `faults` and false returned; the palette is then
// unchanged. Errors of `read` pass through.
bool ReadPalette(const std::string& name, const std::function<size_t(char*, size_t)>& read,
                 long long keep, TColorArray& pal, PaletteFaults& faults);
// The same from an input named on the command line.
bool ReadPalette(Input& in, long long keep, TColorArray& pal, PaletteFaults& faults);

}  // namespace kvo::tool
