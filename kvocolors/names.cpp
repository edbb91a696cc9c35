// Naming colours.
#include "kvocolors/names.h"

#include "kvocolors/hextext.h"
#include "platform/ascii.h"

namespace kvo {

String ObtainColorName(TColor Color) {
  // The whole 32-bit value is compared, and every table entry has a zero high byte, so any colour
  // with its high byte set ends in the hexadecimal form.
  for (int32_t i = 0; i < NumKVOColors; ++i) {
    if (AllKVOColors[static_cast<size_t>(i)] == Color)
      return String(AllKVOColorNames[static_cast<size_t>(i)]);
  }
  return ColorToHexStr(Color);
}

int32_t FindKVOColorName(StringView Name) {
  for (int32_t i = 0; i < NumKVOColors; ++i) {
    // Since no two names are equal even when case is ignored, at most one index can match.
    if (AsciiEqualIgnoreCase(AllKVOColorNames[static_cast<size_t>(i)], Name)) return i;
  }
  return -1;
}

}  // namespace kvo
