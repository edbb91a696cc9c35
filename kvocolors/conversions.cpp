// Colour arithmetic, hexadecimal text, random colours, model conversions and
// the wavelength mapping.
#include <cmath>
#include <cstdint>

#include "kvocolors/hextext.h"
#include "kvocolors/mixing.h"
#include "kvocolors/models.h"
#include "kvocolors/randomcolor.h"
#include "kvocolors/internal/rounding.h"
#include "kvocolors/wavelength.h"
#include "platform/random.h"

namespace kvo {

using internal::Clamp01;
using internal::RoundHalfEven;

namespace {

// The fractional part with the sign of its argument (frac(-1.25) = -0.25).
double Frac(double x) { return x - std::trunc(x); }

int32_t Round255(double x) { return static_cast<int32_t>(RoundHalfEven(255.0 * x)); }

// One turn of normalisation for HSL and HSI; hues that one turn does not
// bring into 0 .. 360 are reduced modulo 360. The result is in [0, 360).
double NormaliseHue(double H) {
  // Non-finite hues (NaN or infinity) become 0 before any arithmetic, so they never reach
  // std::fmod.
  if (!std::isfinite(H)) return 0.0;
  // One add or subtract brings hues within one turn into range, e.g. -30 becomes 330 and 400
  // becomes 40. A hue of exactly 360 becomes 0, so the result stays below 360.
  if (H < 0) H += 360.0;
  if (H > 360.0) H -= 360.0;
  if (H == 360.0) return 0.0;
  // Hues more than one turn out are reduced modulo 360. For example, 800 becomes 440 after the
  // subtraction and then 80 here; -500 becomes -140, then fmod gives -140, then 220.
  if (H < 0 || H > 360.0) {
    H = std::fmod(H, 360.0);
    if (H < 0) H += 360.0;
    // Adding 360 to a tiny negative remainder can round to exactly 360.0, so that case is set to 0
    // to keep the result in [0, 360).
    if (H >= 360.0) H = 0.0;
  }
  return H;
}

// The (r, g, b) triple of sector k (0 .. 5) with chroma c and second
// component x.
void Sector(int k, double c, double x, double& r, double& g, double& b) {
  // Each 60-degree sector puts the chroma c on one channel, the rising or falling component x on
  // another, and 0 on the third. For example, sector 0 gives red c with green rising.
  switch (k) {
    case 0: r = c; g = x; b = 0; break;
    case 1: r = x; g = c; b = 0; break;
    case 2: r = 0; g = c; b = x; break;
    case 3: r = 0; g = x; b = c; break;
    case 4: r = x; g = 0; b = c; break;
    default: r = c; g = 0; b = x; break;
  }
}

int SectorOf(double H) {
  // Truncation gives the sector number, e.g. 359.9 / 60 = 5.998 gives 5. The clamp keeps any hue
  // outside 0 .. 360 inside the six sectors.
  const int k = static_cast<int>(std::trunc(H / 60.0));
  return k < 0 ? 0 : (k > 5 ? 5 : k);
}

// max (with the channel that won: 0 red, 1 green, 2 blue), min and the hue
// shared by HSV and HSI. Ties favour red, then green.
struct MaxMin {
  int32_t max, min, winner;
};

MaxMin FindMaxMin(int32_t R, int32_t G, int32_t B) {
  // Only a strictly greater channel replaces the current maximum, so R = G = 200 with B = 0
  // reports red (0) as the winner. The minimum is computed on its own afterwards.
  MaxMin m{R, R, 0};
  if (G > m.max) m = {G, m.min, 1};
  if (B > m.max) m = {B, m.min, 2};
  m.min = R < G ? R : G;
  if (B < m.min) m.min = B;
  return m;
}

double HueFromWinner(const MaxMin& m, int32_t R, int32_t G, int32_t B) {
  // Both callers return early when S is 0, so max > min here and d is never zero.
  const double d = static_cast<double>(m.max) - static_cast<double>(m.min);
  double H;
  if (m.winner == 0) {
    H = (static_cast<double>(G) - B) / d;
  } else if (m.winner == 1) {
    H = (static_cast<double>(B) - R) / d + 2.0;
  } else {
    H = (static_cast<double>(R) - G) / d + 4.0;
  }
  H *= 60.0;
  if (H < 0) H += 360.0;
  return H;
}

}  // namespace

// ---- mixing ----

TColor InterpolateColor(TColor Color1, TColor Color2, double Ratio) {
  // Ratio is clamped so each channel stays between its endpoints. trunc drops the fraction, so
  // mixing 0 and 255 at 0.5 gives 127.5, hence 127, in either direction.
  Ratio = Clamp01(Ratio);
  auto mix = [Ratio](int32_t c1, int32_t c2) {
    return static_cast<int32_t>(std::trunc((c2 - c1) * Ratio + c1));
  };
  return RGBToColor(mix(GetRValue(Color1), GetRValue(Color2)), mix(GetGValue(Color1), GetGValue(Color2)),
                    mix(GetBValue(Color1), GetBValue(Color2)));
}

TColor Interpolate3Colors(TColor Color1, TColor Color2, TColor Color3, double Ratio) {
  Ratio = Clamp01(Ratio);
  TColor from = Color1, to = Color2;
  double t = Ratio * 2.0;
  // Ratio 0 .. 0.5 runs Color1 to Color2 with t = 2 * Ratio, and a Ratio above 0.5 runs Color2 to
  // Color3. Ratio 0.5 stays in the first half with t = 1 and yields Color2; Ratio 0.75 gives t =
  // 0.5 between Color2 and Color3.
  if (Ratio > 0.5) {
    from = Color2;
    to = Color3;
    t = (Ratio - 0.5) * 2.0;
  }
  auto mix = [t](int32_t c1, int32_t c2) { return static_cast<int32_t>(std::trunc(t * (c2 - c1) + c1)); };
  return RGBToColor(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
                    mix(GetBValue(from), GetBValue(to)));
}

// MeanColor inherits the truncation, so channels 0 and 255 average to 127.
TColor MeanColor(TColor Color1, TColor Color2) { return InterpolateColor(Color1, Color2, 0.5); }

TColor InvertColor(TColor Color) {
  return RGBToColor(255 - GetRValue(Color), 255 - GetGValue(Color), 255 - GetBValue(Color));
}

TColor ReverseRGBColor(TColor Color) { return RGBToColor(GetBValue(Color), GetGValue(Color), GetRValue(Color)); }

// The squared RGB distance is divided by 3 * 255^2 = 195075, so black against white gives 1.0. Two
// colours differing by 255 only in red give sqrt(1/3), about 0.577. The sum always fits in
// int32_t.
double RGBColorDistance(TColor Color1, TColor Color2) {
  const int32_t dr = GetRValue(Color1) - GetRValue(Color2);
  const int32_t dg = GetGValue(Color1) - GetGValue(Color2);
  const int32_t db = GetBValue(Color1) - GetBValue(Color2);
  const int32_t sum = dr * dr + dg * dg + db * db;  // at most 195075
  return std::sqrt(sum / 195075.0);
}

// ---- hexadecimal text ----

String ColorToHexStr(TColor Color) { return ColorToHexStr(Color, 8); }

// Digits are clamped to 1 .. 8 and filled from the right with the low nibble each time, so fewer
// digits keep the low-order ones. For example, 0x00FF0000 with 4 digits gives "0000".
String ColorToHexStr(TColor Color, int32_t Digits) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  if (Digits > 8) Digits = 8;
  if (Digits < 1) Digits = 1;
  String s(static_cast<size_t>(Digits), u'0');
  uint32_t v = static_cast<uint32_t>(Color);
  for (int32_t i = Digits - 1; i >= 0; --i) {
    s[static_cast<size_t>(i)] = kHex[v & 15u];
    v >>= 4;
  }
  return s;
}

