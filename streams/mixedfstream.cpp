// TMixedFStream's reading of bytes and text lines.
#include "streams/mixedfstream.h"

#include "platform/exceptions.h"
#include "streams/internal/byte_reader.h"
#include "streams/internal/extended.h"

namespace kvo {

uint8_t TMixedFStream::ReadByte(bool& error) {
  uint8_t b = 0;
  // Any Exception from ReadBuffer becomes error true with a zero result, so none leaves ReadByte.
  try {
    ReadBuffer(&b, 1);
    error = false;
  } catch (const Exception&) {
    b = 0;
    error = true;
  }
  return b;
}

String TMixedFStream::ReadLn(int32_t EOLMode) {
  String line;
  internal::StreamByteReader r(this);
  uint8_t prev = 0, b = 0;
  while (r.Next(b)) {
    // Printable bytes and TAB are kept unchecked; only other control bytes can end the line, and
    // prev follows every byte, so mode 4 needs CR immediately before LF.
    if (b >= 32 || b == 9) line.push_back(b);
    else if (internal::EndsLine(EOLMode, prev, b)) break;
    prev = b;
  }
  // Leaves the file position right behind the line's last byte taken, so the next read starts
  // there.
  r.Finish();
  return line;
}

}  // namespace kvo
