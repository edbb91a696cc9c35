// kvo format: the number and value forms of the string library; and the
// demo section on them.
#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "stringl/format.h"
#include "tools/kvo/cmd_text_lines.h"
#include "tools/kvo/command.h"
#include "tools/kvo/io.h"

namespace kvo::tool {
namespace {

// Builds the "format" command, whose nested subcommands each write one number, duration or
// tri-state word through a library form and print it on one line. Forms() lists one entry per
// subcommand; DefineFormat creates each subcommand and calls its entry's define, which binds
// operands into a fresh Options and returns the action to run. The number operand is kept as text
// and checked at parse time by ParseFloat under a fixed "C" locale; the action parses the same
// text again. Demo prints a fixed set of sample calls with their results for the demo section.
constexpr char kName[] = "format";

// A "C" locale for strtold_l / strtod_l, so that reading never depends on
// the user's locale.
locale_t CLocale() {
  // Created once, on the first call, and shared by every later parse; it is never freed.
  static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

// Reads the whole of `s` as a decimal floating-point number ("inf" and
// "nan" too; hexadecimal forms are refused). Overflow fails; a value below
// the smallest normal is kept (denormals are numbers too) unless it
// underflows to zero.
template <typename T>
bool ParseFloat(const std::string& s, T& value) {
  // strtod_l would skip leading white space and accept such text, so a leading blank, tab or line
  // feed is refused here instead.
  if (s.empty() || s[0] == ' ' || s[0] == '\t' || s[0] == '\n') return false;
  // Any x or X anywhere refuses hexadecimal forms such as 0x1p3; no decimal number and none of the
  // spellings inf, infinity or nan contain an x.
  if (s.find_first_of("xX") != std::string::npos) return false;
  // Cleared so that an ERANGE seen afterwards comes from this conversion and not from an earlier
  // call.
  errno = 0;
  char* end = nullptr;
  T v;
  // The branch is chosen at compile time: long double gets strtold_l, double gets strtod_l, so
  // each value is rounded once to its own type.
  if constexpr (std::is_same_v<T, long double>) {
    v = strtold_l(s.c_str(), &end, CLocale());
  } else {
    v = strtod_l(s.c_str(), &end, CLocale());
  }
  // The whole text must be used: "1.5 " stops before the blank and fails, and text with no number
  // leaves end at the start and fails too.
  if (end != s.c_str() + s.size()) return false;
  // ERANGE with a denormal result is fine; with infinity or zero the text
  // was beyond the range.
  if (errno == ERANGE && (std::isinf(v) || v == 0)) return false;
  // value is written only on success, so a failed parse leaves the caller's variable untouched.
  value = v;
  return true;
}

// The operands and options of every form; each nested command binds only
// those it takes.
struct Options {
  // Kept as text so that one operand can be read as either double or long double; the validator
  // has already accepted this exact text.
  std::string x;  // X or SECONDS, checked by the parser
  long long width = 0;
  long long decp = 0;
  long long digits = 4;
  long long mode = 0;
  bool comma = false;
  std::vector<std::string> texts;
  // Which optional operands were given.
  CLI::Option* widthOpt = nullptr;
  CLI::Option* modeOpt = nullptr;
};

// The upper bound of every WIDTH, DECP and N range; forms whose exponent form adds 6 characters
// cap their operands at kMaxLen - 6.
constexpr long long kMaxLen = MaxFormatLength;

// Declares the number operand X on `sub`; `extended` reads it as an 80-bit
// value.
void AddNumber(CLI::App& sub, Options& o, const std::string& name, const std::string& help,
               bool extended) {
  // The validator parses into a variable it then discards; in CLI11 an empty returned string
  // accepts the value, and any other string becomes the usage error.
  sub.add_option(name, o.x, help)
      ->type_name(name)
      ->required()
      ->check(CLI::Validator(
          [extended](std::string& s) -> std::string {
            long double xl;
            double xd;
            const bool ok = extended ? ParseFloat(s, xl) : ParseFloat(s, xd);
            return ok ? std::string() : "cannot read the number '" + s + "'";
          },
          "", "number"));
}

const char kXDouble[] = "the number, read as a double";
const char kXExtended[] = "the number, read as an 80-bit extended value";
const char kExit[] =
    "0 on success, 2 on a usage error: a number that cannot be read or is out of range (for "
    "a double about 4.9e-324 to 1.8e308, for an extended value about 3.6e-4951 to 1.19e4932), "
    "or an integer out of its range.";

// define runs once for each subcommand with that subcommand's own Options; the action it returns
// keeps the shared_ptr, so the options outlive the definition call.
struct Form {
  const char* name;
  Doc doc;
  // Declares the operands; returns the action.
  std::function<std::function<int()>(CLI::App&, const std::shared_ptr<Options>&)> define;
};

// Returns kExitOk so that each action can end with return PrintLine(...).
int PrintLine(const String& s) {
  std::cout << ToUtf8(s) << '\n';
  return kExitOk;
}

std::vector<Form> Forms() {
  std::vector<Form> forms;
  // One lambda serves both strff and plus; the captured flag picks the help text, the examples and
  // which library function the action calls.
  for (bool plus : {false, true}) {
    forms.push_back(
        {plus ? "plus" : "strff",
         {plus ? "strff with a + before values that are not negative"
               : "fixed, exponent or short exponent form in a field",
          std::string(plus ? "Writes X as strff does (see kvo format strff --help), with a + "
                             "before a value that is not negative: the blank before the "
                             "number becomes +, in a zero-padded text the first 0 does, and "
                             "any other text gets + in front. The sign of X decides, not the "
                             "text (-0.001 with 2 decimals stays 0.00; -0 gets the +). NaN "
                             "stays as it is.\n\n"
                           : "") +
              "DECP selects the form: 0 or more, the fixed form with DECP decimals; -1, the "
              "exponent form (four exponent digits); -2, the short exponent form (two exponent "
              "digits, or WIDTH asterisks when the exponent needs more). The field has |WIDTH| "
              "characters; a negative WIDTH pads with zeros instead of blanks, and a longer "
              "text is never cut. The digits are those of the exact binary value, ties round "
              "away from zero.",
          kExit,
          plus ? std::vector<Example>{{"kvo format plus 1.5 -6 1", "Prints +001.5."},
                                      {"kvo format plus -- -2 6 1",
                                       "Prints -2.0 after two blanks: a negative value gets no +."}}
               : std::vector<Example>{{"kvo format strff 3.14159 8 2",
                                       "Prints 3.14 after four blanks (8 characters)."},
                                      {"kvo format strff 98765.432 -10 -2", "Prints 09.877E+04."}}},
         [plus](CLI::App& sub, const std::shared_ptr<Options>& o) -> std::function<int()> {
           // Read as an extended value because strff and strffForcePlus take a long double.
           AddNumber(sub, *o, "X", kXExtended, true);
           // Both signs are allowed because the sign of WIDTH picks the padding: -6 gives a
           // zero-padded field of 6 characters.
           AddRanged(sub, "WIDTH", o->width, -kMaxLen, kMaxLen,
                     "the field width; negative: pad with zeros", "WIDTH")
               ->required();
           AddRanged(sub, "DECP", o->decp, -2, kMaxLen,
                     "the decimals; -1 exponent form, -2 short exponent form", "DECP")
               ->required();
           return [plus, o] {
             long double x = 0;
             // The result is ignored because the validator already accepted this text; if parsing
             // failed here anyway, x would stay 0.
             ParseFloat(o->x, x);
             // The range checks keep WIDTH and DECP within ±kMaxLen before they are narrowed to
             // int32_t.
             const auto w = static_cast<int32_t>(o->width);
             const auto d = static_cast<int32_t>(o->decp);
             return PrintLine(plus ? strffForcePlus(x, w, d) : strff(x, w, d));
           };
         }});
  }
  forms.push_back(
      {"data",
       {"fixed form while nine digits show, else short exponent form",
        "Writes X in the fixed form of width WIDTH with DECP decimals while it shows at most "
        "nine digits (for DECP 0: 1 <= |X| <= 999999999 or X = 0; for DECP d from 1 to 8: "
        "10^-d <= |X| <= (10^9 - 1) / 10^d or X = 0), otherwise in the short exponent form of "
        "width WIDTH + 6. DECP -1 always takes the short exponent form. WIDTH 0 means no "
        "padding.",
        kExit,
        {{"kvo format data 0.1 1 6", "Prints 0.1 after three blanks (6 characters)."},
         {"kvo format data 1234567890 0 8",
          "Prints ' 1.2345679E+09' (14 characters): ten digits do not fit the fixed form."}}},
       [](CLI::App& sub, const std::shared_ptr<Options>& o) -> std::function<int()> {
         AddNumber(sub, *o, "X", kXDouble, false);
         // Set before parsing, so DECP stays 3 when it is not given.
         o->decp = 3;
         AddRanged(sub, "DECP", o->decp, -1, 8,
                   "the decimals of the fixed form, 3 by default; -1: always the exponent form",
                   "DECP");
         // Capped at kMaxLen - 6 because the short exponent form is written in a field of WIDTH +
         // 6.
         AddRanged(sub, "WIDTH", o->width, 0, kMaxLen - 6,
                   "the field width, 0 (no padding) by default", "WIDTH");
         return [o] {
           double x = 0;
           ParseFloat(o->x, x);
           return PrintLine(
               FormatData(x, static_cast<int32_t>(o->width), static_cast<int32_t>(o->decp)));
         };
       }});
  forms.push_back(
      {"sigdig",
       {"N significant digits in a field",
        "Writes X with N significant digits in a field of WIDTH (by default N + 6): in the "
        "fixed form where that shows the digits well, otherwise in the short exponent form of "
        "width max(WIDTH, N + 6). Zero is fixed with N - 1 decimals; with N = 0 a value is "
        "rounded to its integer part where that fits.",
        kExit,
        {{"kvo format sigdig 0.0000123 4 10", "Prints ' 1.230E-05'."},
         {"kvo format sigdig 1.5 4", "Prints 1.500 after five blanks (N + 6 = 10 characters)."}}},
       [](CLI::App& sub, const std::shared_ptr<Options>& o) -> std::function<int()> {
         AddNumber(sub, *o, "X", kXDouble, false);
         // Capped at kMaxLen - 6 so that the default width N + 6 stays within kMaxLen.
         AddRanged(sub, "N", o->digits, 0, kMaxLen - 6, "the number of significant digits", "N")
             ->required();
         o->widthOpt = AddRanged(sub, "WIDTH", o->width, 0, kMaxLen,
                                 "the field width, N + 6 by default; 0: no padding", "WIDTH");
         return [o] {
           double x = 0;
           ParseFloat(o->x, x);
           const auto n = static_cast<int32_t>(o->digits);
           // An explicit WIDTH of 0 means no padding; only an absent WIDTH falls back to N + 6, so
           // N = 4 gives a field of 10.
           const auto w = o->widthOpt->count() > 0 ? static_cast<int32_t>(o->width) : n + 6;
           return PrintLine(SigDigStr(x, w, n));
         };
       }});
  forms.push_back(
      {"auto",
       {"N significant digits, fixed or exponent form, no padding",
        "Writes X with N significant digits and no padding: the fixed form when -1 < log10 "
        "|X| < N - 1, otherwise the short exponent form. Zero is 0. followed by N - 1 "
        "zeros.",
        kExit,
        {{"kvo format auto 3.14159", "Prints 3.142."},
         {"kvo format auto --comma 5678.91 6", "Prints 5678,91."}}},
       [](CLI::App& sub, const std::shared_ptr<Options>& o) -> std::function<int()> {
         AddNumber(sub, *o, "X", kXDouble, false);
         // Reset before binding so that an absent N gives 4.
         o->digits = 4;
         AddRanged(sub, "N", o->digits, 2, 16, "the number of significant digits, 4 by default",
                   "N");
         sub.add_flag("--comma", o->comma, "write a decimal comma instead of the point");
         return [o] {
           double x = 0;
           ParseFloat(o->x, x);
           return PrintLine(AutoFormatData(x, static_cast<int32_t>(o->digits), o->comma));
         };
       }});
  forms.push_back(
      {"time",
       {"a duration as hours, minutes and seconds",
        "Writes a duration of SECONDS (negative and NaN count as 0; the hundredths are cut, "
        "not rounded) in MODE, shown here for 3723.456 seconds:\n\n"
        "  0  01:02:03.45  hours:minutes:seconds.hundredths, two digits each\n"
        "  1  01:02:03     hours:minutes:seconds\n"
        "  2   1h02        hours (blank-padded to two), h, minutes\n"
        "  3   1h02'03\"    the same with ' and the seconds and \"\n"
        "  4  01:02        hours:minutes\n"
        "  5   1:02a       12-hour clock (0 h is 12) and a or p\n\n"
        "Hours are never cut: 65536 hours or more are written in full. Without MODE all six, one "
        "per line, each after its number.",
        kExit,
        {{"kvo format time 3723.456 0", "Prints 01:02:03.45."},
         {"kvo format time 45000", "Prints the six forms of 12 and a half hours."}}},
       [](CLI::App& sub, const std::shared_ptr<Options>& o) -> std::function<int()> {
         AddNumber(sub, *o, "SECONDS", "the duration in seconds, read as a double", false);
         // With MODE absent the action prints every mode; count() is what separates this from an
         // explicit MODE 0.
         o->modeOpt = AddRanged(sub, "MODE", o->mode, 0, 5, "the form; none: all six", "MODE");
         return [o] {
           double s = 0;
           ParseFloat(o->x, s);
           if (o->modeOpt->count() > 0)
             return PrintLine(TimeString(s, static_cast<uint8_t>(o->mode)));
           // Prints modes 0 to 5, each line led by its number, e.g. "4: 01:02" for 3723.456
           // seconds.
           for (uint8_t m = 0; m <= 5; ++m)
             std::cout << int(m) << ": " << ToUtf8(TimeString(s, m)) << '\n';
           return kExitOk;
         };
       }});
  forms.push_back(
      {"tristate",
       {"read yes/no words as tsTrue, tsFalse or tsUndefined",
        "Reads each text as a tri-state word, ignoring the case of ASCII letters and blanks at "
        "both ends, and prints tsTrue (for true, 1, +1, yes), tsFalse (false, -1, no) or "
        "tsUndefined (everything else, 0 and the empty text too). The TEXT operands, joined "
        "by blanks, are one text; without TEXT every line of standard input is one text (the "
        "line end LF or CR LF is not part of it), answered as it arrives.",
        "0 on success, 1 when standard input cannot be read, 2 on a usage error.",
        {{"kvo format tristate ' YES '", "Prints tsTrue."},
         {"kvo format tristate < answers.txt", "Prints one word per line."}}},
       [](CLI::App& sub, const std::shared_ptr<Options>& o) -> std::function<int()> {
         sub.add_option("TEXT", o->texts,
                        "the text (the words joined by blanks); none: each line of standard "
                        "input")
             ->type_name("TEXT");
         return [o] {
           // Indexed directly by StrToTriState's result, so the order of the names must follow the
           // values that function returns.
           static const char* const kNames[] = {"tsFalse", "tsTrue", "tsUndefined"};
           // ForEachText hands over either the joined TEXT operands or each input line with its LF
           // or CR LF removed; the flag it also passes is not needed here.
           ForEachText(o->texts, LineEnd::kCrLf, [](std::string_view text, bool) {
             std::cout << kNames[StrToTriState(FromUtf8(text))] << '\n';
           });
           return kExitOk;
         };
       }});
  return forms;
}

Action DefineFormat(CLI::App& app) {
  // Each subcommand is paired with its action, so the command's action only has to find the
  // subcommand that was parsed.
  std::vector<std::pair<CLI::App*, std::function<int()>>> subs;
  for (Form& f : Forms()) {
    CLI::App* sub = app.add_subcommand(f.name, f.doc.summary);
    Document(*sub, f.doc);
    // A fresh Options per subcommand keeps the defaults each form sets (DECP 3, N 4) from mixing
    // with those of another form.
    subs.emplace_back(sub, f.define(*sub, std::make_shared<Options>()));
  }
  // CLI11 itself then reports a missing or second COMMAND as a usage error before any action runs.
  app.require_subcommand(1, 1);
  return [subs] {
    for (const auto& [sub, run] : subs) {
      // Only one subcommand can be parsed, so the first match is the only one.
      if (sub->parsed()) return run();
    }
    // Reached only when no subcommand was parsed.
    return UsageError(kName, "missing COMMAND");
  };
}

// Registering at static initialisation makes the command known before the command line is parsed.
const Registration reg{Command{
    kName,
    {"write numbers, durations and values by the library's forms",
     "Writes a number (or a duration, or reads a tri-state word) by one of the library's "
     "locale-independent forms and prints the text on one line, with its padding. Each form "
     "is a nested COMMAND with its own operands; see kvo format COMMAND --help.\n\n"
     "X and SECONDS are decimal numbers (\".\" only, an optional exponent; inf and nan are "
     "accepted); a number that cannot be read or is beyond the range of its type is a usage "
     "error. Use -- before a negative X that does not start with a digit (-inf, -.5). "
     "WIDTH, DECP, N and MODE are whole numbers in the range their help shows (at most "
     "67108864, the longest text the forms write).",
     "0 on success, 1 when standard input cannot be read (tristate), 2 on a usage error: a "
     "missing or unknown COMMAND, a number that cannot be read or is out of range.",
     {{"kvo format strff -1.5 -8 2", "Prints -0001.50."},
      {"kvo format sigdig 0.0000123 4 10", "Prints ' 1.230E-05'."}}},
    DefineFormat}};

void Demo(std::ostream& os) {
  auto show = [&os](const char* call, const String& text) {
    // Pads each call to 37 columns but always leaves at least one blank: "strff(3.14159, 8, 2)"
    // has 20 characters and gets 17 blanks, while a call of 36 characters or more gets exactly
    // one.
    os << "  " << call << std::string(37 - std::min<size_t>(36, std::string(call).size()), ' ')
       << Show(text) << '\n';
  };
  show("strff(3.14159, 8, 2)", strff(3.14159, 8, 2));
  show("strff(98765.432, 12, -1)", strff(98765.432, 12, -1));
  show("strff(98765.432, -10, -2)", strff(98765.432, -10, -2));
  show("strff(2.5, 1, 0) (tie)", strff(2.5, 1, 0));
  // Passes the smallest denormal long double, so the exponent form has to handle a value below the
  // normal range.
  show("strff(denorm_min, 12, -1)", strff(std::numeric_limits<long double>::denorm_min(), 12, -1));
  show("strffForcePlus(1.5, -6, 1)", strffForcePlus(1.5, -6, 1));
  show("FormatData(1000000000, 8, 0)", FormatData(1000000000, 8, 0));
  show("SigDigStr(0.000123, 10, 4)", SigDigStr(0.000123, 10, 4));
  show("AutoFormatData(5678.91, 4)", AutoFormatData(5678.91, 4));
  show("TimeString(3723.456, 0)", TimeString(3723.456, 0));
  show("TimeString(45000, 5)", TimeString(45000, 5));
  const TDoubleArray values{3.14159, 0.05, 42};
  show("CreateParList({3.14159,0.05,42},4)", CreateParList(values, false, 0, 4, true));
  // Shows only whether the comparison held, not the value StrToTriState returned.
  os << "  StrToTriState('  YES ') = "
     << (StrToTriState(u"  YES ") == tsTrue ? "tsTrue" : "not tsTrue") << '\n';
}

// Adds Demo to the demo sections under this heading.
const Registration demo{DemoSection{"Number and value formatting", 30, Demo}};

}  // namespace
}  // namespace kvo::tool
