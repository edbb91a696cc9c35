// The colour of light of one wavelength.
#include "kvocolors/wavelength.h"

#include <cmath>

#include "kvocolors/internal/rounding.h"
#include "kvocolors/mixing.h"

namespace kvo {

using internal::RoundHalfEven;

TColor WavelengthToColor(int32_t Wavelength, double Gamma) {
  const double l = Wavelength;
  double r = 0, g = 0, b = 0;
  // Band edges go to the upper band. At 440, r and g are both 0, giving pure blue. Below 380, or
  // from 780, every fraction stays 0, giving black.
  if (Wavelength >= 380 && Wavelength < 440) {
    r = (440.0 - l) / 60.0;
    b = 1;
  } else if (Wavelength >= 440 && Wavelength < 490) {
    g = (l - 440.0) / 50.0;
    b = 1;
  } else if (Wavelength >= 490 && Wavelength < 510) {
    g = 1;
    b = (510.0 - l) / 20.0;
  } else if (Wavelength >= 510 && Wavelength < 580) {
    r = (l - 510.0) / 70.0;
    g = 1;
  } else if (Wavelength >= 580 && Wavelength < 645) {
    r = 1;
    g = (645.0 - l) / 65.0;
  } else if (Wavelength >= 645 && Wavelength < 780) {
    r = 1;
  }
  double f;
  // At 400 nm, f = 20 * 0.7/40 + 0.3 = 0.65, so blue with Gamma 1 is round(165.75) = 166.
  if (Wavelength > 700) {
    f = (780.0 - l) * 0.7 / 80.0 + 0.3;
  } else if (Wavelength < 420) {
    f = (l - 380.0) * 0.7 / 40.0 + 0.3;
  } else {
    f = 1.0;
  }
  if (f < 0) f = 0;
  auto channel = [f, Gamma](double fraction) -> int32_t {
    // Zero returns early because log(0) is minus infinity. Otherwise exp(Gamma * log(x)) computes
    // x to the power Gamma.
    if (f == 0 || fraction == 0) return 0;
    return internal::Channel(RoundHalfEven(std::exp(Gamma * std::log(f * fraction)) * 255.0));
  };
  return RGBToColor(channel(r), channel(g), channel(b));
}

}  // namespace kvo
