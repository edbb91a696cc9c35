// kvo scramble / kvo descramble: the string scrambler over arguments or the
// lines of standard input.
//
// The two commands read and write different forms, so that
// `kvo scramble | kvo descramble` gives back every text:
// - scramble reads plain text and writes the scrambled text in an escaped
//   form (control characters as \xNN, the backslash as \\), since scrambled
//   text is full of control characters and a raw LF or CR would break the
//   lines;
// - descramble reads that escaped form and writes plain text, unescaped.
// Escaping the plain side too would change every text with a backslash or
// a control character (a scrambled "a\b" came back as "a\\b").
#include <climits>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/ascii.h"
#include "stringl/scramble.h"
#include "tools/kvo/cmd_text_lines.h"
#include "tools/kvo/command.h"
#include "tools/kvo/io.h"

namespace kvo::tool {
namespace {

// Resolves \xNN (two hexadecimal digits) and \\ in `s`; any other
// backslash stands for itself.
String Unescape(const String& s) {
  String out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'\\' && i + 1 < s.size()) {
      if (s[i + 1] == u'\\') {
        out += u'\\';
        ++i;
        continue;
      }
      if (s[i + 1] == u'x' && i + 3 < s.size() && s[i + 2] < 128 && s[i + 3] < 128) {
        const int hi = AsciiHexDigitValue(s[i + 2]);
        const int lo = AsciiHexDigitValue(s[i + 3]);
        if (hi >= 0 && lo >= 0) {
          out += Char(hi * 16 + lo);
          i += 3;
          continue;
        }
      }
    }
    out += s[i];
  }
  return out;
}

// UTF-8 with the codes 0 ... 31 and 127 ... 159 as \xNN and the backslash
// as \\, so that the text holds no line end and reads back by Unescape.
// Works on the UTF-8 bytes: ToUtf8 writes valid UTF-8, where the codes
// 128 ... 159 are exactly the pairs C2 80 ... C2 9F (C2 is never a
// continuation byte).
std::string Escape(const String& s) {
  static const char kHex[] = "0123456789ABCDEF";
  const std::string utf8 = ToUtf8(s);
  std::string out;
  out.reserve(utf8.size() + utf8.size() / 4);
  for (size_t i = 0; i < utf8.size(); ++i) {
    auto c = static_cast<unsigned char>(utf8[i]);
    if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
      c = static_cast<unsigned char>(utf8[++i]);
    } else if (c == '\\') {
      out += "\\\\";
      continue;
    } else if (c >= 32 && c != 127) {
      out += static_cast<char>(c);
      continue;
    }
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

struct Options {
  long long seed = kBuiltInScrambleSeed;
  bool seeded = false;
  std::vector<std::string> texts;
};

int RunScramble(const Options& o) {
  if (o.seeded) InitScramble(static_cast<int32_t>(o.seed));
  // Only LF ends a plain line: a CR is a character of the text, written
  // as \x0D, so a file with CR LF line ends comes back byte for byte.
  ForEachText(o.texts, LineEnd::kLf, [](std::string_view text, bool newline) {
    std::string out = Escape(Scramble(FromUtf8(text)));
    if (newline) out += '\n';
    std::cout << out;
  });
  return kExitOk;
}

int RunDescramble(const Options& o) {
  if (o.seeded) InitScramble(static_cast<int32_t>(o.seed));
  // The escaped form holds no raw CR, so a CR before LF is a line end.
  ForEachText(o.texts, LineEnd::kCrLf, [](std::string_view text, bool newline) {
    std::string out = ToUtf8(DeScramble(Unescape(FromUtf8(text))));
    if (newline) out += '\n';
    std::cout << out;
  });
  return kExitOk;
}

Define DefineFor(bool scramble) {
  return [scramble](CLI::App& app) -> Action {
    auto o = std::make_shared<Options>();
    AddRanged(app, "--seed", o->seed, INT32_MIN, INT32_MAX,
              "the seed of the substitution; by default the library's built-in seed " +
                  std::to_string(kBuiltInScrambleSeed),
              "N")
        ->each([o](const std::string&) { o->seeded = true; });
    app.add_option("TEXT", o->texts,
                   scramble ? "the text (the words joined by blanks); none: each line of "
                              "standard input"
                            : "the scrambled text, escaped as scramble writes it (the words "
                              "joined by blanks); none: each line of standard input")
        ->type_name("TEXT");
    return [scramble, o] { return scramble ? RunScramble(*o) : RunDescramble(*o); };
  };
}

const char kSubstitution[] =
    "Scrambling replaces each character with code 1 ... 255 through a fixed random "
    "permutation derived from the seed; code 0 and characters above 255 stay as they are. It "
    "is a character substitution that hides text from a casual look, not encryption.\n\n";

const char kLines[] =
    "The TEXT operands, joined by blanks, are one text; without TEXT every line of standard "
    "input is one text, answered as it arrives, so input of any length runs in memory bounded "
    "by its longest line. Each result ends with LF, except for a last input line without LF. "
    "Text is UTF-8; a byte that does not belong to valid UTF-8 is read as the Latin-1 "
    "character of that byte (and written back as UTF-8).";

const Registration kScrambleCommand{Command{
    "scramble",
    {"scramble text (reversible substitution)",
     std::string(kSubstitution) +
         "Output form: scrambled text is full of control characters, so it is written as UTF-8 "
         "with the codes 0 ... 31 and 127 ... 159 as \\xNN (two upper-case hexadecimal "
         "digits) and the backslash as \\\\. kvo descramble reads this form back and gives "
         "the text as it was, backslashes and control characters included. The input is "
         "plain text, taken as it is: a backslash in it is an ordinary character, and only "
         "LF ends an input line (a CR before it belongs to the text, so files with CR LF "
         "line ends come back unchanged).\n\n" +
         kLines,
     "0 on success, 1 when standard input cannot be read, 2 on a usage error (a seed out of "
     "range).",
     {{"kvo scramble 'Meet me at noon'", "Prints the text scrambled with the built-in seed."},
      {"kvo scramble --seed 42 < notes.txt > notes.scr",
       "Scrambles every line of a file; kvo descramble --seed 42 < notes.scr gives it back."}}},
    DefineFor(true)}};

const Registration kDescrambleCommand{Command{
    "descramble",
    {"undo kvo scramble",
     std::string(kSubstitution) +
         "Reads scrambled text in the form kvo scramble writes (\\xNN for two hexadecimal "
         "digits and \\\\ for a backslash; any other backslash stands for itself) and writes "
         "the plain text as it was before scrambling, unescaped. The seed must be the one "
         "used to scramble. An input line may end with LF or CR LF.\n\n" +
         kLines,
     "0 on success, 1 when standard input cannot be read, 2 on a usage error (a seed out of "
     "range).",
     {{"kvo scramble 'C:\\temp' | kvo descramble", "Prints C:\\temp again."},
      {"kvo descramble --seed 42 < notes.scr", "Gives back the lines scrambled with seed 42."}}},
    DefineFor(false)}};

}  // namespace
}  // namespace kvo::tool