// Spaces are trimmed at both ends, then an optional '$' and spaces after it are skipped. Hex
// digits are read until the first other character, so "$ 1A2g" gives 0x1A2. An empty or all-space
// string, or "$" alone, gives 0.
TColor HexStrToColor(StringView HexStr) {
  size_t lo = 0, hi = HexStr.size();
  while (lo < hi && HexStr[lo] == u' ') ++lo;
  while (hi > lo && HexStr[hi - 1] == u' ') --hi;
  if (lo == hi) return 0;
  size_t i = lo;
  if (HexStr[i] == u'$') ++i;
  while (i < hi && HexStr[i] == u' ') ++i;
  uint32_t value = 0;
  for (; i < hi; ++i) {
    Char c = HexStr[i];
    // Lower-case letters are folded to upper case by subtracting 32, so 'a' .. 'f' parse like 'A'
    // .. 'F'.
    if (c >= u'a' && c <= u'z') c = static_cast<Char>(c - 32);
    uint32_t digit;
    if (c >= u'0' && c <= u'9') {
      digit = static_cast<uint32_t>(c - u'0');
    } else if (c >= u'A' && c <= u'F') {
      digit = static_cast<uint32_t>(c - u'A' + 10);
    } else {
      break;
    }
    // Each shift pushes older digits out of the 32 bits, so with more than eight digits only the
    // last eight count.
    value = (value << 4) | digit;
  }
  return static_cast<TColor>(value);
}

