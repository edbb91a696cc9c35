// Text types of the library and conversions between encodings.
//
// The library's strings are UTF-16 (`String`, one `Char` per code unit).
// Short strings of 8-bit characters are `std::string`, each byte a Latin-1
// character. These helpers convert between the two and to and from UTF-8,
// the encoding the operating system uses for file names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace kvo {

using Char = char16_t;
using String = std::u16string;
using StringView = std::u16string_view;

// ToUtf8
//
// Encodes UTF-16 text as UTF-8. A surrogate pair becomes one four-byte
// sequence; a lone surrogate (not valid UTF-16) is written as U+FFFD so that
// the result is always valid UTF-8.
KVO_API std::string ToUtf8(StringView s);

// AppendUtf8
//
// Appends the UTF-8 form of one code point (at most U+10FFFF) to out.
KVO_API void AppendUtf8(std::string& out, uint32_t codePoint);

// Utf8SequenceLength
//
// The length (2 to 4) of the UTF-8 sequence that the byte `lead` begins, or 0
// when the byte cannot begin a multi-byte sequence.
KVO_API size_t Utf8SequenceLength(unsigned char lead);

// DecodeUtf8Sequence
//
// Decodes the len bytes at p (len from Utf8SequenceLength) into codePoint.
// False when a continuation byte is wrong, the form is not the shortest, or
// the value is a surrogate or above U+10FFFF.
KVO_API bool DecodeUtf8Sequence(const unsigned char* p, size_t len, uint32_t& codePoint);

// FromUtf8
//
// Decodes UTF-8 text. A byte that does not start a valid, shortest-form
// sequence is taken as the Latin-1 character of that byte, so text written
// by older 8-bit programs still reads. Code points above U+FFFF become
// surrogate pairs.
KVO_API String FromUtf8(std::string_view s);

// FromUtf8Into
//
// FromUtf8 into an existing string, whose text it replaces. A string
// reused for many texts (the lines of a file) keeps its memory, so the
// decoding allocates only for a text longer than every one before.
KVO_API void FromUtf8Into(std::string_view s, String& out);

// ToLatin1
//
// One byte per character: the low 8 bits of each UTF-16 code unit, the
// rule wherever text becomes 8-bit characters (TStringStream with teLatin1,
// VarAsType to varString); characters above 255 are not preserved.
KVO_API std::string ToLatin1(StringView s);

// FromLatin1
//
// Each byte b becomes the character with code b.
KVO_API String FromLatin1(std::string_view s);
// The same characters appended to Out.
KVO_API void AppendLatin1(String& Out, std::string_view s);
// The same characters written to Out[0, s.size()), for callers that fill
// a buffer of their own (room for s.size() characters).
KVO_API void CopyLatin1(std::string_view s, Char* Out);

}  // namespace kvo
