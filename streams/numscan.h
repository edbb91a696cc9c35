// Number scanning in streams: one integer or one floating-point number read
// from the current position of a byte stream, byte by byte, without
// look-back.
//
// Both scanners take each byte b as the character with code b and upper-case
// a-z before classifying it. Both consume the byte that ends the number (a
// blank, a letter, a second separator...), so the stream is left right
// behind that byte; at the end of the stream everything has been consumed.
// They raise nothing of their own: a text that is no number shows only as
// the value 0. Exceptions of the stream itself (a failing read or seek) pass
// through.
//
// TMixedFStream::ReadDecimal and TMixedFStream::ReadFPNum are these same
// scanners applied to the file stream itself (ScanStreamDecimal(this),
// ScanStreamFPNum(this, AllowExp, DecPChar)), so both forms behave alike in
// every respect, including what they consume.
//
// The bytes are taken through a buffered reader that hands back what it
// read ahead, so a scan costs a few stream calls rather than one per byte.
#pragma once

#include <cstdint>

#include "platform/export.h"
#include "platform/streams.h"

namespace kvo {

// ScanStreamDecimal
//
// Reads a 32-bit integer:
//   1. skips bytes 32 (space), 10 (LF) and 13 (CR); at least one byte is
//      read. TAB is not skipped: it ends the scan at once with 0.
//   2. takes one "-" (negative) or "+";
//   3. takes digits, value := value * 10 + digit in 32-bit two's
//      complement, wrapping modulo 2^32 without any error;
//   4. the first byte that is not a digit ends the number and is consumed.
// Returns the value, negated after a "-"; 0 when there is no digit at all.
//   "  -42," gives -42 and leaves the stream behind the comma;
//   TAB "5" gives 0 and consumes only the TAB; "+" at the end gives 0.
KVO_API int32_t ScanStreamDecimal(TStream* S);

// ScanStreamFPNum
//
// Reads a floating-point number with a state machine over the character
// classes, in this order of precedence: decimal separator, "+"/"-", digit,
// blank (TAB, LF, CR, space), the letter E, other (the end of the stream
// counts as other):
//   - leading blanks are skipped; then an optional sign, integer digits, a
//     separator and fraction digits (the mantissa), then, when AllowExp is
//     true, E, an optional sign and at least one digit.
//   - DecPChar chooses the separator: 1 ".", 2 ",", 3 both, anything else
//     none (only integers can be read). An accepted "," counts as ".".
//   - The number ends (and the ending byte is consumed) at any byte that
//     cannot continue it: a blank, a sign after a digit, a letter, the E when
//     AllowExp is false, a separator after the exponent digits, the end.
//   - Not a number, giving 0: nothing but blanks (or nothing) before the
//     end; a first byte that is no separator, sign, digit or blank; a blank
//     or sign after the sign; a separator after the separator or in the
//     fraction ("1.2.3" stops behind the second point); an E not followed
//     by an optional sign and a digit ("1E " gives 0).
// The value is the decimal number the text denotes, correctly rounded to a
// double; a mantissa without any digit counts as 0 ("5." gives 5, ".E3"
// gives 0, "5.E3" gives 5000). Exponent digits are all consumed, but those
// that would take the exponent above 4200 are ignored ("1E5000" counts as
// 1E500), which keeps the number bounded. The result is clamped to
// [-uc_MaxDouble, uc_MaxDouble]; a value too small for a double gives 0 or
// a subnormal.
//
// Decided here: the exponent limit compares the exact value of the exponent
// digits read so far (leading zeros count for nothing), so however many
// digits follow, once above 4200 no further digit is taken into the number.
// A negative zero ("-0", "-.5E-9999") keeps its sign.
//   " 3.25 " gives 3.25 and leaves the stream behind the second blank;
//   "1E5." gives 1E5; "2E3" with AllowExp false gives 2, consuming the E;
//   "3,5" gives 3.5 with DecPChar 2, and 3 (consuming the comma) with 1.
KVO_API double ScanStreamFPNum(TStream* S, bool AllowExp, int32_t DecPChar);

}  // namespace kvo
