// kvo tokenize: Tokenize over arguments or the lines of standard input; and
// the demo section of the splitting, parsing and scrambling functions.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "stringl/parse.h"
#include "stringl/scramble.h"
#include "tools/kvo/cmd_text_lines.h"
#include "tools/kvo/command.h"
#include "tools/kvo/io.h"

namespace kvo::tool {
namespace {

struct TokenizeOptions {
  // Holds the escape character as UTF-8 text; the validator ensures it is exactly one character.
  std::string escape;  // empty: no escape character
  bool json = false;
  // Holds the delimiter as typed; it is converted from UTF-8 once per run.
  std::string delim;
  // Holds the TEXT operands; when empty, ForEachText reads standard input line by line instead.
  std::vector<std::string> texts;
};

// Each text is converted from UTF-8 and tokenized into the same tokens array. Only the first n
// entries, the count Tokenize returns, are printed.
int RunTokenize(const TokenizeOptions& o) {
  const String delim = FromUtf8(o.delim);
  const bool hasEscape = !o.escape.empty();
  // Only the first character is taken; the validator ensures there is exactly one. Char(0) is
  // never passed on, because hasEscape then selects the overload without an escape.
  const Char escape = hasEscape ? FromUtf8(o.escape)[0] : Char(0);
  TOpenStringArray tokens;
  std::string out;
  // With LineEnd::kCrLf, each input line loses its LF or CR LF end before it reaches the callback.
  ForEachText(o.texts, LineEnd::kCrLf, [&](std::string_view line, bool) {
    const String text = FromUtf8(line);
    const int32_t n =
        hasEscape ? Tokenize(text, delim, escape, tokens) : Tokenize(text, delim, tokens);
    // The buffer is reused for each text and written in one call once the text is done.
    out.clear();
    if (o.json) {
      out += '[';
      for (int32_t k = 0; k < n; ++k) {
        if (k > 0) out += ',';
        out += JsonString(ToUtf8(tokens[static_cast<size_t>(k)]));
      }
      out += "]\n";
    } else {
      // Chooses the singular form only for exactly one token, for example "1 token" but "0
      // tokens".
      out += std::to_string(n) + (n == 1 ? " token\n" : " tokens\n");
      for (int32_t k = 0; k < n; ++k)
        out += "  " + std::to_string(k + 1) + ": " + Show(tokens[static_cast<size_t>(k)]) + '\n';
    }
    std::cout << out;
  });
  return kExitOk;
}

Action DefineTokenize(CLI::App& app) {
  auto o = std::make_shared<TokenizeOptions>();
  app.add_option("-e,--escape", o->escape,
                 "a delimiter directly preceded by the character C does not split; in the "
                 "tokens CC becomes C and C DELIM becomes DELIM")
      ->type_name("C")
      ->check(CLI::Validator(
          [](std::string& s) -> std::string {
            // Counts characters after FromUtf8, so a character of several UTF-8 bytes still counts
            // as a single one.
            return FromUtf8(s).size() == 1 ? std::string()
                                           : "'" + s + "' is not a single character";
          },
          "", "character"));
  app.add_flag("--json", o->json,
               "print one JSON array of the token strings per text, on a line of its own");
  app.add_option("DELIM", o->delim, "the delimiter text")->type_name("DELIM")->required();
  app.add_option("TEXT", o->texts,
                 "the text (the words joined by blanks); none: each line of standard input")
      ->type_name("TEXT");
  return [o] { return RunTokenize(*o); };
}

const Registration kTokenizeCommand{Command{
    "tokenize",
    {"cut text into tokens at a delimiter",
     "Cuts the text at every occurrence of the delimiter text DELIM (compared exactly) and "
     "prints the number of tokens and then each token quoted, one per line (control "
     "characters as \\xNN):\n\n"
     "  3 tokens\n"
     "    1: 'a'\n"
     "    2: ''\n"
     "    3: 'b'\n\n"
     "Consecutive delimiters give empty tokens, a trailing delimiter an empty last token, "
     "and an empty text one empty token. At most 1000 tokens are made; the 1000th holds the "
     "uncut rest. An empty DELIM cuts nothing.\n\n"
     "With --json each text gives one line holding a JSON array of its tokens as strings "
     "(UTF-8, escaped as JSON requires), for example [\"a\",\"\",\"b\"]: a single text gives "
     "one JSON document, standard input one document per line (JSON Lines).\n\n"
     "The TEXT operands, joined by blanks, are one text; without TEXT every line of standard "
     "input is one text (the line end LF or CR LF is not part of it), answered as it arrives, "
     "so input of any length runs in memory bounded by its longest line. Text is UTF-8; a "
     "byte that does not belong to valid UTF-8 is read as the Latin-1 character of that "
     "byte.",
     "0 on success, 1 when standard input cannot be read, 2 on a usage error.",
     {{"kvo tokenize , 'a,,b'", "Prints 3 tokens: 'a', '' and 'b'."},
      {"kvo tokenize --json -e '\\' ';' < fields.txt",
       "Prints a JSON array per line; \\; does not split."}}},
    DefineTokenize}};

// Shows fixed example calls of the splitting, parsing and scrambling functions in the demo output.
void Demo(std::ostream& os) {
  TOpenStringArray tokens;
  const String text = u"a\\,b,c,,d";
  // The text is a\,b,c,,d; the escaped comma does not split, so this gives four tokens: 'a,b',
  // 'c', '' and 'd'.
  const int32_t n = Tokenize(text, u",", u'\\', tokens);
  os << "  Tokenize(" << Show(text) << ", ',', escape '\\') gives " << n << " tokens:";
  for (const String& t : tokens) os << ' ' << Show(t);
  os << '\n';
  os << "  ExtractSubString('a;b;;c', 3, ';') = " << Show(ExtractSubString(u"a;b;;c", 3, u";"))
     << '\n';
  os << "  ExtractParam('copy \"my file.txt\" dest', 1, ' ', '\"') = "
     << Show(ExtractParam(u"copy \"my file.txt\" dest", 1, u' ', u'"', u"")) << '\n';
  int32_t start = 0, end = 0;
  const String word = ExtractWordFromString(u"foo bar", 5, start, end);
  os << "  ExtractWordFromString('foo bar', 5) = " << Show(word) << " (" << start << " ... " << end
     << ")\n";
  os << "  CountWords('hello big world.') = " << CountWords(u"hello big world.") << '\n';
  os << "  UUEncodeStr('Cat') = " << Show(UUEncodeStr(u"Cat")) << '\n';

  const String secret = u"Meet me at noon";
  // DeScramble is applied to the scrambled text to show that it gives back the original.
  const String scrambled = Scramble(secret);
  os << "  Scramble(" << Show(secret) << ") = " << Show(scrambled) << '\n';
  os << "  DeScramble of that = " << Show(DeScramble(scrambled)) << '\n';
}

// Registers Demo under this heading in the demo output.
const Registration kParseDemo{DemoSection{"Tokenizing, parsing and scrambling", 50, Demo}};

}  // namespace
}  // namespace kvo::tool
