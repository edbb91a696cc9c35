// ASCII85 stream codec: the "z" shorthand for four zero bytes and the "~>"
// end mark.
//
// Each function reads its source stream from the current position to the
// end (until a read returns 0) and writes to the destination stream at its
// position. Errors of the streams themselves (EReadError, EWriteError, ...)
// pass through; a null stream raises EKVODStructError "<function>: no
// stream". Memory use is fixed (buffers of 64 KiB), whatever the length.
//
// Source position after an early stop: the decoder reads ahead in large
// buffers, but when it stops before the end (DecodeASCII85 at "~") it leaves the
// source where reading in 5-character groups would have (CR and LF not counted),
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

// EncodeASCII85
//
// Encodes the source in groups of four bytes. Four zero bytes become "z".
// Any other group of n bytes (4, or 1 to 3 for the last group) is taken as
// the big-endian number v of those n bytes and written as the n + 1 base-85
// digits of v, most significant first, each as the character 33 + digit; a
// short last group is not zero-padded (the byte 0x41 gives "!b"). After
// every 12th group written this way (groups written as "z" do not count) CR
// LF follows when lineBreaks is set. The output ends with "~>"; no start
// mark is written. Empty input gives "~>".
KVO_API void EncodeASCII85(TStream* source, TStream* dest, bool lineBreaks);

// DecodeASCII85
//
// Decodes the encoder's text. CR and LF are skipped. A "z" at the start of
// a group gives four zero bytes. Otherwise up to five characters form a
// group; a "~" ends the group before it and ends decoding. The group is
// still read to its fifth character, so the source is left 4 - k
// characters behind the "~" (k of the group before it; CR and LF not
// counted), or at its end: after "!b~>DATA" it stands before "ATA", after
// "9jqo^~>DATA" (the "~" starts a group) before "A". A group of k
// characters gives k - 1 bytes:
// the lowest k - 1 bytes of v, most significant first, where v is the
// digits (character - 33) read as a base-85 number modulo 2^32. A lone
// character gives nothing.
//
// Result 0: no bad character. A character outside "!" ... "u" inside a group
// does not stop decoding (its digit is its code - 33, modulo 2^32) but makes
// the result -1, or -2 when it is a "z"; the last bad character decides.
//
// Decision (no end mark): text that ends without "~" ends as if "~" followed
// the last character: a group cut short by the end of the text gives k - 1
// bytes like any short group, and the result is 0 unless a bad character
// was seen.
KVO_API int32_t DecodeASCII85(TStream* source, TStream* dest);

}  // namespace kvo
