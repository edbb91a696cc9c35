// Text of the bytes the stream readers of the lines and tags commands
// deliver: those readers give each byte as the character with its code.
// For display and JSON we show the bytes as UTF-8 text when they are valid
// UTF-8 (the usual case), otherwise each byte as the character of its
// code, so that any input gives valid output text.
#pragma once

#include <string_view>

#include "platform/strings.h"

namespace kvo::tool {

// Whether `s` is valid UTF-8 (no overlong forms, no surrogates, at most
// U+10FFFF).
bool IsUtf8(std::string_view s);

// The text of `bytes`: decoded as UTF-8 when valid, else one character per
// byte.
String TextOfBytes(std::string_view bytes);

// The same for a string holding one byte per character (codes 0 to 255).
String TextOfByteChars(const String& chars);

}  // namespace kvo::tool
