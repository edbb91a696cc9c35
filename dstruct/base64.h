// Base64 stream codec: the standard alphabet of RFC 4648, with optional
// line breaks.
//
// Each function reads its source stream from the current position to the
// end (until a read returns 0) and writes to the destination stream at its
// position. Errors of the streams themselves (EReadError, EWriteError, ...)
// pass through; a null stream raises EKVODStructError "<function>: no
// stream". Memory use is fixed (buffers of 64 KiB), whatever the length.
//
// Source position after an early stop: the decoder reads ahead in large
// buffers, but when it stops before the end (DecodeBase64 with -1) it leaves the
// source where reading in 88-character blocks would have (CR and LF not counted),
// seeking back over what it read beyond that, so that data after an
// embedded block can still be read.
// Decision: a source whose Seek fails (EStreamError, as for a pipe) is left
// where the reading got to, up to 64 KiB further; nothing is raised for it.
//
// The decoder accepts any input: it never reads or writes out of bounds and
// reports unusable text by its result.
#pragma once

#include <cstdint>

#include "platform/export.h"
#include "platform/streams.h"

namespace kvo {

// EncodeBase64
//
// Encodes the source in lines of 45 input bytes: each line is the RFC 4648
// encoding of its bytes (60 characters; the last line shorter, with "="
// padding to a multiple of four), followed by CR LF when lineBreaks is set.
// Empty input gives empty output; an input whose length is a multiple of 45
// ends with a full line. Without line breaks the output is the plain
// RFC 4648 encoding of the whole input.
KVO_API void EncodeBase64(TStream* source, TStream* dest, bool lineBreaks);

// DecodeBase64
//
// Decodes Base64 text. CR and LF are skipped wherever they stand; the rest
// is taken in groups of four characters c1 ... c4 with table values
// p, q, r, s: the bytes are (4p + q div 16) mod 256, then, unless c3 is "=",
// (16q + r div 4) mod 256, then, unless c4 is "=" (or c3 is), (64r + s)
// mod 256. Characters between "+" and "z" that are not in the alphabet
// (such as "=" in the first two places, or "[") count as the value 127 and
// are not rejected; groups after a padded group are decoded as well.
//
// Result 0: everything decoded. Result -1: a character outside "+" ... "z"
// (a blank, a tab, a control or 8-bit character, "{"): decoding stops at the
// group holding it. The output is written in blocks of 22 groups (88
// characters without line breaks); the bytes of the block holding the bad
// group are not written, those of earlier blocks are. The source is left
// just behind the 88th character of that block (or at its end), so up to
// 87 characters after the bad one are consumed:
//   "QUJD" CR LF "REVG" LF, a blank and 100 more characters: -1, and the
//   source stands behind the 88th character other than CR and LF, the
//   blank being the 9th.
//
// Decision (incomplete final group): when the characters end with 1 to 3
// characters after the last full group, the missing characters count as
// "=": two characters give one byte, three give two bytes (one when the
// third is "="), a lone character gives nothing. This decodes unpadded
// Base64 text. The characters of the incomplete group are checked like any
// other: one outside "+" ... "z" gives -1.
KVO_API int32_t DecodeBase64(TStream* source, TStream* dest);

}  // namespace kvo
