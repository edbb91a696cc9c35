// Stream helpers: 8-bit text lines and little-endian binary values on any
// byte stream, the rest of a stream as a string, and searching a stream.
//
// Every function works from the stream's current position and leaves the
// position right behind the last byte it consumed; none rewinds first.
// Text written here is 8-bit: each UTF-16 code unit becomes one byte, its
// low 8 bits (U+0141 is written as 0x41). Text read here maps each byte b to
// the character with code b. Binary values are little-endian without header
// or length: Integer 4 bytes, Single 4, Double 8, Extended 10 (64-bit
// significand with an explicit integer bit, 15-bit exponent biased by 16383,
// sign bit), the same layout on every host.
#pragma once

#include <cstdint>

#include "platform/export.h"
#include "platform/streams.h"
#include "platform/strings.h"

namespace kvo {

// Extended: the 80-bit value read and written as 10 bytes. It is held as a
// long double; where long double is wider or narrower than 80 bits the
// value is rounded to nearest (ties to even) when written.
using Extended = long double;

// WriteStringStream, WriteLnStream
//
// Write Text as 8-bit characters; WriteLnStream adds the bytes 13, 10.
// The bytes are collected in a 4096-byte buffer, which is written whenever
// it is full and once at the end, so a long text costs one write per 4096
// characters; an empty text writes nothing. The stream's write error
// (EWriteError) passes through, with the bytes of earlier buffers written.
KVO_API void WriteStringStream(TStream* S, StringView Text);
KVO_API void WriteLnStream(TStream* S, StringView Text);

// WriteLongintToStream, WriteSingleToStream, WriteDoubleToStream,
// WriteExtendedToStream
//
// Write the value's 4, 4, 8 or 10 bytes. Write errors pass through.
// Extended: a NaN is written as the quiet NaN 0x7FFF C000000000000000 with
// its sign (a payload is not kept).
KVO_API void WriteLongintToStream(TStream* S, int32_t Value);
KVO_API void WriteSingleToStream(TStream* S, float Value);
KVO_API void WriteDoubleToStream(TStream* S, double Value);
KVO_API void WriteExtendedToStream(TStream* S, Extended Value);

// ReadLongintFromStream, ReadSingleFromStream, ReadDoubleFromStream,
// ReadExtendedFromStream
//
// Read the value's 4, 4, 8 or 10 bytes. Error is false when all were read;
// when fewer could be read Error is true and the value is made of the bytes
// read, zero-filled beyond them (0 when none); the position has moved by
// the bytes read. No stream exception passes through.
//   Two bytes 01 02 left: ReadLongintFromStream gives 0x0201, Error true.
// Extended: the exponent 0x7FFF gives an infinity when the significand's
// fraction bits are zero and a NaN otherwise; a pattern without the integer
// bit and a non-zero exponent (not a valid 80-bit number) gives a NaN; the
// exponent 0 gives a denormal (or zero). Values outside the range of a
// narrower long double become infinity or zero.
KVO_API int32_t ReadLongintFromStream(TStream* S, bool& Error);
KVO_API float ReadSingleFromStream(TStream* S, bool& Error);
KVO_API double ReadDoubleFromStream(TStream* S, bool& Error);
KVO_API Extended ReadExtendedFromStream(TStream* S, bool& Error);

// EOL modes of ReadLnStream and TMixedFStream::ReadLn: the line ends when
// the byte just read is
//   0  LF (10)            1  CR (13)           2  CR or LF
//   3  CR after LF        4  LF after CR
//   any other value: never, the line runs to the end of the stream.
// "After" means the byte read just before within the same call (none at
// the start of a call, so a call never ends on its first byte in modes 3
// and 4).
inline constexpr int32_t eolLF = 0, eolCR = 1, eolCRorLF = 2, eolLFCR = 3, eolCRLF = 4;

// ReadLnStream
//
// Reads one text line. Every byte read is part of the line, control bytes
// included, until the EOL mode ends it or the stream is exhausted. Eos is
// true only when the stream ran out (then the line is what was collected,
// trailing CR/LF kept); a line ended by its mode loses its last character
// if it is CR or LF and then, if not empty, one more such character.
//   Mode 4 over 'ab' CR LF 'cd': 'ab' (Eos false), then 'cd' (Eos true).
//   Mode 1 over 'ab' CR LF 'cd' CR: 'ab', then LF 'cd'.
KVO_API String ReadLnStream(TStream* S, bool& Eos, int32_t EOLMode);
// The same line into Line, whose memory is reused from call to call: the
// form for loops over many lines.
KVO_API void ReadLnStream(TStream* S, String& Line, bool& Eos, int32_t EOLMode);

// StreamAsString
//
// The rest of the stream as UTF-16 text: each byte pair (low byte first)
// is one character; an odd last byte is read and dropped. The stream is
// left at its end.
KVO_API String StreamAsString(TStream* S);

// StreamAsByteString
//
// The rest of the stream, one character per byte; the stream is left at
// its end.
KVO_API String StreamAsByteString(TStream* S);

// ReadStreamUntil
//
// Reads up to and including the first occurrence of Target, comparing with
// ASCII letters folded to lower case, and returns that text as it stood in
// the stream (ending with the target in its own case); ErrorCode is 0 and
// the stream stands right behind the target.
//   Target 'END' over 'abc end xyz': 'abc end', position on the blank.
// Not found (also for an empty Target): ErrorCode is -1; we return the
// whole rest of the stream and leave the stream at its end, so a caller
// can still use what was read.
KVO_API String ReadStreamUntil(TStream* S, StringView Target, int32_t& ErrorCode);

// CountLinesInStream
//
// The number of LF bytes from the position to the end (a last line without
// a line end is not counted); the stream is left at its end. A count above
// 2^31 - 1 stays at 2^31 - 1.
KVO_API int32_t CountLinesInStream(TStream* S);

// FindInStream
//
// Skips to just behind the next byte equal to B and returns true; false
// when there is none, the stream then at its end.
KVO_API bool FindInStream(TStream* S, uint8_t B);

}  // namespace kvo
