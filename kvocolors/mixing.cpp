// Blending, inverting and comparing colours.
#include "kvocolors/mixing.h"

#include <cmath>

#include "kvocolors/internal/rounding.h"

namespace kvo {

using internal::Clamp01;

TColor InterpolateColor(TColor Color1, TColor Color2, double Ratio) {
  // Clamping before the lambda captures Ratio keeps each mixed channel between c1 and c2, so the
  // truncated value stays within 0 .. 255.
  Ratio = Clamp01(Ratio);
  auto mix = [Ratio](int32_t c1, int32_t c2) {
    return static_cast<int32_t>(std::trunc((c2 - c1) * Ratio + c1));
  };
  return RGBToColor(mix(GetRValue(Color1), GetRValue(Color2)),
                    mix(GetGValue(Color1), GetGValue(Color2)),
                    mix(GetBValue(Color1), GetBValue(Color2)));
}

TColor Interpolate3Colors(TColor Color1, TColor Color2, TColor Color3, double Ratio) {
  Ratio = Clamp01(Ratio);
  TColor from = Color1, to = Color2;
  double t = Ratio * 2.0;
  // Ratio 0.75 takes this branch and blends Color2 to Color3 with t = 0.5; Ratio 0.5 stays in the
  // first segment with t = 1, where each channel comes out as c2.
  if (Ratio > 0.5) {
    from = Color2;
    to = Color3;
    t = (Ratio - 0.5) * 2.0;
  }
  auto mix = [t](int32_t c1, int32_t c2) {
    return static_cast<int32_t>(std::trunc(t * (c2 - c1) + c1));
  };
  return RGBToColor(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
                    mix(GetBValue(from), GetBValue(to)));
}

TColor MeanColor(TColor Color1, TColor Color2) { return InterpolateColor(Color1, Color2, 0.5); }

TColor InvertColor(TColor Color) {
  return RGBToColor(255 - GetRValue(Color), 255 - GetGValue(Color), 255 - GetBValue(Color));
}

TColor ReverseRGBColor(TColor Color) {
  return RGBToColor(GetBValue(Color), GetGValue(Color), GetRValue(Color));
}

double RGBColorDistance(TColor Color1, TColor Color2) {
  const int32_t dr = GetRValue(Color1) - GetRValue(Color2);
  const int32_t dg = GetGValue(Color1) - GetGValue(Color2);
  const int32_t db = GetBValue(Color1) - GetBValue(Color2);
  const int32_t sum = dr * dr + dg * dg + db * db;  // at most 195075
  // Dividing by 195075.0 (3 * 255^2) makes the division floating-point and scales black against
  // white to exactly 1 before the root.
  return std::sqrt(sum / 195075.0);
}

}  // namespace kvo
