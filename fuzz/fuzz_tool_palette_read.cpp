// Fuzz target for the palette file reader of `kvo palette load` and `kvo
// palette show` (tools/kvo/palette_read.h).
//
// The first input byte steers the run: with bit 0 set the palette keeps a
// size (--keep-size) of 1 + the next bits (1 to 64 colours), and the bits
// above seed the sizes of the pieces in which the bytes arrive (as from a
// pipe). The rest is the file.
//
// Checked:
// - a file the reader refuses names at least one faulty line and leaves
//   the palette as it was;
// - a file it accepts loads through the library's own reader
//   (TColorArray::LoadFromFile) to the same palette: the same size and the
//   same colour at every position;
// - an accepted palette, stored by the library (StoreOnFile) over the
//   positions the file held, reads back to the same palette.
//
// Inputs whose header may announce more than 2^16 positions are skipped.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/support.h"
#include "kvocolors/kvocolors.h"
#include "tools/kvo/palette_read.h"

namespace {

using kvo::TColorArray;

// An anonymous memory file holding `bytes`, for the library's reader.
class MemoryFile {
 public:
  explicit MemoryFile(std::string_view bytes) : fd_(::memfd_create("kvo-fuzz-palette", 0)) {
    if (fd_ < 0) std::abort();
    for (size_t at = 0; at < bytes.size();) {
      const ssize_t w = ::write(fd_, bytes.data() + at, bytes.size() - at);
      if (w <= 0) std::abort();
      at += static_cast<size_t>(w);
    }
  }
  ~MemoryFile() { ::close(fd_); }
  kvo::String Name() const { return kvo::FromUtf8("/proc/self/fd/" + std::to_string(fd_)); }

 private:
  int fd_;
};

bool Read(std::string_view text, uint32_t seed, long long keep, TColorArray& pal,
          kvo::tool::PaletteFaults& faults) {
  const auto read = Pieces(text, seed);
  return kvo::tool::ReadPalette("in.pal", read, keep, pal, faults);
}

bool SamePalette(const TColorArray& a, const TColorArray& b) {
  if (a.Size() != b.Size()) return false;
  for (int32_t p = 1; p <= a.Size(); ++p)
    if (a.GetColorElem(p) != b.GetColorElem(p)) return false;
  return true;
}

// A fresh palette, resized to `keep` colours when `keep` > 0.
void Fresh(TColorArray& pal, long long keep) {
  if (keep > 0) pal.SetSize(static_cast<int32_t>(keep));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const long long keep = (data[0] & 1) ? 1 + (data[0] >> 1 & 63) : 0;
  const uint32_t seed = data[0] >> 2;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Skip headers that may announce many positions: a number of more than
  // five digits on the first line.
  {
    size_t run = 0;
    for (const char c : text.substr(0, text.find_first_of("\r\n"))) {
      run = (c >= '0' && c <= '9') ? run + 1 : 0;
      if (run > 5) return 0;
    }
  }

  TColorArray pal, before;
  Fresh(pal, keep);
  Fresh(before, keep);
  kvo::tool::PaletteFaults faults;
  if (!Read(text, seed, keep, pal, faults)) {
    Check(!faults.shown.empty());
    Check(SamePalette(pal, before));
    return 0;
  }
  Check(faults.shown.empty() && faults.more == 0);

  // The library's reader; with a kept size it does not resize.
  TColorArray lib;
  Fresh(lib, keep);
  {
    const MemoryFile file(text);
    Check(lib.LoadFromFile(file.Name(), keep == 0));
  }
  Check(SamePalette(pal, lib));

  // Stored by the library and read again.
  std::string stored;
  {
    // In memory where the system offers a memory file system.
    std::string name = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                       "/kvo-fuzz-palette-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) std::abort();
    ::close(fd);
    Check(pal.StoreOnFile(1, pal.Size(), kvo::FromUtf8(name)));
    FILE* f = std::fopen(name.c_str(), "rb");
    if (f == nullptr) std::abort();
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) stored.append(buf, n);
    std::fclose(f);
    std::remove(name.c_str());
  }
  TColorArray again;
  Fresh(again, keep);
  kvo::tool::PaletteFaults faults2;
  Check(Read(stored, seed + 1, keep, again, faults2));
  Check(SamePalette(pal, again));
  return 0;
}
