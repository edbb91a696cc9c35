// kvo tables: prints the constant tables of the base module and the
// universal constants. The 8-bit (Latin-1) words are printed as UTF-8.
//
// Decisions: each table is a nested command (kvo tables months [LANG]), so
// that its operand is declared once and checked by the parser: LANG must
// name a language (else a usage error), N of lnfactorial lies in 0 .. 1000.
// The output is the fixed-width text it always was; no JSON form.
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kvobase/kvobase.h"
#include "platform/ascii.h"
#include "tools/kvo/command.h"
#include "univconst/univconst.h"

namespace kvo::tool {
namespace {

// Prints the base module's constant tables and universal constants as fixed-width text on standard
// output, one nested command per table. Define walks TableCommands() and adds one subcommand per
// entry, with a LANG or N operand where the entry asks for one. It records each subcommand in
// Options in the same order, so Run can find the parsed one by index and switch on that entry's
// Table value. LANG is checked by ParseLanguage while parsing, so Run can take the parse result
// without testing it again. Latin-1 words go through Word, which pads by characters rather than
// UTF-8 bytes so that columns line up.
const char kName[] = "tables";

// A Latin-1 word as UTF-8, padded with blanks to `width` characters.
std::string Word(std::string_view latin1, size_t width = 0) {
  // Padding is counted on the Latin-1 length, one byte per character. A 3-byte word holding one
  // accented letter becomes 4 UTF-8 bytes, but with width 4 it still gets exactly one blank.
  std::string out = ToUtf8(FromLatin1(latin1));
  if (latin1.size() < width) out.append(width - latin1.size(), ' ');
  return out;
}

// Pads by UTF-16 code units, not by UTF-8 bytes, so names with non-ASCII letters still line up.
std::string Name(std::u16string_view s, size_t width = 0) {
  std::string out = ToUtf8(s);
  if (s.size() < width) out.append(width - s.size(), ' ');
  return out;
}

std::string Lower(std::string s) {
  // The cast to unsigned char keeps bytes from 0x80 upward from indexing the table with a negative
  // value; only the table decides which bytes change.
  for (char& c : s) c = static_cast<char>(AsciiLowerTable[static_cast<unsigned char>(c)]);
  return s;
}

// Compares without regard to case against each language's two-letter code, three-letter code and
// xmlLanguage name, from lgUnknown to lgSpanish, and the first match wins. Anything else gives
// nullopt, which the LANG validator in Define turns into a usage error.
std::optional<TLanguage> ParseLanguage(const std::string& arg) {
  const std::string a = Lower(arg);
  if (a == "unknown") return lgUnknown;
  for (int lg = lgUnknown; lg <= lgSpanish; ++lg) {
    if (a == Lower(std::string(ISO639_2Char[lg])) || a == Lower(std::string(ISO639_3Char[lg])) ||
        a == Lower(ToUtf8(xmlLanguage[lg])))
      return static_cast<TLanguage>(lg);
  }
  return std::nullopt;
}

// The languages to show: the one asked for, or all.
struct LangRange {
  // The defaults span every language; Run sets both ends to one language when LANG is given.
  int first = lgUnknown;
  int last = lgSpanish;
};

void PrintMonths(const LangRange& r) {
  for (int lg = r.first; lg <= r.last; ++lg)
    for (int m = 1; m <= 12; ++m) {
      char num[8];
      // %2d right-aligns months 1 .. 9 under 10 .. 12.
      std::snprintf(num, sizeof num, "%2d", m);
      std::cout << Name(xmlLanguage[lg], 10) << "  " << num << "  " << Word(MonthShort[lg][m], 4)
                << "  " << Word(MonthLong[lg][m]) << "\n";
    }
}

// Weekday numbers 1 .. 7 are one digit each, so they need no padding.
void PrintWeekdays(const LangRange& r) {
  for (int lg = r.first; lg <= r.last; ++lg)
    for (int d = 1; d <= 7; ++d)
      std::cout << Name(xmlLanguage[lg], 10) << "  " << d << "  " << Word(WeekDayShort[lg][d], 3)
                << "  " << Word(WeekDayLong[lg][d]) << "\n";
}

void PrintNumWords(const LangRange& r) {
  // Thirteen lines per language, for the numbers 0 through 12 inclusive.
  for (int lg = r.first; lg <= r.last; ++lg)
    for (int n = 0; n <= 12; ++n) {
      char num[8];
      std::snprintf(num, sizeof num, "%2d", n);
      std::cout << Name(xmlLanguage[lg], 10) << "  " << num << "  " << Word(NumWords[lg][n])
                << "\n";
    }
}

// The header names every language whatever r holds. Each row is a language the names are written
// in, and cell [lg][named] is the name of language named written in lg. The header's width of 12
// matches Word's width of 12 in the rows.
void PrintLanguages(const LangRange& r) {
  std::cout << Name(u"written in", 10);
  for (int named = lgUnknown; named <= lgSpanish; ++named)
    std::cout << "  " << Name(xmlLanguage[named], 12);
  std::cout << "\n";
  for (int lg = r.first; lg <= r.last; ++lg) {
    std::cout << Name(xmlLanguage[lg], 10);
    for (int named = lgUnknown; named <= lgSpanish; ++named)
      std::cout << "  " << Word(LanguageID[lg][named], 12);
    std::cout << "   (" << ISO639_2Char[lg] << ", " << ISO639_3Char[lg] << ")\n";
  }
}

void PrintEntities() {
  // The character column is the code itself as one UTF-16 unit, because Latin-1 codes equal their
  // Unicode code points.
  for (int code = TLatin1EntityTable::First; code <= TLatin1EntityTable::Last; ++code) {
    char head[32];
    std::snprintf(head, sizeof head, "%3d  U+%04X  ", code, static_cast<unsigned>(code));
    const std::string_view e = HTMLLat1Entities[code];
    // Pads the entity to 9 characters. An entity of 9 or more characters still gets one blank, so
    // the character never touches it.
    std::cout << head << e << std::string(e.size() < 9 ? 9 - e.size() : 1, ' ');
    // No-break space and soft hyphen would not be visible.
    if (code != 160 && code != 173) std::cout << ToUtf8(String(1, static_cast<Char>(code)));
    std::cout << "\n";
  }
}

void PrintCsv() {
  // Indexed by the delimiter enumeration value, so the entries must follow that enumeration's
  // order from csvUnknown at index 0 through csvTab.
  static constexpr std::u16string_view kEnumNames[] = {u"csvUnknown", u"csvBlank", u"csvSemicolon",
                                                       u"csvComma",   u"csvColon", u"csvTab"};
  for (int d = csvUnknown; d <= csvTab; ++d) {
    char code[16];
    // Prints the delimiter's character code as a number, right-aligned to 3 digits.
    std::snprintf(code, sizeof code, "%3d", static_cast<int>(CSVDELIMITERS[d]));
    std::cout << d << "  " << Name(kEnumNames[d], 12) << "  code " << code << "  "
              << Name(CSVDELIMITERIDS[d]) << "\n";
  }
}

void PrintXml() {
  struct Table {
    const char* name;
    // A span over a whole name table, so each line prints every entry without a separate count.
    std::span<const std::u16string_view> entries;
  };
  // Adding a name table takes one row here; its index=name pairs start at 0.
  const Table tables[] = {
      {"xmlVerticalAlignment", xmlVerticalAlignment},
      {"xmlAlignment", xmlAlignment},
      {"xmlBkgFill", xmlBkgFill},
      {"xmlBoundingBox", xmlBoundingBox},
      {"xmlColorScheme", xmlColorScheme},
      {"xmlFigType", xmlFigType},
      {"xmlScaleType", xmlScaleType},
      {"xmlYearLength", xmlYearLength},
      {"xmlDateOrder", xmlDateOrder},
      {"xmlDateForTime", xmlDateForTime},
      {"xmlShadowStyle", xmlShadowStyle},
      {"xmlFrameStyle", xmlFrameStyle},
      {"xmlTimeFormat", xmlTimeFormat},
      {"xmlDirection", xmlDirection},
      {"xmlLanguage", xmlLanguage},
      {"xmlVarKind", xmlVarKind},
      {"xmlMouseBoxState", xmlMouseBoxState},
      {"xmlMouseActMode", xmlMouseActMode},
      {"xmlZoomState", xmlZoomState},
      {"xmlCrossHMode", xmlCrossHMode},
      {"xmlTxtLblMode", xmlTxtLblMode},
      {"xmlTxtLblAttachMode", xmlTxtLblAttachMode},
      {"xmlFontStyle", xmlFontStyle},
      {"DistModeId", DistModeId},
  };
  for (const Table& t : tables) {
    std::cout << t.name << ":";
    for (size_t i = 0; i < t.entries.size(); ++i)
      std::cout << (i ? ", " : " ") << i << "=" << ToUtf8(t.entries[i]);
    std::cout << "\n";
  }
}

std::string Extended(long double v) {
  char buf[64];
  // %.21Lg prints up to 21 significant digits of the long double, and %g drops trailing zeros. The
  // 64-byte buffer holds the longest form, sign and exponent included.
  std::snprintf(buf, sizeof buf, "%.21Lg", v);
  return buf;
}

// n must lie in 0 .. 1000. Every caller here keeps to that: the N operand is ranged, and the loops
// use fixed values within it.
std::string LnFact(int n) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "uc_LnFactorial[%d] = %.15g", n, uc_LnFactorial[n]);
  return buf;
}

