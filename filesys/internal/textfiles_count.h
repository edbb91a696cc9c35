// Counting the lines of a text file on its bytes, with the line rule of
// TTextFile::ReadLn: LF, CR LF and a lone CR each end one line, text after
// the last line end is one more line, and a UTF-8 byte-order mark at the
// start is not text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kvobase/types.h"
#include "platform/strings.h"

namespace kvo::internal {

// The running state of a count over consecutive blocks of one file.
struct LineEndCounter {
  int64_t lines = 0;  // lines ended so far
  bool afterCR = false;  // the last byte seen was CR (a LF next is its partner)
  bool open = false;  // bytes after the last line end (an unended line)

  // Counts the line ends of the next block of the file.
  void Add(const unsigned char* p, size_t n);
  // The count when the file ends after the blocks added.
  int64_t Total() const { return lines + (open ? 1 : 0); }
};

// Counts the lines of the file FileName (opened by name, read in large
// blocks), calling Feedback, when given, with (nullptr, k * 1000, 0) for
// every multiple of 1000 reached. Raises EInOutError "Cannot open file
// \"<name>\". <reason>" or "<reason> (file \"<name>\")" on a read error.
int64_t CountTextFileLines(const String& FileName, const TFeedbackProc& Feedback);

}  // namespace kvo::internal
