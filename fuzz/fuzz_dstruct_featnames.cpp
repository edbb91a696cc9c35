// Fuzz target for TFeatureMatrix::GenerateFeatNames.
//
// Input: byte 0 the feature count (0 .. 7), bytes 1 and 2 the bounds
// (-2 .. 9), bytes 3-6 FirstNum and 7-10 Delta (little-endian), the rest the
// template, one character per byte. Checked against a builder written here:
// the template is read left to right by a small state machine that copies
// text, reads "<%", a letter, the argument up to "%>", and fails on a "%>"
// met in the text before a later "<%", on a "<%" without "%>" and on a
// letter other than D, I, H, T; widths come from its own integer reader and
// numbers are laid out with snprintf. Templates with a T placeholder (the
// clock) are only run, not compared.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dstruct/featmatrix.h"
#include "fuzz/support.h"
#include "platform/strings.h"

namespace {

using kvo::Char;
using kvo::String;

// The width of an argument: blanks (never past its last character), a sign,
// digits; saturated to 32 bits, then wrapped to 8.
int RefWidth(const String& arg) {
  size_t i = 0;
  while (i + 1 < arg.size() && arg[i] == u' ') ++i;
  bool negative = false;
  if (i < arg.size() && (arg[i] == u'+' || arg[i] == u'-')) negative = arg[i++] == u'-';
  int64_t v = 0;
  for (; i < arg.size() && arg[i] >= u'0' && arg[i] <= u'9'; ++i)
    v = std::min<int64_t>(v * 10 + (arg[i] - u'0'), int64_t{1} << 31);
  v = negative ? -v : std::min<int64_t>(v, INT32_MAX);
  return static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint64_t>(v) & 0xFF));
}

String Ascii(const std::string& s) { return String(s.begin(), s.end()); }

String RefNumber(int64_t v, int w) {
  char buf[320];
  if (w == 0) {
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
    return Ascii(buf);
  }
  if (w > 0) {
    std::snprintf(buf, sizeof buf, "%*lld", w, static_cast<long long>(v));
    const std::string s = buf;
    return Ascii(s.substr(s.size() - static_cast<size_t>(w)));
  }
  const unsigned long long a = v < 0 ? 0ull - static_cast<unsigned long long>(v) : v;
  std::snprintf(buf, sizeof buf, "%0*llu", -w, a);
  const std::string s = buf;
  return Ascii((v < 0 ? "-" : "") + s.substr(s.size() - static_cast<size_t>(-w)));
}

String RefHex(uint32_t v, int w) {
  const int digits = w < 1 ? 1 : (w > 8 ? 8 : w);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", v);
  return Ascii(std::string(buf + 8 - digits));
}

// The name for feature index i and number n; false on an error.
bool RefName(const String& t, int32_t i, int32_t n, String& out) {
  enum { kText, kLetter, kArg } state = kText;
  bool strayClose = false;
  Char letter = 0;
  String arg;
  out.clear();
  for (size_t k = 0; k < t.size(); ++k) {
    const Char c = t[k];
    const bool pairLt = c == u'<' && k + 1 < t.size() && t[k + 1] == u'%';
    const bool pairGt = c == u'%' && k + 1 < t.size() && t[k + 1] == u'>';
    switch (state) {
      case kText:
        if (pairLt) {
          if (strayClose) return false;
          state = kLetter;
          ++k;
        } else {
          if (pairGt) strayClose = true;
          out += c;
        }
        break;
      case kLetter:
        letter = c;
        arg.clear();
        state = kArg;
        break;
      case kArg:
        if (!pairGt) {
          arg += c;
          break;
        }
        ++k;
        state = kText;
        switch (letter) {
          case u'D':
          case u'd': out += RefNumber(n, RefWidth(arg)); break;
          case u'I':
          case u'i': out += RefNumber(i, RefWidth(arg)); break;
          case u'H':
          case u'h': out += RefHex(static_cast<uint32_t>(n), RefWidth(arg)); break;
          default: return false;
        }
        break;
    }
  }
  return state == kText;
}

int32_t Int32At(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 |
                              static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 11) return 0;
  const int32_t nf = data[0] & 7;
  const int32_t from = data[1] % 12 - 2, to = data[2] % 12 - 2;
  const int32_t first = Int32At(data + 3), delta = Int32At(data + 7);
  const String templ = DecodeInput(data + 11, size - 11, false);

  kvo::TFeatureMatrix m;
  m.SetNFeats(nf);
  std::vector<String> names;
  for (int32_t f = 1; f <= nf; ++f) {
    names.push_back(u"old" + kvo::String(1, static_cast<Char>(u'0' + f)));
    m.GetFeatProps(f)->SetFeatName(names.back());
  }
  const int32_t r = m.GenerateFeatNames(templ, from, to, first, delta);
  Check(r == 0 || r == -1 || r == -2);
  bool clock = false;
  for (size_t k = 0; k + 2 < templ.size(); ++k)
    clock |= templ[k] == u'<' && templ[k + 1] == u'%' && (templ[k + 2] | 0x20) == u't';
  if (clock) return 0;

  // The reference.
  int32_t lo = from, hi = to;
  if (lo == 0 && hi == 0) {
    lo = 1;
    hi = nf;
  }
  int32_t want = 0;
  if (lo < 1 || lo > nf || hi < 1 || hi > nf) {
    want = -1;
  } else {
    if (lo > hi) std::swap(lo, hi);
    String name;
    for (int32_t f = lo; f <= hi; ++f) {
      const auto n =
          static_cast<int32_t>(static_cast<uint32_t>(first) +
                               static_cast<uint32_t>(f - lo) * static_cast<uint32_t>(delta));
      if (!RefName(templ, f, n, name)) {
        want = -2;
        break;
      }
      names[f - 1] = name;
    }
  }
  Check(r == want);
  for (int32_t f = 1; f <= nf; ++f) Check(m.GetFeatProps(f)->FeatName() == names[f - 1]);
  return 0;
}
