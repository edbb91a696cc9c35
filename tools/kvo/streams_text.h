// Text of the bytes the stream readers of the lines and tags commands
// deliver: those readers give each byte as the character with its code.
// For display and JSON the bytes are decoded as UTF-8, a byte that is not
// part of a valid sequence standing for the character of its code (the
// platform's FromUtf8), so any input gives valid output text.
#pragma once

#include <string_view>

#include "platform/strings.h"

namespace kvo::tool {

// The text of `bytes`, decoded as above.
inline String TextOfBytes(std::string_view bytes) { return FromUtf8(bytes); }

// The same for a string holding one byte per character (codes 0 to 255).
inline String TextOfByteChars(const String& chars) { return FromUtf8(ToLatin1(chars)); }

}  // namespace kvo::tool
