// Fuzz target for the CSV reader and writer of `kvo table`
// (tools/kvo/table_csv.h).
//
// The first input byte steers the run: bits 0-1 choose the separator (',',
// ';', tab or '|'), bit 2 whether the first field goes to column 0, and
// the bits above seed the sizes of the pieces in which the bytes arrive
// (as from a pipe, 1 to 64 bytes each). The rest is the CSV text.
//
// Checked:
// - the strict and the lossy load agree: the strict one succeeds exactly
//   when the lossy one succeeds without changing a cell; when the strict
//   one fails on a text that does not fit, the lossy one changes at least
//   one cell or fails later for another reason; otherwise both fail with
//   the same message;
// - a table loaded (lossy) written with WriteCsv reads back strictly,
//   without a change, to the same table (size and every cell, column 0
//   included), and writes again to the same bytes.
//
// Inputs that may make a table of more than 2^22 cells are skipped.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "dstruct/stringarray.h"
#include "fuzz/support.h"
#include "tools/kvo/table_csv.h"

namespace {

using kvo::TStringArray;
using kvo::tool::TableError;

struct Loaded {
  bool ok = false;
  int64_t altered = 0;
  std::string error;
};

// Loads `text` handing it out in pieces whose sizes follow `seed`.
Loaded Load(std::string_view text, uint32_t seed, char sep, bool col0, bool lossy,
            TStringArray& t) {
  const auto read = Pieces(text, seed);
  Loaded r;
  try {
    r.altered = kvo::tool::LoadCsv("in.csv", read, -1, sep, col0, lossy, t);
    r.ok = true;
  } catch (const TableError& e) {
    r.error = e.what();
  }
  return r;
}

std::string Written(const TStringArray& t, char sep, bool withCol0) {
  std::ostringstream os;
  kvo::tool::WriteCsv(os, t, sep, withCol0, nullptr);
  return os.str();
}

bool IsMisfit(const std::string& error) {
  return error.find("cannot be stored") != std::string::npos ||
         error.find("does not fit a cell") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char kSeps[] = {',', ';', '\t', '|'};
  const char sep = kSeps[data[0] & 3];
  const bool col0 = (data[0] & 4) != 0;
  const uint32_t seed = data[0] >> 3;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  int64_t lines = 1, fields = 1;
  for (const char c : text) {
    lines += c == '\n' || c == '\r';
    fields += c == sep;
  }
  if (lines * fields > (int64_t{1} << 22)) return 0;

  TStringArray strict, lossy;
  const Loaded s = Load(text, seed, sep, col0, false, strict);
  const Loaded l = Load(text, seed + 1, sep, col0, true, lossy);
  if (s.ok) {
    Check(l.ok && l.altered == 0 && s.altered == 0);
    Check(SameCells(strict, lossy));
  } else if (IsMisfit(s.error)) {
    // The lossy load goes on past that cell and may fail later.
    Check(l.ok ? l.altered > 0 : !IsMisfit(l.error));
  } else {
    Check(!l.ok && l.error == s.error);
  }
  if (!l.ok) return 0;

  // The command writes column 0 when asked to or when it holds text.
  const bool withCol0 = col0 || kvo::tool::ColumnHoldsText(lossy, 0);
  const std::string csv = Written(lossy, sep, withCol0);
  TStringArray back;
  const Loaded b = Load(csv, seed + 2, sep, withCol0, false, back);
  Check(b.ok && b.altered == 0);
  Check(SameCells(lossy, back));
  Check(Written(back, sep, withCol0) == csv);
  return 0;
}
