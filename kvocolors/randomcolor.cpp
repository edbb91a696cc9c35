// Random colours from the library's pseudo-random generator.
#include "kvocolors/randomcolor.h"

#include "kvocolors/mixing.h"
#include "platform/random.h"

namespace kvo {

// Blue is drawn first, then green, then red, so a given seed always maps its first three draws
// onto the channels in that order.
TColor RandomColor() {
  const int32_t b = Random(256);
  const int32_t g = Random(256);
  const int32_t r = Random(256);
  return RGBToColor(r, g, b);
}

TColor RandomColor(uint8_t RLow, uint8_t RHigh, uint8_t GLow, uint8_t GHigh, uint8_t BLow,
                   uint8_t BHigh) {
  auto draw = [](uint8_t low, uint8_t high) {
    // Swapping reversed bounds keeps high - low + 1 positive: draw(200, 100) gives 100 +
    // Random(101), which is 100 .. 200.
    if (low > high) {
      const uint8_t t = low;
      low = high;
      high = t;
    }
    return low + Random(high - low + 1);
  };
  const int32_t b = draw(BLow, BHigh);
  const int32_t g = draw(GLow, GHigh);
  const int32_t r = draw(RLow, RHigh);
  return RGBToColor(r, g, b);
}

}  // namespace kvo
