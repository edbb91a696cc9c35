// The number texts of the data structures: what counts as an integer or as
// a number in a feature matrix cell, the tolerant number scanner of the
// associative array, and the integer reader of the feature-matrix file and
// its name templates.
//
// Positions are 1-based, as everywhere in the library's text functions. None
// of these functions consults the locale.
#pragma once

#include <cstdint>

#include "platform/export.h"
#include "platform/strings.h"

namespace kvo {

// IsIntegerLiteral
//
// True when S is a whole decimal number written plainly: not empty; a
// one-character text must be a digit; a longer one begins with "+", "-" or a
// digit and every other character is a digit. No blanks are allowed and the
// range is not checked ("99999999999" passes; "+", "-", " 1", "1 " fail).
KVO_API bool IsIntegerLiteral(StringView S);

// Decimal-point modes of the number tests: which character is the point.
// Mode 0 asks for the platform's decimal separator, which is always "." in
// this library, so it acts as mode 1. Decision: any other mode acts as 1.
inline constexpr int32_t npmLocale = 0;  // the platform's separator (".")
inline constexpr int32_t npmPoint = 1;  // "."
inline constexpr int32_t npmComma = 2;  // ","
inline constexpr int32_t npmEither = 3;  // "." or ","

// The largest decimal exponent a number text may carry (its digits, without
// the sign): 4200.
inline constexpr int32_t MaxNumberExponent = 4200;

// IsNumberPrefix
//
// True when S begins, after blanks (code 32), with a well-formed number; the
// rest of the text is not looked at. The text is read by an automaton
// (letters upper-cased, the end of the text counting as "anything else"):
//   start:            blank stays, sign -> after sign, digit -> integer,
//                     point -> after point; anything else fails
//   after sign:       digit -> integer, point -> after point; else fails
//   integer digits:   digit stays, point -> after point, "E" -> after E;
//                     anything else passes
//   after point and
//   fraction digits:  digit -> fraction, "E" -> after E, another point
//                     fails; anything else passes
//   after E:          sign -> exponent sign, digit -> exponent digits,
//                     blank, point or a second "E" fail; else passes
//   exponent sign:    digit -> exponent digits; blank, point, sign or "E"
//                     fail; anything else passes
//   exponent digits:  digit stays; anything else passes
// Without AllowExponent an "E" after the mantissa passes at once. An
// exponent whose digits exceed MaxNumberExponent fails. So "12abc", ".",
// "1E", " -3.5e+2" pass; "", " ", "+", "abc", "1..2", "1E4201" fail.
KVO_API bool IsNumberPrefix(StringView S, int32_t PointMode = npmPoint, bool AllowExponent = true);

// ScanNumberPrefix
//
// Reads the number that the automaton of IsNumberPrefix finds at the
// 1-based position Pos and returns its value; Pos is left at the first
// character not used (Length + 1 when the scan ran to the end). The point of
// the mode may be "," and counts as ".". Differences from the test: exponent
// digits that would take the exponent beyond MaxNumberExponent are skipped
// instead of failing ("1e5000" reads as 1e500). The value is correctly
// rounded and clamped to -uc_MaxDouble .. uc_MaxDouble (1.7e308), so a huge
// exponent gives +/-1.7e308 and a tiny one 0.
// Results: "3,5" (mode 3) 3.5; "12abc" 12 (Pos at "a"); "1.5E3" 1500;
// "abc" 0. A rejected scan gives 0, with Pos at the character that was
// refused. Decision: when the text the scan accepted is not a whole number
// ("1E", "1e+", ".", "-.E5"), the value is that of its longest leading
// number ("1E" gives 1) and 0 when there is none ("." gives 0); Pos is still
// left where the automaton stopped. A Pos below 1 is taken as 1; a Pos
// beyond the text scans nothing and gives 0.
KVO_API double ScanNumberPrefix(StringView S, int32_t& Pos, int32_t PointMode = npmEither,
                                bool AllowExponent = true);

// ReadIntegerAt
//
// Reads an integer at the 1-based position Pos: skips blanks (never past the
// last character), takes an optional "+" or "-", then decimal digits up to
// the first non-digit. Returns the value, 0 when there are no digits, and
// leaves Pos at the first character not used. Decision: a value beyond the
// 32-bit range is held at the nearest end of that range (2147483647 or
// -2147483648) rather than wrapping to an unrelated number. A Pos below 1 is
// taken as 1; a Pos beyond the text reads nothing (0, Pos unchanged).
//   ReadIntegerAt(u"  -12ab", Pos = 1) == -12, Pos == 6.
KVO_API int32_t ReadIntegerAt(StringView S, int32_t& Pos);

}  // namespace kvo
