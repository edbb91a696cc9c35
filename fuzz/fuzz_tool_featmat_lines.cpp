// Fuzz target for the line pass over a feature-matrix file
// (tools/kvo/featmat_lines.h), against the library's own loader.
//
// The first input byte seeds the sizes of the pieces in which the bytes
// reach the scanner (1 to 64 bytes each, as from a pipe); the rest is the
// file.
//
// Checked:
// - the pieces do not matter: a second scanner fed the whole file at once
//   reports the same value lines, the same damage line and reason;
// - the scanner agrees with TFeatureMatrix::LoadFromOpenFile: no data
//   exactly when the loader finds none (-1), a damage line exactly when the
//   loader fails (-2); after a good load every reported value line lies
//   within the matrix and the last value reported for a cell is the value
//   the matrix holds, and every non-empty value of the matrix was reported.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "dstruct/featmatrix.h"
#include "fuzz/support.h"
#include "tools/kvo/featmat_lines.h"
#include "tools/kvo/io.h"

namespace {

using kvo::String;
using kvo::tool::FeatMatLineScanner;

struct Seen {
  std::vector<std::tuple<int64_t, int32_t, int32_t, String>> lines;
  int64_t damage = 0;
  std::string reason;
  bool found = false;
};

Seen Scan(std::string_view text, uint32_t seed, bool whole) {
  Seen s;
  FeatMatLineScanner scanner([&s](int64_t line, int32_t f, int32_t o, kvo::StringView v) {
    s.lines.emplace_back(line, f, o, String(v));
  });
  if (whole) {
    scanner.Feed(text.data(), text.size());
  } else {
    const auto read = Pieces(text, seed);
    char buf[64];
    while (const size_t n = read(buf, sizeof buf)) scanner.Feed(buf, n);
  }
  scanner.Finish();
  s.damage = scanner.DamageLine();
  s.reason = scanner.DamageReason();
  s.found = scanner.FoundData();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint32_t seed = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const Seen pieces = Scan(text, seed, false);
  const Seen whole = Scan(text, seed, true);
  Check(pieces.lines == whole.lines && pieces.damage == whole.damage &&
        pieces.reason == whole.reason && pieces.found == whole.found);

  const kvo::tool::FileByName file("fuzz", text);
  kvo::TFeatureMatrix m;
  kvo::TTextFile t(kvo::FromUtf8(file.path()));
  t.Reset();
  const int32_t r = m.LoadFromOpenFile(t);
  Check((r == -1) == !whole.found);
  Check((r == -2) == (whole.damage > 0));
  if (r != 0) return 0;
  for (int32_t f = 1; f <= m.NFeatures(); ++f) m.SetFeatType(f, f, kvo::fkString);
  std::map<std::pair<int32_t, int32_t>, String> last;
  for (const auto& [line, f, o, v] : whole.lines) {
    Check(f >= 1 && f <= m.NFeatures() && o >= 1 && o <= m.NObjects());
    last[{f, o}] = v;
  }
  for (int32_t o = 1; o <= m.NObjects(); ++o)
    for (int32_t f = 1; f <= m.NFeatures(); ++f) {
      const auto it = last.find({f, o});
      Check(m.GetFeatValStr(f, o) == (it == last.end() ? String() : it->second));
    }
  return 0;
}
