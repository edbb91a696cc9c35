// kvo strings: the trimming, padding, case, replace and search functions of
// the string library on the command line, one nested command per function
// (`kvo strings pad-left 8 abc`), so that each help page shows exactly the
// operands and options of its function.
#include <climits>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "stringl/edit.h"
#include "tools/kvo/cmd_text_lines.h"
#include "tools/kvo/command.h"
#include "tools/kvo/io.h"

namespace kvo::tool {
namespace {

// Used as the command name and as the prefix of the usage error in DefineStrings.
const char kName[] = "strings";

// The operands and options of every operation; each nested command binds
// only those it takes.
struct Options {
  std::string c;  // C: one character
  // Limited to 0 ... 255 by AddRanged in DefineOperation, so the uint8_t cast in Width keeps the
  // value.
  long long width = 0;  // N
  // Both the default and the lower limit are 2, so AbbrevString never gets a length below the two
  // characters of "..".
  long long maxLen = 2;  // M
  std::string sub, set, oldText, newText;  // SUB, SET, OLD NEW
  bool ignoreCase = false;
  bool otherThan = false;
  // The -n occurrence; AddRanged keeps it from 1 to INT32_MAX.
  long long n = 1;
  long long start = 1;
  // Set by the -s callback, so pos -b can tell an explicit START from the default 1. Without START
  // it searches the whole text.
  bool startGiven = false;
  bool backwards = false;
  std::vector<std::string> texts;
};

// The operand an operation takes before its TEXT.
enum class Operand { kNone, kChar, kWidth, kMaxLen, kSub, kSet, kOldNew };

// The options an operation takes.
enum Flags : unsigned { kNoFlags = 0, kIgnoreCase = 1, kPosition = 2, kOtherThan = 4 };

// Computes the result line for one text; returns true for a hit.
using Run = std::function<bool(const Options& o, const String& text, std::string& out)>;

// One row of the table in Operations. `operand` picks the positional operand before TEXT, and
// `flags` picks the options. `search` picks both the exit status text and whether "no hit" fails
// the run. The two examples go into the help page.
struct Operation {
  const char* name;
  Operand operand;
  unsigned flags;
  bool search;  // exit status 1 when no text gave a hit
  const char* summary;
  const char* description;
  Example examples[2];
  Run run;
};

// An operation that maps the text to a new text.
template <typename F>
Run Text(F f) {
  // Wraps a function that maps Options and text to a new String into a Run. It encodes the result
  // as UTF-8 and always reports a hit. Text operations have `search` false, so the hit is never
  // looked at.
  return [f](const Options& o, const String& t, std::string& out) {
    out = ToUtf8(f(o, t));
    return true;
  };
}

// The first UTF-16 code unit of C. The oneChar check in DefineOperation lets only a C of exactly
// one code unit through, so element 0 exists.
Char TheChar(const Options& o) { return FromUtf8(o.c)[0]; }
uint8_t Width(const Options& o) { return static_cast<uint8_t>(o.width); }

// High (leading) surrogate code units.
bool IsHigh(Char c) { return c >= 0xD800 && c <= 0xDBFF; }
// Low (trailing) surrogate code units.
bool IsLow(Char c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The characters in reverse order with each surrogate pair kept in its
// order, so that a character outside the Basic Multilingual Plane stays
// one character (the library reverses code units).
String ReverseCharacters(const String& t) {
  // ReverseString turns a pair high,low into low,high. The loop swaps each such pair back. For
  // example, the units a,H,L reverse to L,H,a and then become H,L,a. The ++i skips the repaired
  // pair so it is not examined again.
  String r = ReverseString(t);
  for (size_t i = 0; i + 1 < r.size(); ++i) {
    if (IsLow(r[i]) && IsHigh(r[i + 1])) {
      std::swap(r[i], r[i + 1]);
      ++i;
    }
  }
  return r;
}

// Appended to the help page of each SET operation (only contains) by DefineOperation.
const char kSetRules[] =
    "In SET, //dig stands for the digits, //lc for a-z, //uc for A-Z, //31dwn for the codes "
    "0-31 and //128up for the codes 128-255; every other character, a lone / too, stands for "
    "itself. Characters above 255 are never in SET (in SET they are ignored; in the text they "
    "count as not in SET).";

const std::vector<Operation>& Operations() {
  // The table is built once, on first call. DefineStrings keeps pointers to its rows, which stay
  // valid because the static vector never changes. The nested commands are declared in the order
  // of the table.
  static const std::vector<Operation> ops = {
      {"trim",
       Operand::kNone,
       kNoFlags,
       false,
       "remove blanks at both ends",
       "Removes the blanks (code 32) at both ends of each text; a text of blanks only gives an "
       "empty line.",
       {{"kvo strings trim '  a b  '", "Prints 'a b'."},
        {"kvo strings trim < list.txt", "Trims every line of a file."}},
       Text([](const Options&, const String& t) { return StripLTBlanks(t); })},
      {"trim-left",
       Operand::kNone,
       kNoFlags,
       false,
       "remove leading blanks (keeps the last character)",
       "Removes the leading blanks (code 32), but never the last character: a text of blanks only "
       "gives one blank.",
       {{"kvo strings trim-left '  a '", "Prints 'a '."},
        {"kvo strings trim-left < list.txt", "Works on every line of a file."}},
       Text([](const Options&, const String& t) { return StripLeadingBlanks(t); })},
      {"trim-right",
       Operand::kNone,
       kNoFlags,
       false,
       "remove trailing blanks (keeps the first character)",
       "Removes the trailing blanks (code 32), but never the first character: a text of blanks "
       "only gives one blank.",
       {{"kvo strings trim-right ' a  '", "Prints ' a'."},
        {"kvo strings trim-right < list.txt", "Works on every line of a file."}},
       Text([](const Options&, const String& t) { return StripTrailingBlanks(t); })},
      {"strip-left",
       Operand::kChar,
       kNoFlags,
       false,
       "remove every leading character C",
       "Removes every leading C; a text of C only gives an empty line.",
       {{"kvo strings strip-left 0 000120", "Prints 120."},
        {"kvo strings strip-left '#' < notes.txt", "Removes leading # from every line."}},
       Text([](const Options& o, const String& t) { return StripLeadingChars(TheChar(o), t); })},
      {"strip-right",
       Operand::kChar,
       kNoFlags,
       false,
       "remove trailing characters C (keeps the first character)",
       "Removes the trailing C, but never the first character: a text of C only gives one C.",
       {{"kvo strings strip-right . 'end...'", "Prints end."},
        {"kvo strings strip-right / < paths.txt", "Removes trailing slashes from every line."}},
       Text([](const Options& o, const String& t) { return StripTrailingChars(TheChar(o), t); })},
      {"pad-left",
       Operand::kWidth,
       kNoFlags,
       false,
       "pad with blanks on the left to width N (or cut to N)",
       "A text shorter than N is padded with blanks on the left to N characters; a longer text "
       "is cut to its first N characters (the beginning is kept, so a field never hides the "
       "start of a value).",
       {{"kvo strings pad-left 5 ab", "Prints ab after three blanks."},
        {"kvo strings pad-left 3 abcdef", "Prints abc."}},
       Text([](const Options& o, const String& t) { return RightString(t, Width(o)); })},
      {"pad-right",
       Operand::kWidth,
       kNoFlags,
       false,
       "pad with blanks on the right to width N (or cut to N)",
       "A text shorter than N is padded with blanks on the right to N characters; a longer text "
       "is cut to its first N characters.",
       {{"kvo strings pad-right 5 ab", "Prints ab and three blanks."},
        {"kvo strings pad-right 12 < names.txt", "Makes a column of 12 characters."}},
       Text([](const Options& o, const String& t) { return LeftString(t, Width(o)); })},
      {"center",
       Operand::kWidth,
       kNoFlags,
       false,
       "center in a field of width N (or cut to N)",
       "Centers the text in N characters: of the k blanks missing, k/2 (rounded down) go on the "
       "left and the rest on the right. A text of N characters or more is cut to its first N.",
       {{"kvo strings center 9 abc", "Prints abc with three blanks on each side."},
        {"kvo strings center 5 ab", "Prints ab with one blank before it and two after it."}},
       Text([](const Options& o, const String& t) { return CenterString(t, Width(o)); })},
      {"abbrev",
       Operand::kMaxLen,
       kNoFlags,
       false,
       "shorten to at most M characters, ending in \"..\"",
       "A text longer than M gives its first M - 2 characters followed by \"..\"; a shorter one "
       "stays as it is.",
       {{"kvo strings abbrev 7 abbreviation", "Prints abbre.. (seven characters)."},
        {"kvo strings abbrev 40 < titles.txt", "Shortens every long line."}},
       Text([](const Options& o, const String& t) {
         // maxLen is limited to INT32_MAX, so the cast keeps the value.
         return AbbrevString(t, static_cast<int32_t>(o.maxLen));
       })},
      {"capitalize",
       Operand::kNone,
       kNoFlags,
       false,
       "upper-case the first letter of every word",
       "Upper-cases the first letter of every word. A word starts after any character up to "
       "code 127 that is not a letter or digit; a digit ends the word start, so \"3rd\" stays "
       "as it is. Only a-z change case.",
       {{"kvo strings capitalize hello wORLD 3rd-place", "Prints 'Hello WORLD 3rd-Place'."},
        {"kvo strings capitalize < names.txt", "Works on every line of a file."}},
       Text([](const Options&, const String& t) { return CapitalizeString(t); })},
      {"changecase",
       Operand::kNone,
       kNoFlags,
       false,
       "swap upper and lower case",
       "Swaps the case of every letter. The program keeps the C locale, so only the ASCII "
       "letters change.",
       {{"kvo strings changecase Hello", "Prints hELLO."},
        {"kvo strings changecase < text.txt", "Works on every line of a file."}},
       Text([](const Options&, const String& t) { return ChangeCase(t); })},
      {"expand",
       Operand::kNone,
       kNoFlags,
       false,
       "spell out umlauts, sharp s and micro sign (\u00e4 -> ae)",
       "Spells out \u00e4 \u00f6 \u00fc as ae oe ue, \u00df as ss and \u00b5 as u; the capitals "
       "\u00c4 \u00d6 \u00dc become Ae Oe Ue before a lower-case ASCII letter and AE OE UE "
       "otherwise.",
       {{"kvo strings expand '\u00c4rger \u00fcber Fu\u00df'", "Prints 'Aerger ueber Fuss'."},
        {"kvo strings expand \u00c4RGER", "Prints AERGER."}},
       Text([](const Options&, const String& t) { return ExpandDiphthongs(t); })},
      {"reverse",
       Operand::kNone,
       kNoFlags,
       false,
       "reverse the characters",
       "Reverses the characters of the text. A character outside the Basic Multilingual Plane "
       "(an emoji, say) stays one character. Combining marks are characters of their own and "
       "so end up before their base letter.",
       {{"kvo strings reverse abc", "Prints cba."},
        {"kvo strings reverse < lines.txt", "Reverses every line of a file."}},
       Text([](const Options&, const String& t) { return ReverseCharacters(t); })},
      {"hex",
       Operand::kNone,
       kNoFlags,
       false,
       "resolve escapes \\#hh (character code hh) and \\\\",
       "Resolves the escapes \\#hh (the character with the hexadecimal code hh, up to two "
       "digits) and \\\\ (one backslash, whose following text is not an escape); any other "
       "backslash stays.",
       {{"kvo strings hex 'a\\#41b'", "Prints aAb."},
        {"kvo strings hex 'a\\\\#41'", "Prints 'a\\#41'."}},
       Text([](const Options&, const String& t) { return ProcessHexChars(t); })},
      {"az09",
       Operand::kNone,
       kNoFlags,
       false,
       "replace every character but A-Z, a-z, 0-9 by '_'",
       "Replaces every character other than an ASCII letter or digit by _.",
       {{"kvo strings az09 'a-b c'", "Prints a_b_c."},
        {"kvo strings az09 < names.txt", "Works on every line of a file."}},
       Text([](const Options&, const String& t) { return ReduceStringToAZ09(t); })},
      {"filename",
       Operand::kNone,
       kNoFlags,
       false,
       "replace characters unsafe in file names by '_'",
       "Replaces by _ every character that is not safe in a file name: safe are the codes 33 to "
       "126 except \" * + , / : ; < = > ? [ \\ ] |.",
       {{"kvo strings filename 'a b:c.txt'", "Prints a_b_c.txt."},
        {"kvo strings filename < titles.txt", "Works on every line of a file."}},
       Text([](const Options&, const String& t) { return ReduceStringToFN83CompliantChars(t); })},
      {"remove",
       Operand::kChar,
       kNoFlags,
       false,
       "remove every character C",
       "Removes every C from the text.",
       {{"kvo strings remove - 555-0100", "Prints 5550100."},
        {"kvo strings remove '\"' < quoted.txt", "Removes the double quotes of every line."}},
       Text([](const Options& o, const String& t) { return RemoveCharInString(t, TheChar(o)); })},
      {"collapse",
       Operand::kChar,
       kNoFlags,
       false,
       "collapse runs of the character C to one",
       "Replaces every run of consecutive C by one C.",
       {{"kvo strings collapse ' ' 'a  b   c'", "Prints 'a b c'."},
        {"kvo strings collapse / < paths.txt", "Turns // into / in every line."}},
       Text([](const Options& o, const String& t) { return RemoveMultiChars(t, TheChar(o)); })},
      {"remove-control",
       Operand::kNone,
       kNoFlags,
       false,
       "remove control characters (codes 0-31)",
       "Removes every character with code 0 to 31, the tabulator included.",
       {{"printf 'a\\tb\\n' | kvo strings remove-control", "Prints ab."},
        {"kvo strings remove-control < log.txt", "Cleans every line of a file."}},
       Text([](const Options&, const String& t) { return RemoveControlChars(t); })},
      {"replace",
       Operand::kOldNew,
       kIgnoreCase,
       false,
       "replace every OLD by NEW",
       "Replaces every occurrence of OLD by NEW, scanning from the left; a replacement is not "
       "scanned again, so NEW may contain OLD. An empty OLD changes nothing.",
       {{"kvo strings replace -i ab X aBcAB", "Prints XcX."},
        {"kvo strings replace ', ' ';' < list.txt", "Works on every line of a file."}},
       [](const Options& o, const String& t, std::string& out) {
         // ignoreCase is passed as given, so -i makes OLD match without regard to the case of
         // ASCII letters.
         out = ToUtf8(
             ReplaceStringInString(t, FromUtf8(o.oldText), FromUtf8(o.newText), o.ignoreCase));
         return true;
       }},
      {"count",
       Operand::kSub,
       kIgnoreCase,
       true,
       "count the non-overlapping occurrences of SUB",
       "Prints the number of occurrences of SUB, counted from the left without overlap. An "
       "empty SUB occurs 0 times.",
       {{"kvo strings count aa aaaa", "Prints 2."},
        {"kvo strings count -i error < log.txt", "Prints a count for every line."}},
       [](const Options& o, const String& t, std::string& out) {
         // The third argument is the opposite of ignoreCase: it is true for case-sensitive
         // matching. A count above 0 is a hit. For example, "aa" in "aaaa" gives 2.
         const int32_t c = CountStringInString(FromUtf8(o.sub), t, !o.ignoreCase);
         out = std::to_string(c);
         return c > 0;
       }},
      {"pos",
       Operand::kSub,
       kIgnoreCase | kPosition,
       true,
       "position of the N-th occurrence of SUB (1-based; 0: none)",
       "Prints the position (1 for the first character) of the N-th occurrence of SUB at or "
       "after START, or 0 when there is none. With -b the search runs backwards: it looks at "
       "the characters 1 to START only (by default, and for a START beyond the end of a text, "
       "the whole text), and counts the occurrences from the right. Occurrences never "
       "overlap; an empty SUB is found nowhere.",
       {{"kvo strings pos -n 2 ab xxabyyab", "Prints 7."},
        {"kvo strings pos -b bc abcabc", "Prints 5."}},
       [](const Options& o, const String& t, std::string& out) {
         const String sub = FromUtf8(o.sub);
         const auto n = static_cast<int32_t>(o.n);
         int32_t p = 0;
         if (o.backwards) {
           // Without -s, a backwards search starts at the text length, so it covers the whole
           // text. With -s the given START is used as it is.
           const int32_t start =
               o.startGiven ? static_cast<int32_t>(o.start) : static_cast<int32_t>(t.size());
           p = NumberedPosBw(sub, t, start, n, o.ignoreCase);
         } else {
           // A forward search starts at o.start, which is 1 unless -s was given. For example, -n 2
           // ab in xxabyyab gives 7.
           p = NumberedPos(sub, t, static_cast<int32_t>(o.start), n, o.ignoreCase);
         }
         out = std::to_string(p);
         // Position 0 means not found, so only a positive position is a hit.
         return p > 0;
       }},
      {"pos-last",
       Operand::kSub,
       kNoFlags,
       true,
       "position of the last occurrence of SUB (0: none)",
       "Prints the position of the last of the occurrences of SUB found from the left without "
       "overlap (so \"aa\" in \"aaa\" is at 1), or 0 when there is none.",
       {{"kvo strings pos-last bc abcabc", "Prints 5."},
        {"kvo strings pos-last / < paths.txt", "Prints where the last / of every line is."}},
       [](const Options& o, const String& t, std::string& out) {
         // pos-last has no flags, so it takes no -i and always matches case-sensitively.
         const int32_t p = PosLast(FromUtf8(o.sub), t);
         out = std::to_string(p);
         return p > 0;
       }},
      {"contains",
       Operand::kSet,
       kOtherThan,
       true,
       "whether the text has a character of SET",
       "Prints true when the text has a character of SET (with -o: a character not in SET), "
       "otherwise false; an empty text gives false.",
       {{"kvo strings contains //dig a1", "Prints true."},
        {"kvo strings contains -o //dig//uc 12a", "Prints true: a is neither a digit nor A-Z."}},
       [](const Options& o, const String& t, std::string& out) {
         const String set = FromUtf8(o.set);
         // -o switches to the test for a character outside SET. In either case, the boolean result
         // is also the hit.
         const bool r = o.otherThan ? StringContainsOtherThan(t, set) : StringContains(t, set);
         out = r ? "true" : "false";
         return r;
       }},
  };
  return ops;
}

// Exit text for operations that map text to text; the search operations use kSearchExit.
const char kTextExit[] = "0 on success, 1 when standard input cannot be read, 2 on a usage error.";
const char kSearchExit[] =
    "0 when some text gave a hit, 1 when none did (or standard input cannot be read), 2 on a "
    "usage error.";

// Declares the nested command of `op` on `app`.
CLI::App* DefineOperation(CLI::App& app, const Operation& op, const std::shared_ptr<Options>& o) {
  // All nested commands bind into the same Options object. Only the parsed command's values are
  // used.
  CLI::App* sub = app.add_subcommand(op.name, op.summary);
  std::string description = op.description;
  if (op.operand == Operand::kSet) description += std::string("\n\n") + kSetRules;
  Document(*sub, Doc{op.summary,
                     description,
                     op.search ? kSearchExit : kTextExit,
                     {op.examples[0], op.examples[1]}});
  // A CLI11 validator accepts by returning an empty string and rejects by returning the message.
  // It counts UTF-16 code units, so a character outside the Basic Multilingual Plane (two units)
  // is rejected as not single.
  const CLI::Validator oneChar(
      [](std::string& s) -> std::string {
        return FromUtf8(s).size() == 1 ? std::string() : "'" + s + "' is not a single character";
      },
      "", "character");
  // Binds the one operand the table row names; kNone binds nothing before TEXT.
  switch (op.operand) {
    case Operand::kNone: break;
    case Operand::kChar:
      sub->add_option("C", o->c, "the character")->type_name("C")->required()->check(oneChar);
      break;
    case Operand::kWidth:
      AddRanged(*sub, "N", o->width, 0, 255, "the width", "N")->required();
      break;
    case Operand::kMaxLen:
      AddRanged(*sub, "M", o->maxLen, 2, INT32_MAX, "the longest result", "M")->required();
      break;
    case Operand::kSub:
      sub->add_option("SUB", o->sub, "the text to look for")->type_name("SUB")->required();
      break;
    case Operand::kSet:
      sub->add_option("SET", o->set, "the characters to look for (see above)")
          ->type_name("SET")
          ->required();
      break;
    case Operand::kOldNew:
      sub->add_option("OLD", o->oldText, "the text to replace")->type_name("OLD")->required();
      sub->add_option("NEW", o->newText, "its replacement")->type_name("NEW")->required();
      break;
  }
  // TEXT is optional. Without it, ForEachText reads the lines of standard input.
  sub->add_option("TEXT", o->texts,
                  "the text (the words joined by blanks); none: each line of standard input")
      ->type_name("TEXT");
  if (op.flags & kIgnoreCase)
    sub->add_flag("-i,--ignore-case", o->ignoreCase, "ignore the case of the ASCII letters");
  if (op.flags & kPosition) {
    AddRanged(*sub, "-n,--occurrence", o->n, 1, INT32_MAX, "the N-th occurrence; 1 by default",
              "N");
    // The each callback sets startGiven whenever -s appears, even when the value equals the
    // default 1.
    AddRanged(*sub, "-s,--start", o->start, 1, INT32_MAX,
              "the position to search from; by default 1, with -b the end of the text", "START")
        ->each([o](const std::string&) { o->startGiven = true; });
    sub->add_flag("-b,--backwards", o->backwards, "search backwards from START");
  }
  if (op.flags & kOtherThan)
    sub->add_flag("-o,--other-than", o->otherThan, "true when some character is NOT in SET");
  return sub;
}

// `out` is reused across texts; every run assigns it fresh before the LF is added. The newline
// argument is ignored, so each result ends with LF even when the last input line had none.
// LineEnd::kCrLf strips a CR before LF.
int RunOperation(const Operation& op, const Options& o) {
  bool anyHit = false;
  std::string out;
  ForEachText(o.texts, LineEnd::kCrLf, [&](std::string_view text, bool) {
    anyHit |= op.run(o, FromUtf8(text), out);
    out += '\n';
    std::cout << out;
  });
  // Only a search operation with no hit in any text fails. An empty input also counts as no hit.
  return (op.search && !anyHit) ? kExitFailure : kExitOk;
}

Action DefineStrings(CLI::App& app) {
  auto o = std::make_shared<Options>();
  std::vector<std::pair<CLI::App*, const Operation*>> subs;
  // Declares one nested command per table row and pairs it with its row, so the action can find
  // which one was parsed.
  for (const Operation& op : Operations()) subs.emplace_back(DefineOperation(app, op, o), &op);
  // Exactly one nested command must be given. CLI11 rejects none or several before the action
  // runs.
  app.require_subcommand(1, 1);
  return [o, subs] {
    for (const auto& [sub, op] : subs) {
      if (sub->parsed()) return RunOperation(*op, *o);
    }
    // Reached only when no nested command reports being parsed.
    return UsageError(kName, "missing COMMAND");
  };
}

const Registration reg{Command{
    kName,
    {"trim, pad, change case, replace and search in text",
     "Applies one string function (COMMAND) to text and prints one result line per text. The "
     "TEXT operands, joined by blanks, are one text; without TEXT every line of standard input "
     "is one text, answered as it arrives, so input of any length runs in memory bounded by "
     "its longest line. A line ends with LF or CR LF; the output lines end with LF. Use -- "
     "before a TEXT that begins with -.\n\n"
     "Text is read and written as UTF-8; a byte that does not belong to valid UTF-8 is read as "
     "the Latin-1 character of that byte. Positions, widths and lengths count UTF-16 code "
     "units: a character outside the Basic Multilingual Plane counts as two. A blank is the "
     "character with code 32 only; case-insensitive matching touches only the ASCII letters.",
     "0 on success; for count, pos, pos-last and contains 1 when no text gave a hit; 1 when "
     "standard input cannot be read; 2 on a usage error (a missing or unknown COMMAND, a number "
     "out of its range).",
     {{"kvo strings center 9 abc", "Prints abc with three blanks on each side."},
      {"kvo strings replace -i ab X < in.txt", "Replaces ab, AB, aB and Ab in every line."}}},
    DefineStrings}};

// Each Line pairs the call as printed with its result. String results go through Show, while
// positions and the boolean are turned into text directly.
void Demo(std::ostream& os) {
  struct Line {
    const char* call;
    std::string result;
  };
  // These calls use the same library functions as the nested commands, with the arguments that
  // appear in their help examples.
  const Line lines[] = {
      {"StripLTBlanks('  padded  ')", Show(StripLTBlanks(u"  padded  "))},
      {"CenterString('ab', 6)", Show(CenterString(u"ab", 6))},
      {"AbbrevString('abbreviation', 7)", Show(AbbrevString(u"abbreviation", 7))},
      {"CapitalizeString('hello wORLD 3rd-place')",
       Show(CapitalizeString(u"hello wORLD 3rd-place"))},
      {"ExpandDiphthongs('\u00c4rger \u00fcber Fu\u00df')",
       Show(ExpandDiphthongs(u"\u00c4rger \u00fcber Fu\u00df"))},
      {"ProcessHexChars('a\\#41b \\\\#41')", Show(ProcessHexChars(u"a\\#41b \\\\#41"))},
      {"ReplaceStringInString('aBc abC', 'bc', '-', ignore case)",
       Show(ReplaceStringInString(u"aBc abC", u"bc", u"-", true))},
      {"NumberedPos('ab', 'xxabyyab', 1, 2)",
       std::to_string(NumberedPos(u"ab", u"xxabyyab", 1, 2, false))},
      {"NumberedPosBw('bc', 'abcabc', 6, 2)",
       std::to_string(NumberedPosBw(u"bc", u"abcabc", 6, 2, false))},
      {"StringContainsOtherThan('12a', '//dig//uc')",
       StringContainsOtherThan(u"12a", u"//dig//uc") ? "true" : "false"},
  };
  // Prints one indented "call = result" line per entry.
  for (const Line& l : lines) os << "  " << l.call << " = " << l.result << "\n";
}

const Registration demo{DemoSection{"String editing and searching", 20, Demo}};

}  // namespace
}  // namespace kvo::tool