void PrintConstants() {
  struct Const {
    const char* name;
    long double value;
  };
  const Const consts[] = {
      {"uc_e", uc_e},
      {"uc_etom1", uc_etom1},
      {"uc_lg2", uc_lg2},
      {"uc_lg5", uc_lg5},
      {"uc_lge", uc_lge},
      {"uc_lgPi", uc_lgPi},
      {"uc_ln10", uc_ln10},
      {"uc_ln2", uc_ln2},
      {"uc_lnPi", uc_lnPi},
      {"uc_PiH", uc_PiH},
      {"uc_PiSqr", uc_PiSqr},
      {"uc_Pitom1", uc_Pitom1},
      {"uc_sqrt2", uc_sqrt2},
      {"uc_sqrt2pi", uc_sqrt2pi},
      {"uc_sqrt2pitom1", uc_sqrt2pitom1},
      {"uc_GoldenR", uc_GoldenR},
      {"uc_MinReal", uc_MinReal},
      {"uc_MaxReal", uc_MaxReal},
      {"uc_MinSingle", uc_MinSingle},
      {"uc_MaxSingle", uc_MaxSingle},
      {"uc_MinDouble", uc_MinDouble},
      {"uc_MaxDouble", uc_MaxDouble},
      {"uc_MinExtended", uc_MinExtended},
      {"uc_MaxExtended", uc_MaxExtended},
      {"uc_lnMinDouble", uc_lnMinDouble},
      {"uc_lnMaxDouble", uc_lnMaxDouble},
      {"uc_lnMaxExtended", uc_lnMaxExtended},
      {"uc_lnMinExtended", uc_lnMinExtended},
      {"uc_lnMaxInt64", uc_lnMaxInt64},
      {"uc_lnMinReal", uc_lnMinReal},
      {"uc_lnMaxReal", uc_lnMaxReal},
      {"uc_lnMinSingle", uc_lnMinSingle},
      {"uc_lnMaxSingle", uc_lnMaxSingle},
  };
  for (const Const& c : consts) {
    std::string name = c.name;
    // Pads the name to 18 columns. Every name in the list is shorter than that, so none is cut.
    name.resize(18, ' ');
    std::cout << name << Extended(c.value) << "\n";
  }
  // Printed apart as an integer rather than through Extended.
  std::cout << "uc_MaxInt64       " << uc_MaxInt64 << "\n";
  for (int n : {0, 1, 2, 10, 100, 1000}) std::cout << LnFact(n) << "\n";
}

