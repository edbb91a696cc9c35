// Fuzz target for ScanStreamFPNum (streams/numscan.h).
//
// Input: byte 0 chooses the separator mode (bits 0-2: DecPChar 0 .. 7, so
// modes outside 1 .. 3 occur too) and bit 3 whether an exponent is allowed;
// the rest is the stream's bytes. The scanner is called until the stream is
// at its end.
//
// Checked for every call:
// - the position moves forward, by at least one byte unless at the end, and
//   never beyond the end;
// - a non-zero result is strtod of the number text the call consumed: the
//   consumed bytes without leading blanks, accepted separators made ".", a
//   "." that is no separator made a stop character, exponent digits that
//   would take the exponent above 4200 left out, clamped to +/-1.7e308;
//   that number text spans all consumed bytes but at most the last one (the
//   byte that ended the number).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/support.h"
#include "platform/streams.h"
#include "streams/numscan.h"
#include "univconst/univconst.h"

namespace {

bool Blank(char c) { return c == 9 || c == 10 || c == 13 || c == 32; }

// strtod's reading of the consumed bytes (after the leading blanks), with
// the separator and exponent rules applied; Len is the length of the number
// strtod found in them.
double Reference(std::string body, int32_t dec, bool allowExp, size_t& len) {
  for (char& c : body) {
    if (c == ',' && (dec == 2 || dec == 3)) c = '.';
    else if (c == '.' && !(dec == 1 || dec == 3)) c = '#';
    else if ((c == 'e' || c == 'E') && !allowExp) c = '#';
    else if (std::isspace(static_cast<unsigned char>(c))) c = '#';  // strtod skips more than blanks
    else if (c == 'x' || c == 'X' || c == 'p' || c == 'P' || c == 'i' || c == 'I' || c == 'n' ||
             c == 'N')
      c = '#';  // only decimal numbers
  }
  char* end = nullptr;
  (void)std::strtod(body.c_str(), &end);
  len = static_cast<size_t>(end - body.c_str());
  // The number with exponent digits beyond the limit dropped.
  std::string num = body.substr(0, len);
  const size_t e = num.find_first_of("eE");
  if (e != std::string::npos) {
    size_t k = e + 1;
    if (k < num.size() && (num[k] == '+' || num[k] == '-')) ++k;
    long long v = 0;
    size_t keep = k;
    for (; keep < num.size(); ++keep) {
      v = v * 10 + (num[keep] - '0');
      if (v > 4200) break;
    }
    num.resize(keep);
  }
  double r = std::strtod(num.c_str(), nullptr);
  const double kMax = static_cast<double>(kvo::uc_MaxDouble);
  if (r > kMax) r = kMax;
  if (r < -kMax) r = -kMax;
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 20000) return 0;
  const int32_t dec = data[0] & 7;
  const bool allowExp = (data[0] & 8) != 0;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  kvo::TMemoryStream m;
  if (!bytes.empty()) m.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  m.SetPosition(0);
  const int64_t n = static_cast<int64_t>(bytes.size());
  for (;;) {
    const int64_t from = m.Position();
    const double v = kvo::ScanStreamFPNum(&m, allowExp, dec);
    const int64_t to = m.Position();
    Check(to <= n && (to > from || from == n));
    Check(!std::isnan(v) && std::fabs(v) <= static_cast<double>(kvo::uc_MaxDouble));
    if (v != 0) {
      size_t b = static_cast<size_t>(from);
      while (b < static_cast<size_t>(to) && Blank(bytes[b])) ++b;
      const std::string body = bytes.substr(b, static_cast<size_t>(to) - b);
      size_t len = 0;
      const double ref = Reference(body, dec, allowExp, len);
      Check(std::memcmp(&ref, &v, sizeof v) == 0);
      Check(len + 1 >= body.size() && len > 0);
    }
    if (from == n) break;
  }
  return 0;
}
