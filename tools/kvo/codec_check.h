// The checks `kvo base64 -d` and `kvo ascii85 -d` run in front of the
// library's decoders: they find where the valid text ends and hand the
// decoder only what comes before it, so that the command writes what was
// valid and then reports invalid input. They use no part of the
// command-line frame, so that a fuzz target can compile them with the
// library alone.
#pragma once

#include <cstddef>
#include <string>

namespace kvo::tool {

// The value of a Base64 alphabet character (RFC 4648: A-Z, a-z, 0-9, '+',
// '/'), or -1.
int Base64Value(unsigned char c);

// Checks Base64 text as it arrives and keeps what is valid: alphabet
// characters in groups of four, "=" only as the last one or two of a group
// and nothing but line ends after a padded group. CR and LF are skipped
// anywhere. Whether a last group of one character is an error is left to
// the caller (it cannot hold a byte).
class Base64Checker {
 public:
  // Appends the valid characters of [p, p + n) to `valid`; false at the
  // first invalid one (nothing after it is appended, and the checker
  // should not be fed again).
  bool Feed(const char* p, size_t n, std::string& valid);

 private:
  int pos_ = 0, pads_ = 0;
  bool ended_ = false;
};

// Decodes Base64 text as it arrives: Base64Checker in front of the
// library's decoder, whole groups decoded as soon as they are complete.
class Base64Decoder {
 public:
  // Decodes the next piece of text and appends the bytes of the groups
  // completed so far to `out`; false at the first invalid character (the
  // bytes of the whole groups before it are appended; do not feed again).
  bool Feed(const char* p, size_t n, std::string& out);
  // Ends the text: appends the bytes of a last group of two or three
  // characters without its padding; false when one character is left,
  // which cannot hold a byte.
  bool Finish(std::string& out);

 private:
  Base64Checker check_;
  std::string valid_;
};

// The valid text of an ASCII85 input, ready for the decoder: the "<~"
// frame and white space removed, "~>" at the end. `ok` is false when a
// character outside "!" ... "u" (or a "z" inside a group, or a group worth
// more than its bytes can hold, or a last group of one character) stops
// it; the text then ends before that group. Decided: a short last group of
// k characters stands for k - 1 bytes, so its value must fit in them.
std::string CleanASCII85(const std::string& text, bool& ok);

}  // namespace kvo::tool