// One nested command per table.
enum class Table {
  kMonths,
  kWeekdays,
  kNumWords,
  kLanguages,
  kEntities,
  kCsv,
  kXml,
  kConstants,
  kLnFactorial
};

// operand tells Define which positional option, if any, the subcommand gets; doc feeds its help
// text.
struct TableCommand {
  const char* name;
  Table table;
  enum Operand { kNone, kLanguage, kNumber } operand;
  Doc doc;
};

// Shared by every table command and by the parent command.
const std::string kExit = "0 on success, 2 on a usage error (an unknown language, N out of range).";

const std::vector<TableCommand>& TableCommands() {
  // A function-local static builds the list once. Define and Run therefore see the same vector,
  // and the index Run computes from Options::subs points at the matching entry.
  static const std::vector<TableCommand> cmds = {
      {"months",
       Table::kMonths,
       TableCommand::kLanguage,
       {"short and long month names 1 .. 12",
        "Prints one line per language and month: the language, the month number, the short and "
        "the long name.",
        kExit,
        {{"kvo tables months", "All languages."}, {"kvo tables months de", "German only."}}}},
      {"weekdays",
       Table::kWeekdays,
       TableCommand::kLanguage,
       {"short and long weekday names, 1 = Monday .. 7 = Sunday",
        "Prints one line per language and weekday: the language, the day number (1 = Monday), "
        "the short and the long name.",
        kExit,
        {{"kvo tables weekdays", "All languages."},
         {"kvo tables weekdays lgFrench", "French only."}}}},
      {"numwords",
       Table::kNumWords,
       TableCommand::kLanguage,
       {"number words 0 .. 12",
        "Prints one line per language and number 0 .. 12 with its word.",
        kExit,
        {{"kvo tables numwords", "All languages."}, {"kvo tables numwords es", "Spanish only."}}}},
      {"languages",
       Table::kLanguages,
       TableCommand::kLanguage,
       {"language names, one row per language they are written in",
        "Prints a header of the language enumeration names, then one row per language: the "
        "name of each language written in it, and its two- and three-letter codes.",
        kExit,
        {{"kvo tables languages", "Every row."}, {"kvo tables languages en", "The English row."}}}},
      {"entities",
       Table::kEntities,
       TableCommand::kNone,
       {"HTML Latin-1 entities for codes 160 .. 255",
        "Prints the code, U+ number, entity and character of codes 160 .. 255 (the no-break "
        "space and the soft hyphen are not shown, being invisible).",
        kExit,
        {{"kvo tables entities", "The whole table."},
         {"kvo tables entities | grep eacute", "The line of e with acute."}}}},
      {"csv",
       Table::kCsv,
       TableCommand::kNone,
       {"CSV delimiters and their names",
        "Prints each CSV delimiter: its number, enumeration name, character code and name.",
        kExit,
        {{"kvo tables csv", "The table."}, {"kvo tables csv | grep Tab", "The tab delimiter."}}}},
      {"xml",
       Table::kXml,
       TableCommand::kNone,
       {"the enumeration name tables",
        "Prints one line per enumeration name table: its name, then index=name for each entry.",
        kExit,
        {{"kvo tables xml", "Every table."},
         {"kvo tables xml | grep '^xmlLanguage:'", "The language names."}}}},
      {"constants",
       Table::kConstants,
       TableCommand::kNone,
       {"the universal constants (21 significant digits)",
        "Prints each universal constant with 21 significant digits, the largest 64-bit integer, "
        "and ln(n!) for a few n.",
        kExit,
        {{"kvo tables constants", "The whole list."},
         {"kvo tables constants | grep '^uc_e '", "Euler's number."}}}},
      {"lnfactorial",
       Table::kLnFactorial,
       TableCommand::kNumber,
       {"ln(n!) for n = N, or for n = 0 .. 1000",
        "Prints uc_LnFactorial[n] with 15 significant digits, for N alone or for every n from 0 "
        "to 1000.",
        kExit,
        {{"kvo tables lnfactorial 10", "ln(10!)."},
         {"kvo tables lnfactorial", "All 1001 values."}}}},
  };
  return cmds;
}