// ---- random colours ----

TColor RandomColor() {
  // The draws always come in the order blue, green, red, so a given Random sequence always
  // produces the same colour.
  const int32_t b = Random(256);
  const int32_t g = Random(256);
  const int32_t r = Random(256);
  return RGBToColor(r, g, b);
}

TColor RandomColor(uint8_t RLow, uint8_t RHigh, uint8_t GLow, uint8_t GHigh, uint8_t BLow, uint8_t BHigh) {
  auto draw = [](uint8_t low, uint8_t high) {
    // Reversed bounds are exchanged, so a low of 200 and a high of 100 draw from the same span as
    // 100 .. 200.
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

// ---- HSL ----

void RGBtoHSL(int32_t R, int32_t G, int32_t B, double& H, double& S, double& L) {
  // The channels are clamped to 0 .. 1 first. Gray (d == 0) gives H = S = 0.
  const double r = Clamp01(R / 255.0), g = Clamp01(G / 255.0), b = Clamp01(B / 255.0);
  const double mx = std::fmax(r, std::fmax(g, b));
  const double mn = std::fmin(r, std::fmin(g, b));
  const double d = mx - mn;
  L = (mx + mn) / 2.0;
  if (d == 0) {
    H = 0;
    S = 0;
    return;
  }
  if (mx == r) {
    // (g - b) / d lies in -1 .. 1, so the Frac step leaves it unchanged. A negative hue is wrapped
    // by adding 360 below, e.g. -0.5 becomes -30, then 330.
    H = 6.0 * Frac(((g - b) / d) / 6.0);
  } else if (mx == g) {
    H = (b - r) / d + 2.0;
  } else {
    H = (r - g) / d + 4.0;
  }
  H *= 60.0;
  if (H < 0) H += 360.0;
  // When d > 0, L lies strictly between 0 and 1, so the divisor is positive. Pure red gives L =
  // 0.5 and S = 1.
  S = d / (1.0 - std::fabs(2.0 * L - 1.0));
}

void ColorToHSL(TColor Color, double& H, double& S, double& L) {
  RGBtoHSL(GetRValue(Color), GetGValue(Color), GetBValue(Color), H, S, L);
}

void HSLtoRGB(double H, double S, double L, int32_t& R, int32_t& G, int32_t& B) {
  H = NormaliseHue(H);
  S = Clamp01(S);
  L = Clamp01(L);
  const double c = (1.0 - std::fabs(2.0 * L - 1.0)) * S;
  // 2 * Frac(H / 120) is H/60 taken modulo 2, so x rises and falls within each sector. For
  // example, H = 30, S = 1, L = 0.5 gives c = 1 and x = 0.5, so r = 1, g = 0.5, b = 0 with m = 0.
  const double x = (1.0 - std::fabs(2.0 * Frac(H / 120.0) - 1.0)) * c;
  double r, g, b;
  Sector(SectorOf(H), c, x, r, g, b);
  const double m = L - c / 2.0;
  R = Round255(r + m);
  G = Round255(g + m);
  B = Round255(b + m);
}

TColor HSLtoColor(double H, double S, double L) {
  int32_t r, g, b;
  HSLtoRGB(H, S, L, r, g, b);
  return RGBToColor(r, g, b);
}

// ---- HSV ----

void RGBtoHSV(int32_t R, int32_t G, int32_t B, double& H, double& S, double& V) {
  const MaxMin m = FindMaxMin(R, G, B);
  V = m.max / 255.0;
  // Black gives H = S = 0. Any other gray gives S = 0 with H = -1 as the marker for an undefined
  // hue, so black and gray report different hues.
  if (m.max == 0) {
    H = 0;
    S = 0;
    return;
  }
  S = (static_cast<double>(m.max) - m.min) / m.max;
  if (S == 0) {
    H = -1;
    return;
  }
  H = HueFromWinner(m, R, G, B);
}

void ColorToHSV(TColor Color, double& H, double& S, double& V) {
  RGBtoHSV(GetRValue(Color), GetGValue(Color), GetBValue(Color), H, S, V);
}

void HSVtoRGB(double H, double S, double V, int32_t& R, int32_t& G, int32_t& B) {
  S = Clamp01(S);
  V = Clamp01(V);
  // Unlike HSL and HSI, a hue outside [0, 360) or NaN is not wrapped but replaced by 0, so 370
  // gives red rather than hue 10. H = -1 from RGBtoHSV lands here too.
  if (!(H >= 0 && H < 360.0)) H = 0;
  if (S == 0) {
    R = G = B = Round255(V);
    return;
  }
  const double h = H / 60.0;
  int k = static_cast<int>(std::trunc(h));
  if (k > 5) k = 5;
  const double f = h - k;
  // p is the lowest channel, q falls and t rises across the sector. For example, H = 90, S = 1, V
  // = 1 gives k = 1 and f = 0.5, so q = 0.5 and the result is r = 0.5, g = 1, b = 0.
  const double p = (1.0 - S) * V;
  const double q = (1.0 - S * f) * V;
  const double t = (1.0 - (1.0 - f) * S) * V;
  double r, g, b;
  switch (k) {
    case 0: r = V; g = t; b = p; break;
    case 1: r = q; g = V; b = p; break;
    case 2: r = p; g = V; b = t; break;
    case 3: r = p; g = q; b = V; break;
    case 4: r = t; g = p; b = V; break;
    default: r = V; g = p; b = q; break;
  }
  R = Round255(r);
  G = Round255(g);
  B = Round255(b);
}

TColor HSVtoColor(double H, double S, double V) {
  int32_t r, g, b;
  HSVtoRGB(H, S, V, r, g, b);
  return RGBToColor(r, g, b);
}

// ---- HSI ----

void RGBtoHSI(int32_t R, int32_t G, int32_t B, double& H, double& S, double& I) {
  const MaxMin m = FindMaxMin(R, G, B);
  I = ((static_cast<double>(R) + G + B) / 3.0) / 255.0;
  if (m.max == 0 || I == 0) {
    H = 0;
    S = 0;
    return;
  }
  // S is 1 minus the minimum over the mean of the channels. Pure red gives I = 1/3 and S = 1; gray
  // gets H = -1 as in HSV.
  S = 1.0 - (m.min / 255.0) / I;
  if (S == 0) {
    H = -1;
    return;
  }
  H = HueFromWinner(m, R, G, B);
}

void ColorToHSI(TColor Color, double& H, double& S, double& I) {
  RGBtoHSI(GetRValue(Color), GetGValue(Color), GetBValue(Color), H, S, I);
}

void HSItoRGB(double H, double S, double I, int32_t& R, int32_t& G, int32_t& B) {
  H = NormaliseHue(H);
  S = Clamp01(S);
  I = Clamp01(I);
  const double z = 1.0 - std::fabs(2.0 * Frac(H / 120.0) - 1.0);
  // c is chosen so that c + x + 3m = 3I, which keeps the channel mean equal to I. Bright saturated
  // colours can exceed 1, hence the fmin below. For example, H = 0, S = 1, I = 0.5 gives c = 1.5,
  // which is capped to 1 (255).
  const double c = 3.0 * I * S / (1.0 + z);
  const double x = c * z;
  double r, g, b;
  Sector(SectorOf(H), c, x, r, g, b);
  const double m = (1.0 - S) * I;
  R = Round255(std::fmin(r + m, 1.0));
  G = Round255(std::fmin(g + m, 1.0));
  B = Round255(std::fmin(b + m, 1.0));
}

TColor HSItoColor(double H, double S, double I) {
  int32_t r, g, b;
  HSItoRGB(H, S, I, r, g, b);
  return RGBToColor(r, g, b);
}

// ---- CMY, CMYK ----

void RGBtoCMY(uint8_t R, uint8_t G, uint8_t B, double& C, double& M, double& Y) {
  C = 1.0 - R / 255.0;
  M = 1.0 - G / 255.0;
  Y = 1.0 - B / 255.0;
}

void CMYtoRGB(double C, double M, double Y, uint8_t& R, uint8_t& G, uint8_t& B) {
  auto ch = [](double v) {
    // Each value is clamped, inverted, scaled to 255 and rounded, then passed through
    // internal::Channel before narrowing to uint8_t.
    return static_cast<uint8_t>(internal::Channel(RoundHalfEven((1.0 - Clamp01(v)) * 255.0)));
  };
  R = ch(C);
  G = ch(M);
  B = ch(Y);
}

void CMYtoCMYK(double& C, double& M, double& Y, double& K) {
  C = Clamp01(C);
  M = Clamp01(M);
  Y = Clamp01(Y);
  // K is the smallest of the clamped C, M and Y and is removed from each, so at least one becomes
  // 0. For example, (0.5, 0.7, 0.2) gives K = 0.2 and (0.3, 0.5, 0).
  K = C;
  if (M < K) K = M;
  if (Y < K) K = Y;
  C -= K;
  M -= K;
  Y -= K;
}

void CMYKtoCMY(double& C, double& M, double& Y, double K) {
  // K is not clamped on its own; the sums are. So any K of 1 or more yields C = M = Y = 1.
  C = Clamp01(C + K);
  M = Clamp01(M + K);
  Y = Clamp01(Y + K);
}

// ---- gray ----

int32_t RGBtoGray(int32_t R, int32_t G, int32_t B) {
  // The weights sum to 100 and int64_t keeps any int32_t inputs from overflowing.
  const int64_t n = 30 * static_cast<int64_t>(R) + 59 * static_cast<int64_t>(G) + 11 * static_cast<int64_t>(B);
  // Floor division by 100 with the remainder deciding, halves to even.
  int64_t q = n / 100, rem = n % 100;
  if (rem < 0) {
    rem += 100;
    --q;
  }
  // Halves round to even. For example, R = 5 gives n = 150, so q = 1 with remainder 50, and q
  // becomes 2. R = 15 gives 450, so q stays 4. Negative n is first floored, so -150 gives -2.
  if (rem > 50 || (rem == 50 && (q & 1) != 0)) ++q;
  if (q > INT32_MAX) q = INT32_MAX;
  if (q < INT32_MIN) q = INT32_MIN;
  return static_cast<int32_t>(q);
}

TColor RGBtoGrayColor(int32_t R, int32_t G, int32_t B) {
  const int32_t g = RGBtoGray(R, G, B);
  return RGBToColor(g, g, g);
}

int32_t ColorToGray(TColor Color) { return RGBtoGray(GetRValue(Color), GetGValue(Color), GetBValue(Color)); }

TColor ColorToGrayColor(TColor Color) {
  return RGBtoGrayColor(GetRValue(Color), GetGValue(Color), GetBValue(Color));
}

// ---- wavelength ----

TColor WavelengthToColor(int32_t Wavelength, double Gamma) {
  const double l = Wavelength;
  double r = 0, g = 0, b = 0;
  // The channels follow piecewise linear bands from 380 to 780. Any wavelength outside that range
  // leaves all three at 0 and gives black.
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
  // Intensity falls off toward the ends: f is 0.3 at 380, reaches 1 at 420, stays 1 up to 700, and
  // drops to 0.3 at 780. Red stays 1 from 645 on, so it dims only past 700.
  if (Wavelength > 700) {
    f = (780.0 - l) * 0.7 / 80.0 + 0.3;
  } else if (Wavelength < 420) {
    f = (l - 380.0) * 0.7 / 40.0 + 0.3;
  } else {
    f = 1.0;
  }
  if (f < 0) f = 0;
  auto channel = [f, Gamma](double fraction) -> int32_t {
    // (f * fraction)^Gamma is computed as exp(Gamma * log(...)), so zero is returned directly to
    // keep log(0) out. For example, at 500 with Gamma 1: g = 1 and b = 0.5, giving G = 255 and B
    // from 127.5.
    if (f == 0 || fraction == 0) return 0;
    return internal::Channel(RoundHalfEven(std::exp(Gamma * std::log(f * fraction)) * 255.0));
  };
  return RGBToColor(channel(r), channel(g), channel(b));
}

}  // namespace kvo
