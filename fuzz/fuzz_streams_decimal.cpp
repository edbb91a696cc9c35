// Fuzz target for ScanStreamDecimal (streams/numscan.h).
//
// Input: the stream's bytes. The scanner is called until the stream is at
// its end, and each call is checked against a model written here from the
// header's description, working on the byte string by index: its value
// (the digits summed in 64 bits and reduced modulo 2^32) and the position
// it leaves behind.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support.h"
#include "platform/streams.h"
#include "streams/numscan.h"

namespace {

// One scan of the model from index i; returns the value and moves i.
int32_t Model(const std::string& s, size_t& i) {
  const size_t n = s.size();
  if (i >= n) return 0;
  while (i < n && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r')) ++i;
  if (i == n) return 0;  // only skipped bytes were left: all consumed
  bool negative = false;
  if (s[i] == '-' || s[i] == '+') {
    negative = s[i] == '-';
    ++i;
  }
  uint64_t v = 0;
  while (i < n && s[i] >= '0' && s[i] <= '9') {
    v = (v * 10 + static_cast<uint64_t>(s[i] - '0')) % 4294967296u;
    ++i;
  }
  if (i < n) ++i;  // the byte that ended the number
  if (negative) v = (4294967296u - v) % 4294967296u;
  return static_cast<int32_t>(static_cast<uint32_t>(v));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 20000) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  kvo::TMemoryStream m;
  if (!bytes.empty()) m.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  m.SetPosition(0);
  size_t i = 0;
  for (;;) {
    const bool atEnd = i >= bytes.size();
    const int32_t want = Model(bytes, i);
    const int32_t got = kvo::ScanStreamDecimal(&m);
    Check(got == want);
    Check(m.Position() == static_cast<int64_t>(i));
    if (atEnd) break;
  }
  return 0;
}