struct Options {
  // language is shared by every LANG operand. Only one subcommand runs (require_subcommand(1)), so
  // at most one of them fills it.
  std::vector<CLI::App*> subs;  // in the order of TableCommands()
  std::string language;
  long long n = 0;
  // Set only by the lnfactorial subcommand.
  CLI::Option* nOpt = nullptr;
};

int Run(const Options& o) {
  const std::vector<TableCommand>& cmds = TableCommands();
  size_t k = 0;
  while (k < o.subs.size() && !o.subs[k]->parsed()) ++k;
  // Guards the case where no subcommand was parsed, although require_subcommand(1) already demands
  // one.
  if (k == o.subs.size()) return UsageError(kName, "a table name is required");
  LangRange range;
  // An empty language leaves the range over every language.
  if (!o.language.empty()) {
    // The operand's check has already accepted it.
    range.first = range.last = *ParseLanguage(o.language);
  }
  switch (cmds[k].table) {
    case Table::kMonths: PrintMonths(range); break;
    case Table::kWeekdays: PrintWeekdays(range); break;
    case Table::kNumWords: PrintNumWords(range); break;
    case Table::kLanguages: PrintLanguages(range); break;
    case Table::kEntities: PrintEntities(); break;
    case Table::kCsv: PrintCsv(); break;
    case Table::kXml: PrintXml(); break;
    case Table::kConstants: PrintConstants(); break;
    case Table::kLnFactorial:
      // Tests the option's count rather than n, because n's default of 0 is itself a valid N.
      // Without N, all 1001 values from 0 to 1000 are printed.
      if (o.nOpt->count() > 0) {
        std::cout << LnFact(static_cast<int>(o.n)) << "\n";
      } else {
        for (int n = 0; n <= 1000; ++n) std::cout << LnFact(n) << "\n";
      }
      break;
  }
  return kExitOk;
}

