// Reads arbitrary bytes as a palette file through
// TColorArray::ReadFromOpenTextFile, with and without AdjustSize, and checks
// that the palette keeps its invariants and that a successful read stores
// back to a file that reads again to the same colours. Palettes the read
// would resize beyond kMaxFuzzColors are skipped, so that the target keeps
// thousands of inputs per second.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/support.h"
#include "kvocolors/colorarray.h"
#include "platform/exceptions.h"
#include "platform/textfile.h"

namespace {

// The largest palette one input may ask the read to make.
constexpr int32_t kMaxFuzzColors = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool adjust = (data[0] & 1) != 0;
  const std::string& path = ScratchFile(0);
  if (!WriteFileBytes(path, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)))
    return 0;
  // One input may declare up to MaxColorArraySize colours, which the read
  // then allocates, notifies and stores back one by one: such inputs run at
  // a few hundred per second and crowd out the rest. The header is read
  // with the same reader the palette uses, and a resize beyond
  // kMaxFuzzColors is refused here; declared sizes above
  // MaxColorArraySize, or without AdjustSize, fail cheaply in the library
  // and are still explored.
  if (adjust) {
    kvo::TTextFile h(kvo::FromUtf8(path));
    h.Reset();
    int32_t last = 0;
    try {
      h.ReadInteger();
      last = h.ReadInteger();
    } catch (const kvo::EInOutError&) {
      last = 0;
    }
    h.Close();
    if (last > kMaxFuzzColors && last <= kvo::MaxColorArraySize) return 0;
  }
  kvo::TColorArray pal;
  pal.SetSize(16);
  int changes = 0;
  pal.SetOnChange([&](kvo::TObject*) { ++changes; });
  kvo::TTextFile f(kvo::FromUtf8(path));
  f.Reset();
  const bool ok = pal.ReadFromOpenTextFile(f, adjust);
  f.Close();
  Check(pal.Size() >= 1 && pal.Size() <= kvo::MaxColorArraySize);
  if (!adjust) Check(pal.Size() == 16);
  if (!ok) return 0;

  // What was read stores and reads back unchanged.
  const kvo::String out = kvo::FromUtf8(ScratchFile(1));
  Check(pal.StoreOnFile(1, pal.Size(), out));
  kvo::TColorArray back;
  Check(back.LoadFromFile(out, true));
  Check(back.IsEqual(&pal));
  return 0;
}
