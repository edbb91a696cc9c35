// The 10-byte extended-precision layout, built and taken apart by hand so
// that it is the same on every host whatever its long double is.
#pragma once

#include <array>
#include <cstdint>

namespace kvo::internal {

// EncodeExtended: the 10 little-endian bytes of x (8 bytes significand with
// explicit integer bit, then the sign and 15-bit exponent biased by 16383).
std::array<uint8_t, 10> EncodeExtended(long double x);

// DecodeExtended: the value of 10 such bytes (see ReadExtendedFromStream for
// infinities, NaNs and invalid patterns).
long double DecodeExtended(const uint8_t* b);

// EndsLine: whether byte B ends a line in EOLMode when Prev was read just
// before it within the same call (0 at the start of a call).
constexpr bool EndsLine(int32_t EOLMode, uint8_t Prev, uint8_t B) {
  switch (EOLMode) {
    case 0: return B == 10;
    case 1: return B == 13;
    case 2: return B == 13 || B == 10;
    case 3: return B == 13 && Prev == 10;
    case 4: return B == 10 && Prev == 13;
    default: return false;
  }
}

}  // namespace kvo::internal
