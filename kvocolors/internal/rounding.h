// Rounding and clamping shared by the colour conversions.
//
// Internal to the colour module, but a header of its own so that the
// conversion, wavelength and palette code round the same way.
#pragma once

#include <cstdint>

#include "platform/convert.h"

namespace kvo::internal {

// RoundHalfEven
//
// x rounded by the platform's RoundHalfEven (ties to even, 2.5 -> 2,
// 3.5 -> 4, -0.5 -> 0), then made a usable integer: NaN gives 0 and values
// beyond the 32-bit range are clamped to it.
inline int64_t RoundHalfEven(double x) {
  if (!(x == x)) return 0;
  if (x >= 2147483647.0) return 2147483647;
  if (x <= -2147483648.0) return -2147483648LL;
  return static_cast<int64_t>(kvo::RoundHalfEven(x));
}

// Clamp01
//
// x limited to 0 .. 1; anything that is not >= 0 (NaN included) gives 0.
inline double Clamp01(double x) {
  if (x > 1.0) return 1.0;
  if (!(x >= 0.0)) return 0.0;
  return x;
}

// Channel
//
// An integer limited to a colour channel 0 .. 255.
inline int32_t Channel(int64_t v) { return v < 0 ? 0 : (v > 255 ? 255 : static_cast<int32_t>(v)); }

}  // namespace kvo::internal
