// Helpers the fuzz targets share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "dstruct/stringarray.h"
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

// A reader that hands `text` out in pieces of 1 to `maxPiece` bytes, their
// sizes drawn from `seed`, as input arriving from a pipe would; 0 at the
// end. `text` must outlive it.
inline std::function<size_t(char*, size_t)> Pieces(std::string_view text, uint32_t seed,
                                                   size_t maxPiece = 64) {
  return [text, seed, maxPiece, at = size_t{0}](char* buffer, size_t n) mutable -> size_t {
    seed = seed * 1103515245u + 12345u;
    const size_t k = std::min({n, text.size() - at, size_t{1} + (seed >> 16) % maxPiece});
    std::copy_n(text.data() + at, k, buffer);
    at += k;
    return k;
  };
}

// Whether two tables have the same size and the same texts in every cell
// (column 0 included).
inline bool SameCells(const kvo::TStringArray& a, const kvo::TStringArray& b) {
  if (a.NrOfColumns() != b.NrOfColumns() || a.NrOfRows() != b.NrOfRows()) return false;
  for (int32_t r = 1; r <= a.NrOfRows(); ++r)
    for (int32_t c = 0; c <= a.NrOfColumns(); ++c)
      if (a.GetString(c, r) != b.GetString(c, r)) return false;
  return true;
}
