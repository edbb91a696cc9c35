// Helpers the fuzz targets share.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>

#include "dstruct/stringarray.h"
#include "platform/strings.h"

// Stops the run at once, so that libFuzzer reports the input, when a
// property the target checks does not hold.
inline void Check(bool ok) {
  if (!ok) std::abort();
}

// Scratch file `which` (0, 1 or 2) of the running target, made at first
// use and removed at exit. They live in memory where the system offers a
// memory file system, so that files written and saved (with their flushes)
// for every input do not wait for a disk.
inline const std::string& ScratchFile(int which) {
  static std::string paths[3];
  static const bool made = [] {
    const std::string folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    for (std::string& p : paths) {
      p = folder + "/kvo-fuzz-XXXXXX";
      const int fd = ::mkstemp(p.data());
      if (fd < 0) std::abort();
      ::close(fd);
    }
    std::atexit([] {
      for (const std::string& p : paths) std::remove(p.c_str());
    });
    return true;
  }();
  (void)made;
  return paths[which];
}

// Replaces the file by the given bytes; false when that fails. A fresh file
// each time: truncating a written file makes ext4 flush it on close, which
// slows every run down.
inline bool WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::remove(path.c_str());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// The whole content of a file ("" when it cannot be read).
inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
