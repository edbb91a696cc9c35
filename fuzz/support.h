// Helpers the fuzz targets share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/strings.h"

// Stops the run at once, so that libFuzzer reports the input, when a
// property the target checks does not hold.
inline void Check(bool ok) {
  if (!ok) std::abort();
}

// The input as a text: each byte one character, or (wide) each pair of
// bytes one UTF-16 code unit, little-endian, a lone last byte dropped.
inline kvo::String DecodeInput(const uint8_t* data, size_t size, bool wide) {
  kvo::String s;
  if (wide) {
    for (size_t i = 0; i + 1 < size; i += 2) s += kvo::Char(data[i] | (data[i + 1] << 8));
  } else {
    for (size_t i = 0; i < size; ++i) s += kvo::Char(data[i]);
  }
  return s;
}
