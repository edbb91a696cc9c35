// Conversions between RGB and the HSL, HSV, HSI, CMY(K) and gray models.
#include "kvocolors/models.h"

#include <cmath>
#include <cstdint>

#include "kvocolors/internal/rounding.h"
#include "kvocolors/mixing.h"
#include "platform/convert.h"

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
  if (!std::isfinite(H)) return 0.0;
  if (H < 0) H += 360.0;
  if (H > 360.0) H -= 360.0;
  if (H == 360.0) return 0.0;
  if (H < 0 || H > 360.0) {
    H = std::fmod(H, 360.0);
    if (H < 0) H += 360.0;
    if (H >= 360.0) H = 0.0;
  }
  return H;
}

// The (r, g, b) triple of sector k (0 .. 5) with chroma c and second
// component x.
void Sector(int k, double c, double x, double& r, double& g, double& b) {
  switch (k) {
    case 0:
      r = c;
      g = x;
      b = 0;
      break;
    case 1:
      r = x;
      g = c;
      b = 0;
      break;
    case 2:
      r = 0;
      g = c;
      b = x;
      break;
    case 3:
      r = 0;
      g = x;
      b = c;
      break;
    case 4:
      r = x;
      g = 0;
      b = c;
      break;
    default:
      r = c;
      g = 0;
      b = x;
      break;
  }
}

int SectorOf(double H) {
  const int k = static_cast<int>(std::trunc(H / 60.0));
  return k < 0 ? 0 : (k > 5 ? 5 : k);
}

// max (with the channel that won: 0 red, 1 green, 2 blue), min and the hue
// shared by HSV and HSI. Ties favour red, then green.
struct MaxMin {
  int32_t max, min, winner;
};

MaxMin FindMaxMin(int32_t R, int32_t G, int32_t B) {
  MaxMin m{R, R, 0};
  if (G > m.max) m = {G, m.min, 1};
  if (B > m.max) m = {B, m.min, 2};
  m.min = R < G ? R : G;
  if (B < m.min) m.min = B;
  return m;
}

double HueFromWinner(const MaxMin& m, int32_t R, int32_t G, int32_t B) {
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

// ---- HSL ----

void RGBtoHSL(int32_t R, int32_t G, int32_t B, double& H, double& S, double& L) {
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
    H = 6.0 * Frac(((g - b) / d) / 6.0);
  } else if (mx == g) {
    H = (b - r) / d + 2.0;
  } else {
    H = (r - g) / d + 4.0;
  }
  H *= 60.0;
  if (H < 0) H += 360.0;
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
  if (!(H >= 0 && H < 360.0)) H = 0;
  if (S == 0) {
    R = G = B = Round255(V);
    return;
  }
  const double h = H / 60.0;
  int k = static_cast<int>(std::trunc(h));
  if (k > 5) k = 5;
  const double f = h - k;
  const double p = (1.0 - S) * V;
  const double q = (1.0 - S * f) * V;
  const double t = (1.0 - (1.0 - f) * S) * V;
  double r, g, b;
  switch (k) {
    case 0:
      r = V;
      g = t;
      b = p;
      break;
    case 1:
      r = q;
      g = V;
      b = p;
      break;
    case 2:
      r = p;
      g = V;
      b = t;
      break;
    case 3:
      r = p;
      g = q;
      b = V;
      break;
    case 4:
      r = t;
      g = p;
      b = V;
      break;
    default:
      r = V;
      g = p;
      b = q;
      break;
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
  K = C;
  if (M < K) K = M;
  if (Y < K) K = Y;
  C -= K;
  M -= K;
  Y -= K;
}

void CMYKtoCMY(double& C, double& M, double& Y, double K) {
  C = Clamp01(C + K);
  M = Clamp01(M + K);
  Y = Clamp01(Y + K);
}

// ---- gray ----

int32_t RGBtoGray(int32_t R, int32_t G, int32_t B) {
  // The weights are held as 80-bit values and the sum is formed in that
  // precision, left to right, so that the gray value of every triple is
  // fixed (an exact decimal sum differs in 17 319 of the 16.7 million
  // triples, for instance (0, 50, 0): 29.49999... here, 29.5 exactly).
  const long double sum = 0.30L * R + 0.59L * G + 0.11L * B;
  const long double g = RoundHalfEven(sum);  // the platform's ties-to-even rule
  if (g >= static_cast<long double>(INT32_MAX)) return INT32_MAX;
  if (g <= static_cast<long double>(INT32_MIN)) return INT32_MIN;
  // Through double, which holds every 32-bit integer exactly: the direct
  // conversion of an 80-bit value costs two control-word switches.
  return static_cast<int32_t>(static_cast<double>(g));
}

TColor RGBtoGrayColor(int32_t R, int32_t G, int32_t B) {
  const int32_t g = RGBtoGray(R, G, B);
  return RGBToColor(g, g, g);
}

int32_t ColorToGray(TColor Color) {
  return RGBtoGray(GetRValue(Color), GetGValue(Color), GetBValue(Color));
}

TColor ColorToGrayColor(TColor Color) {
  return RGBtoGrayColor(GetRValue(Color), GetGValue(Color), GetBValue(Color));
}

}  // namespace kvo
