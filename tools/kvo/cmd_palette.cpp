// kvo palette: builds, transforms, stores, loads and shows palette files,
// and lists the ready-made palettes.
#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kvocolors/kvocolors.h"
#include "platform/convert.h"
#include "tools/kvo/colortext.h"
#include "tools/kvo/command.h"
#include "tools/kvo/io.h"
#include "tools/kvo/palette_read.h"

namespace kvo::tool {
namespace {

// Prefixes every usage error and failure message of this command, followed by the subcommand's
// name where one applies.
const char kName[] = "palette";

// Compares each ready-made palette's name, converted to UTF-8, with the text exactly, so the match
// is case-sensitive. Returns the first match, or nullptr when no palette has that name. Both the
// --from validator and Build rely on it.
const TReadyMadePalette* FindPalette(const std::string& name) {
  for (const TReadyMadePalette& p : ReadyMadePalettes)
    if (ToUtf8(p.Name) == name) return &p;
  return nullptr;
}

// ---- output -----------------------------------------------------------

// The options shared by build, load and show: transforms, range, output.
struct Output {
  std::vector<std::string> log;  // the gammas of --log, in order
  // Holds the two texts of --range as given, such as "3" and "7" for --range 3,7. Finish turns
  // them into numbers with WholeNumber.
  std::vector<std::string> range;
  // Empty (no -o given) or "-" both mean standard output; Finish uses this to decide about
  // swatches.
  std::string out;
  bool names = false;
  ColorChoice colorChoice;
  // Set by AddTransforms and compared with the entries of parse_order in Transform. In the show
  // subcommand AddTransforms is not called, so they stay null and no parsed option matches them.
  CLI::Option *mirror = nullptr, *invert = nullptr, *reverse = nullptr, *logOpt = nullptr;
};

// The transform flags bind no variable: only their Option pointers are kept, so that Transform can
// replay them in the order the command line gave.
void AddTransforms(CLI::App& app, Output& o) {
  o.mirror = app.add_flag("--mirror")->description("reverse the order of the colours");
  o.invert = app.add_flag("--invert")->description("invert every colour");
  o.reverse = app.add_flag("--reverse-rgb")->description("exchange red and blue in every colour");
  // Each --log occurrence adds its gamma to o.log, so o.log holds the values in order of
  // appearance.
  o.logOpt = app.add_option("--log", o.log,
                            "stretch the low end logarithmically; GAMMA 0 changes nothing, 1 is "
                            "the strongest (0 to 1)")
                 ->type_name("GAMMA")
                 ->check(RangeCheck(0, 1, false));
}

// The names argument decides whether --names exists: build and load offer it, while show passes
// false because it always writes names.
void AddOutput(CLI::App& app, Output& o, bool names) {
  // With expected(2) and the comma delimiter, "3,7" yields two strings. The Throw policy refuses a
  // repeated --range. The check bounds each position only to 1 .. MaxColorArraySize; Finish checks
  // the order and the palette's real size.
  app.add_option("--range", o.range,
                 "only positions A to B, 1 <= A <= B <= the palette's size (for the file, its "
                 "header says A B)")
      ->type_name("A,B")
      ->expected(2)
      ->delimiter(',')
      ->multi_option_policy(CLI::MultiOptionPolicy::Throw)
      ->check(RangeCheck(1, MaxColorArraySize, true));
  app.add_option("-o,--out", o.out,
                 "write to FILE instead of standard output (- for standard output); the file is "
                 "replaced only when it is written whole")
      ->type_name("FILE");
  if (names)
    app.add_flag("--names", o.names,
                 "write a line 'POSITION 00BBGGRR #RRGGBB NAME' per colour instead of the "
                 "palette file");
  // Fills colorChoice, which Finish reads to decide whether each names line gets a colour swatch.
  AddColorOption(app, o.colorChoice);
}

// Applies the transforms in the order they were given.
void Transform(const CLI::App& app, const Output& o, TColorArray& pal) {
  // Counts the --log occurrences met so far. The k-th --log in the parse order takes the k-th
  // gamma, and the bound test keeps the index inside o.log.
  size_t logs = 0;
  for (const CLI::Option* opt : app.parse_order()) {
    if (opt == o.mirror) {
      pal.MirrorColors();
    } else if (opt == o.invert) {
      pal.InvertColors();
    } else if (opt == o.reverse) {
      pal.ReverseRGB();
    } else if (opt == o.logOpt && logs < o.log.size()) {
      // The range check on --log has already accepted the text, so only its scanned value is used
      // here.
      pal.LogTransform(ScanDecimal(std::string_view(o.log[logs++])).Value);
    }
  }
}

// Writes positions a .. b inclusive, counted from 1. Each line is built whole, with the optional
// swatch and a blank first, and then written in one call.
void WriteNames(std::ostream& os, const TColorArray& pal, int32_t a, int32_t b, bool swatch) {
  for (int32_t p = a; p <= b; ++p) {
    const TColor c = pal.GetColorElem(p);
    std::string line = swatch ? Swatch(c) + " " : std::string();
    line += std::to_string(p) + " " + ToUtf8(ColorToHexStr(c)) + " " + HashHex(c) + " " +
            ToUtf8(ObtainColorName(c)) + "\n";
    os << line;
  }
}

// The palette file text: the header and one line per colour, CR LF line
// ends, as TColorArray::StoreOnFile writes it.
void WriteFile(std::ostream& os, const TColorArray& pal, int32_t a, int32_t b) {
  // The header is the chosen range itself. For example, --range 3,5 writes "3 5" and then three
  // colour lines, for positions 3, 4 and 5.
  os << a << " " << b << "\r\n";
  for (int32_t p = a; p <= b; ++p) os << ToUtf8(ColorToHexStr(pal.GetColorElem(p))) << "\r\n";
}

// The transforms run on the whole palette before the range is cut. So --mirror with --range 1,4
// shows the first four colours of the mirrored palette, not the mirror of the first four.
int Finish(const CLI::App& app, const Output& o, TColorArray& pal, bool names) {
  Transform(app, o, pal);
  // Without --range, every position from 1 to the palette's size is written.
  int32_t a = 1, b = pal.Size();
  if (!o.range.empty()) {
    // The parser already refuses a list of another length; this keeps the
    // indexing below safe whatever it lets through.
    if (o.range.size() != 2)
      return UsageError(std::string(kName) + " " + app.get_name(),
                        "--range: needs two positions A,B, not " + std::to_string(o.range.size()));
    // The --range check has already accepted both texts as positions of at least 1; the fallback
    // of 0 only covers a text WholeNumber cannot read.
    const int64_t ra = WholeNumber(o.range[0]).value_or(0),
                  rb = WholeNumber(o.range[1]).value_or(0);
    const std::string command = std::string(kName) + " " + app.get_name();
    // The lower bound needs no test here because the option's check keeps A at 1 or more. For
    // example, --range 5,3 fails at this line.
    if (ra > rb) return UsageError(command, "--range: A is after B");
    // For example, an 8-colour palette with --range 5,10 fails with "10 is beyond the palette's
    // last position (8)".
    if (rb > pal.Size())
      return UsageError(command, "--range: " + std::to_string(rb) +
                                     " is beyond the palette's last position (" +
                                     std::to_string(pal.Size()) + ")");
    // Both values lie within 1 .. pal.Size() at this point, so they fit int32_t.
    a = static_cast<int32_t>(ra);
    b = static_cast<int32_t>(rb);
  }
  // Escapes only go to a terminal, unless asked for.
  const bool toStdout = o.out.empty() || o.out == "-";
  // A --color of "always" forces swatches even into a file. Otherwise swatches appear only on
  // standard output, and only when the colour choice is on.
  const bool swatch = o.colorChoice.when == "always" || (toStdout && o.colorChoice.On());
  WithOutput(o.out, [&](std::ostream& os) {
    if (names) {
      WriteNames(os, pal, a, b, swatch);
    } else {
      WriteFile(os, pal, a, b);
    }
  });
  return kExitOk;
}

// Prints each kept fault message, then one summary line for the rest when more were found. Always
// returns kExitFailure, so Load can return its result directly.
int ReportFaults(const PaletteFaults& f) {
  for (const std::string& s : f.shown) Fail(kName, s);
  if (f.more > 0) Fail(kName, "and " + std::to_string(f.more) + " more faulty lines");
  return kExitFailure;
}

// ---- subcommands ------------------------------------------------------

struct ListOptions {
  bool json = false;
  ColorChoice colorChoice;
};

// The JSON form is built in one string and written with a single output call.
int List(const ListOptions& o) {
  if (o.json) {
    std::string s = "[";
    for (const TReadyMadePalette& p : ReadyMadePalettes) {
      // The string starts as "[", so a size above 1 means an object is already in it and needs a
      // comma before the next.
      if (s.size() > 1) s += ",";
      s += "{\"name\":" + JsonString(ToUtf8(p.Name)) + ",\"colors\":[";
      bool firstColor = true;
      for (const TColor c : p.Colors) {
        s += firstColor ? "" : ",";
        firstColor = false;
        s += "{\"hex\":\"" + HashHex(c) + "\",\"value\":\"" + ValueHex(c) + "\"}";
      }
      s += "]}";
    }
    std::cout << s << "]\n";
    return kExitOk;
  }
  // The list always goes to standard output, so only the colour choice decides about swatches.
  const bool swatch = o.colorChoice.On();
  for (const TReadyMadePalette& p : ReadyMadePalettes) {
    // Each line reads "NAME (COUNT):" followed by the palette's colours as #RRGGBB, each after its
    // swatch when swatches are on.
    std::string line = ToUtf8(p.Name) + " (" + std::to_string(p.Colors.size()) + "):";
    for (const TColor c : p.Colors) line += " " + (swatch ? Swatch(c) : std::string()) + HashHex(c);
    std::cout << line << "\n";
  }
  return kExitOk;
}

struct BuildOptions {
  // A levels value of 0 means no banding. --size and --levels are limited by AddRanged to 1 ..
  // MaxColorArraySize and 0 .. MaxColorArraySize.
  long long size = 1000, levels = 0;
  std::string from;
  std::vector<std::string> colors;
  Output out;
};

// The colour list starts as Rainbow. --from or --colors replaces it, and the parser forbids giving
// both.
int Build(const CLI::App& app, const BuildOptions& o) {
  std::vector<TColor> colors(ColorArray_Rainbow.begin(), ColorArray_Rainbow.end());
  if (!o.from.empty()) {
    const TReadyMadePalette* p = FindPalette(o.from);
    // p is not null here, because the --from validator accepted only names that FindPalette finds.
    colors.assign(p->Colors.begin(), p->Colors.end());
  } else if (!o.colors.empty()) {
    colors.clear();
    // Every element has passed the --colors validator, so ParseColorText yields a colour for each
    // one.
    for (const std::string& text : o.colors) colors.push_back(*ParseColorText(text));
  }
  TColorArray pal;
  // The size is set before the fill, since the fill spreads the colour list over the palette's
  // positions.
  pal.SetSize(static_cast<int32_t>(o.size));
  pal.FillByInterpolation(static_cast<int32_t>(o.levels), colors);
  return Finish(app, o.out, pal, o.out.names);
}

struct LoadOptions {
  std::string file = "-";
  // A value of 0 means --keep-size was not given, since the option accepts only 1 and above. The
  // palette then takes its size from the file.
  long long keep = 0;
  Output out;
};

// Serves both load and show. The names argument chooses between the names listing and the palette
// file.
int Load(const CLI::App& app, const LoadOptions& o, bool names) {
  Input in(o.file);
  TColorArray pal;
  PaletteFaults faults;
  // When ReadPalette reports faults, nothing is written and the exit status is the failure one.
  if (!ReadPalette(in, o.keep, pal, faults)) return ReportFaults(faults);
  return Finish(app, o.out, pal, names);
}

// The file format text is shared by the help texts of build, load and show.
const char kFileFormat[] =
    "A palette file is a header line 'FIRST LAST' (decimal, 1 <= FIRST <= LAST) and one line "
    "per position FIRST .. LAST with the colour's value as 8 hexadecimal digits in the "
    "library's order 00BBGGRR (00FF0000 is blue); lines end with CR LF. This is the form "
    "the library's TColorArray stores and loads.";

// The reading rules are shared by the help texts of load and show, the two subcommands that read
// palette files.
const char kLoadRules[] =
    "Reading is strict where the library's own reader would guess: a header that is not two "
    "such numbers, a colour line that is empty or not 1 to 8 hexadecimal digits (blanks and "
    "a leading $ are allowed), a file that ends before the last colour, and text after it "
    "(blank lines aside) are errors. Each faulty line is named, \"kvo palette: FILE: line N: "
    "reason\" (the first ten of them), nothing is written and the exit status is 1. Positions "
    "before FIRST keep the colours of a new palette (Rainbow over 1000 positions).";

Action DefinePalette(CLI::App& app) {
  // Exactly one subcommand must be given; the returned action relies on this.
  app.require_subcommand(1);

  // Each options object is a shared_ptr captured by the returned action, so the values the parser
  // writes outlive DefinePalette.
  auto list = std::make_shared<ListOptions>();
  // The description is left empty because Document supplies the full help text.
  CLI::App* listApp = app.add_subcommand("list", "");
  Document(*listApp,
           {"list the ready-made palettes",
            "Prints the ready-made palettes (Geo1, Geo2, Geo3, Rainbow, Circle, MorgenStemning, "
            "Contrast) with their colours as #RRGGBB, one palette per line, each colour after its "
            "swatch when --color allows it.\n\n"
            "With --json: one array on one line, an object per palette, {\"name\": NAME, "
            "\"colors\": [{\"hex\": \"#RRGGBB\", \"value\": \"0x00BBGGRR\"}, ...]}.",
            "0 on success, 2 on a usage error.",
            {{"kvo palette list", "Shows the seven palettes."},
             {"kvo palette list --json", "The same as JSON."}}});
  listApp->add_flag("--json", list->json, "write JSON instead of text");
  AddColorOption(*listApp, list->colorChoice);

  auto build = std::make_shared<BuildOptions>();
  CLI::App* buildApp = app.add_subcommand("build", "");
  Document(
      *buildApp,
      {"build a palette from a ready-made palette or a list of colours",
       std::string(
           "Makes a palette of N colours (--size, 1000 by default) from a list of colours: a "
           "ready-made palette (--from, Rainbow by default) or your own (--colors). Then the "
           "transforms run in the order given, and the palette file (or with --names a line "
           "per colour) is written.\n\n"
           "How the colours are placed: position i of N shows the list at fraction i / N of its "
           "length, mixing the two colours around that point. So the last position is exactly "
           "the last colour, while the first colour itself sits just before position 1: "
           "position 1 is already 1 / N of the way towards the second colour. A single colour "
           "fills every position.\n\n"
           "--levels L quantises the palette into L + 1 bands: position i takes the colour at "
           "the nearest of the fractions 0, 1/L, 2/L, ..., 1. The first band (exactly the "
           "first colour) and the last band (exactly the last) are about half as wide as the bands "
           "between; 0, the default, means no bands.\n\n"
           "Colours in --colors are separated by commas: #RRGGBB, $BBGGRR (0xBBGGRR, bare "
           "hexadecimal digits) or names.\n\n") +
           kFileFormat,
       "0 on success, 1 when the output cannot be written, 2 on a usage error (a number out "
       "of its range, an unknown palette or colour).",
       {{"kvo palette build --size 8 --from Circle --names",
         "Eight colours around the colour circle, with their names."},
        {"kvo palette build --colors '#000000,#FF0000,#FFFF00' --levels 4 -o heat.pal",
         "A banded black-red-yellow palette saved to heat.pal."}}});
  AddRanged(*buildApp, "--size", build->size, 1, MaxColorArraySize,
            "the number of colours (1000 by default)", "N");
  AddRanged(*buildApp, "--levels", build->levels, 0, MaxColorArraySize,
            "quantise into L + 1 bands; 0 for none (the default)", "L");
  // The validator accepts only names FindPalette finds, and otherwise points the user to kvo
  // palette list.
  CLI::Option* from =
      buildApp
          ->add_option("--from", build->from,
                       "interpolate this ready-made palette: Geo1, Geo2, Geo3, Rainbow, Circle, "
                       "MorgenStemning or Contrast")
          ->type_name("NAME")
          ->check(CLI::Validator(
              [](std::string& text) -> std::string {
                if (FindPalette(text) != nullptr) return {};
                return "no ready-made palette is named '" + text + "' (see kvo palette list)";
              },
              "", "palette"));
  // The validator runs on each comma-separated element, so one bad colour fails the whole option.
  buildApp
      ->add_option("--colors", build->colors,
                   "interpolate these colours, separated by commas (at least one)")
      ->type_name("C,C,...")
      ->delimiter(',')
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            if (ParseColorText(text)) return {};
            return "'" + text + "' is not a colour (#RRGGBB, $BBGGRR or a name)";
          },
          "", "colour"))
      ->excludes(from);
  AddTransforms(*buildApp, build->out);
  AddOutput(*buildApp, build->out, true);

  auto load = std::make_shared<LoadOptions>();
  CLI::App* loadApp = app.add_subcommand("load", "");
  Document(*loadApp,
           {"read a palette file, transform it and write it",
            std::string("Reads the palette file FILE (- for standard input) and resizes the "
                        "palette to its last position; with --keep-size N the palette keeps N "
                        "colours and a file that reaches beyond them fails. Then the transforms "
                        "run in the order given, and the palette file (or with --names a line "
                        "per colour) is written.\n\n") +
                kFileFormat + "\n\n" + kLoadRules,
            "0 on success, 1 when FILE cannot be read or is not a palette file (each faulty "
            "line is named) or the output cannot be written, 2 on a usage error.",
            {{"kvo palette load heat.pal --mirror -o heat-reversed.pal",
              "Stores the palette in reverse order."},
             {"kvo palette load heat.pal --names --range 1,10", "Names its first ten colours."}}});
  // load requires FILE; show's FILE is optional and defaults to "-".
  loadApp->add_option("FILE", load->file, "the palette file; - for standard input")
      ->type_name("FILE")
      ->required();
  AddRanged(*loadApp, "--keep-size", load->keep, 1, MaxColorArraySize,
            "keep a palette of N colours instead of resizing it to the file", "N");
  AddTransforms(*loadApp, load->out);
  AddOutput(*loadApp, load->out, true);

  // show reuses LoadOptions without --keep-size or the transforms, so keep stays 0 and Transform
  // applies nothing.
  auto show = std::make_shared<LoadOptions>();
  CLI::App* showApp = app.add_subcommand("show", "");
  Document(*showApp,
           {"show the colours of a palette file",
            std::string("Reads the palette file FILE (- or none for standard input) and shows "
                        "a line per position, 'POSITION 00BBGGRR #RRGGBB NAME', each after a "
                        "swatch of its colour when --color allows it (the same as 'kvo palette "
                        "load FILE --names').\n\n") +
                kFileFormat + "\n\n" + kLoadRules,
            "0 on success, 1 when FILE cannot be read or is not a palette file (each faulty "
            "line is named), 2 on a usage error.",
            {{"kvo palette show heat.pal", "Shows the palette with a swatch per colour."},
             {"kvo palette build --size 16 | kvo palette show --range 1,4",
              "Shows the first four colours of a new palette."}}});
  showApp->add_option("FILE", show->file, "the palette file; - or none for standard input")
      ->type_name("FILE");
  AddOutput(*showApp, show->out, false);

  // The action tests the subcommands in turn. show is the fallback, since require_subcommand(1)
  // ensures one of the four was parsed.
  return [listApp, buildApp, loadApp, showApp, list, build, load, show]() -> int {
    if (listApp->parsed()) return List(*list);
    if (buildApp->parsed()) return Build(*buildApp, *build);
    if (loadApp->parsed()) return Load(*loadApp, *load, load->out.names);
    // show always writes the names listing.
    return Load(*showApp, *show, true);
  };
}

const Registration kPaletteCommand{Command{
    kName,
    {"build, transform, store, load and show colour palettes",
     "Works with palettes of colours: lists the ready-made ones, builds a palette from them "
     "or from your own colours, reads, transforms and writes palette files, and shows them "
     "with colour swatches in the terminal.",
     "0 on success, 1 when a file cannot be read or written or is not a palette file, 2 on a "
     "usage error.",
     {{"kvo palette list", "Shows the ready-made palettes."},
      {"kvo palette build --from Geo1 --size 256 -o geo.pal", "Saves a 256-colour palette."}}},
    DefinePalette}};

}  // namespace
}  // namespace kvo::tool
