#include "stringl/hexread.h"

#include "platform/ascii.h"

namespace kvo {

uint32_t ReadHexNumber(StringView s) {
  size_t i = 0;
  // Blanks are skipped up to, but not including, the last character.
  while (i + 1 < s.size() && s[i] == u' ') ++i;
  if (i == 0 && !s.empty() && s[0] == u'$') ++i;
  uint32_t value = 0;
  for (; i < s.size(); ++i) {
    int d = AsciiHexDigitValue(s[i]);
    if (d < 0) break;
    value = value * 16u + static_cast<uint32_t>(d);  // unsigned: wraps mod 2^32
  }
  return value;
}

}  // namespace kvo