Action Define(CLI::App& app) {
  auto o = std::make_shared<Options>();
  // Exactly one table subcommand must follow on the command line.
  app.require_subcommand(1);
  // One validator shared by every LANG operand; it accepts exactly what ParseLanguage resolves.
  const CLI::Validator language(
      [](std::string& s) -> std::string {
        return ParseLanguage(s) ? std::string() : "unknown language '" + s + "'";
      },
      "", "language");
  for (const TableCommand& c : TableCommands()) {
    CLI::App* sub = app.add_subcommand(c.name, c.doc.summary);
    Document(*sub, c.doc);
    if (c.operand == TableCommand::kLanguage) {
      // Every LANG operand writes into the same o->language field.
      sub->add_option("LANG", o->language,
                      "a language code (en, de, fr, es, ?\?), a name of the xmlLanguage table "
                      "(lgGerman) or 'unknown'; without it every language is shown")
          ->type_name("LANG")
          ->check(language);
    } else if (c.operand == TableCommand::kNumber) {
      // AddRanged lets the parser refuse an N outside 0 .. 1000, which keeps the uc_LnFactorial
      // index within the values LnFact prints.
      o->nOpt = AddRanged(*sub, "N", o->n, 0, 1000, "print ln(N!) alone", "N");
    }
    // The push order must match TableCommands(), since Run maps the parsed subcommand back to its
    // entry by position.
    o->subs.push_back(sub);
  }
  return [o] { return Run(*o); };
}

const Registration reg{
    Command{kName,
            {"print the base module's constant tables",
             "Prints one of the library's constant tables, chosen by the command that follows: "
             "months, weekdays, numwords, languages, entities, csv, xml, constants or lnfactorial. "
             "Words are printed as UTF-8 (the tables hold Latin-1 text). The tables that take LANG "
             "show one language, or every language without it.",
             kExit,
             {{"kvo tables months de", "The German month names."},
              {"kvo tables lnfactorial 100", "ln(100!)."}}},
            Define}};

// Shows the short names of all twelve months and the long names of the first three, for English
// and German only.
void Demo(std::ostream& os) {
  os << "Month names (MonthShort / MonthLong), English and German:\n";
  for (int lg : {lgEnglish, lgGerman}) {
    os << "  " << Name(xmlLanguage[lg], 10);
    for (int m = 1; m <= 12; ++m) os << " " << Word(MonthShort[lg][m]);
    os << "\n  " << std::string(10, ' ');
    for (int m = 1; m <= 3; ++m) os << " " << Word(MonthLong[lg][m]);
    os << " ...\n";
  }
  os << "LanguageID[lgGerman][lgFrench] = " << Word(LanguageID[lgGerman][lgFrench]) << "\n";
  // ResolveCSVDelimiter gives an index into the delimiter tables, and CSVDELIMITERIDS turns that
  // index into its name.
  os << "ResolveCSVDelimiter(';') = " << ToUtf8(CSVDELIMITERIDS[ResolveCSVDelimiter(u';')]) << "\n";
  os << "HTMLLat1Entities[233] = " << HTMLLat1Entities[233] << "\n";
  os << "uc_e           = " << Extended(uc_e) << "\n";
  os << "uc_ln10        = " << Extended(uc_ln10) << "\n";
  os << "uc_MaxDouble   = " << Extended(uc_MaxDouble) << "\n";
  os << "uc_MinExtended = " << Extended(uc_MinExtended) << "\n";
  os << LnFact(10) << "\n";
}

const Registration demo{DemoSection{"Base tables and universal constants", 10, Demo}};

}  // namespace
}  // namespace kvo::tool
