// The texts of the text commands (strings, scramble, descramble, tokenize,
// format tristate): the TEXT operands joined by blanks are one text;
// without operands every line of standard input is one text, handed over
// as soon as it has arrived, so input of any length runs in memory bounded
// by its longest line.
#pragma once

#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "tools/kvo/io.h"

namespace kvo::tool {

// What a CR at the end of an input line is.
enum class LineEnd {
  kCrLf,  // CR LF ends a line: the CR is not part of the text
  kLf,  // only LF ends a line: a CR before it is a character of the text
};

// Calls fn(text, hadNewline) for each text: once with the words joined by
// blanks (hadNewline true), or for each line of standard input (hadNewline
// false only for a last line without LF). When standard output is a
// terminal it is flushed after each text, so that typed lines are answered
// at once; otherwise it is written in large blocks. Raises InputError when
// standard input cannot be read.
template <typename Fn>
void ForEachText(const std::vector<std::string>& words, LineEnd ends, Fn&& fn) {
  if (!words.empty()) {
    std::string joined;
    for (size_t i = 0; i < words.size(); ++i) {
      if (i > 0) joined += ' ';
      joined += words[i];
    }
    fn(std::string_view(joined), true);
    return;
  }
  const bool interactive = ::isatty(1) == 1;
  Input in("-");
  LineReader reader(in);
  std::string_view line;
  while (reader.Next(line)) {
    if (ends == LineEnd::kCrLf && reader.HadNewline() && !line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    fn(line, reader.HadNewline());
    if (interactive) FlushStdout();
  }
}

}  // namespace kvo::tool
