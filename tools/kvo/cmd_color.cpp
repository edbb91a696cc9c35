// kvo color: converts a colour between the colour models and names it; the
// demo section of the colour module.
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

namespace kvo::tool {
namespace {

// Used as the command's name in its registration and as the prefix of every error that UsageError
// and Fail print here.
const char kName[] = "color";

// The models to show besides value, name and RGB.
struct Models {
  // Each true field adds one line to the text output or one member to the JSON output. Run sets
  // all six when --all is given.
  bool hsl = false, hsv = false, hsi = false, cmy = false, cmyk = false, gray = false;
};

// Text form of a model component: six significant digits, as a person
// reads it.
std::string Num(double v) { return NumberText(v, 6); }

// Writes the swatch line first when asked, then the four lines every colour gets, then one line
// per requested model in a fixed order: hsl, hsv, hsi, cmy, cmyk, gray.
void PrintColor(std::ostream& os, TColor c, const Models& m, bool swatch) {
  if (swatch) os << "swatch " << Swatch(c) << "\n";
  os << "value  " << ValueHex(c) << "\n";
  os << "hex    " << HashHex(c) << "\n";
  os << "name   " << ToUtf8(ObtainColorName(c)) << "\n";
  os << "rgb    " << GetRValue(c) << " " << GetGValue(c) << " " << GetBValue(c) << "\n";
  // One set of three outputs is shared by every conversion. Each model block overwrites a, b and d
  // before printing them, so no block depends on another's values.
  double a, b, d;
  if (m.hsl) {
    ColorToHSL(c, a, b, d);
    os << "hsl    H " << Num(a) << "  S " << Num(b) << "  L " << Num(d) << "\n";
  }
  if (m.hsv) {
    // A negative hue from ColorToHSV is read as a gray with no hue; the note is added only then.
    ColorToHSV(c, a, b, d);
    os << "hsv    H " << Num(a) << "  S " << Num(b) << "  V " << Num(d)
       << (a < 0 ? "  (gray: no hue)" : "") << "\n";
  }
  if (m.hsi) {
    // Same gray test as for HSV: a negative hue means no hue.
    ColorToHSI(c, a, b, d);
    os << "hsi    H " << Num(a) << "  S " << Num(b) << "  I " << Num(d)
       << (a < 0 ? "  (gray: no hue)" : "") << "\n";
  }
  // CMY is computed once when either model is asked for, because CMYK is derived from the same a,
  // b and d.
  if (m.cmy || m.cmyk) {
    RGBtoCMY(static_cast<uint8_t>(GetRValue(c)), static_cast<uint8_t>(GetGValue(c)),
             static_cast<uint8_t>(GetBValue(c)), a, b, d);
    // The cmy line must be written before CMYtoCMYK runs. After that call, whatever is left in a,
    // b and d is printed as CMYK's C, M and Y.
    if (m.cmy) os << "cmy    C " << Num(a) << "  M " << Num(b) << "  Y " << Num(d) << "\n";
    if (m.cmyk) {
      double k;
      CMYtoCMYK(a, b, d, k);
      os << "cmyk   C " << Num(a) << "  M " << Num(b) << "  Y " << Num(d) << "  K " << Num(k)
         << "\n";
    }
  }
  // Prints the gray level as a plain number, then the gray colour in the value form.
  if (m.gray) os << "gray   " << ColorToGray(c) << "  (" << ValueHex(ColorToGrayColor(c)) << ")\n";
}

// A JSON member "key":{"a":x,"b":y,...} of a model; a hue of -1 (a gray
// in HSV and HSI has none) is null.
std::string JsonModel(const char* key, const char* names, std::initializer_list<double> values,
                      bool hueMayBeMissing) {
  // The member starts with a comma because it is always appended after value, hex, name and rgb.
  // Each key is one character of names taken by position, so names needs at least as many
  // characters as there are values.
  std::string s = ",\"" + std::string(key) + "\":{";
  size_t i = 0;
  for (const double v : values) {
    if (i > 0) s += ",";
    s += "\"" + std::string(1, names[i]) + "\":";
    // Only the first value, the hue, can become null, and only when hueMayBeMissing is set. For
    // example, a hue of -1 in "hsv" gives "h":null while s and v stay numbers.
    s += (i == 0 && hueMayBeMissing && v < 0) ? "null" : NumberText(v);
    ++i;
  }
  return s + "}";
}

void PrintJson(std::ostream& os, TColor c, const Models& m) {
  // Looks up the text ObtainColorName returned. A name is written only when that index's colour
  // equals c; when the text is digits or matches no name, null is written.
  const int32_t ix = FindKVOColorName(ObtainColorName(c));
  std::string s = "{\"value\":\"" + ValueHex(c) + "\",\"hex\":\"" + HashHex(c) + "\",\"name\":";
  // ObtainColorName gives the digits when the colour has no name.
  s += ix >= 0 && AllKVOColors[static_cast<size_t>(ix)] == c
           ? JsonString(ToUtf8(ObtainColorName(c)))
           : std::string("null");
  // The rgb member is always present, whatever models are asked for.
  s += ",\"rgb\":{\"r\":" + std::to_string(GetRValue(c)) +
       ",\"g\":" + std::to_string(GetGValue(c)) + ",\"b\":" + std::to_string(GetBValue(c)) + "}";
  double a, b, d;
  if (m.hsl) {
    ColorToHSL(c, a, b, d);
    s += JsonModel("hsl", "hsl", {a, b, d}, false);
  }
  if (m.hsv) {
    ColorToHSV(c, a, b, d);
    s += JsonModel("hsv", "hsv", {a, b, d}, true);
  }
  if (m.hsi) {
    ColorToHSI(c, a, b, d);
    s += JsonModel("hsi", "hsi", {a, b, d}, true);
  }
  if (m.cmy || m.cmyk) {
    RGBtoCMY(static_cast<uint8_t>(GetRValue(c)), static_cast<uint8_t>(GetGValue(c)),
             static_cast<uint8_t>(GetBValue(c)), a, b, d);
    if (m.cmy) s += JsonModel("cmy", "cmy", {a, b, d}, false);
    if (m.cmyk) {
      double k;
      CMYtoCMYK(a, b, d, k);
      s += JsonModel("cmyk", "cmyk", {a, b, d, k}, false);
    }
  }
  if (m.gray)
    s += ",\"gray\":{\"level\":" + std::to_string(ColorToGray(c)) + ",\"value\":\"" +
         ValueHex(ColorToGrayColor(c)) + "\"}";
  // The object is closed here and ends with one newline, so the JSON output is always a single
  // line.
  os << s << "}\n";
}

// Declares an option that takes three numbers, as three words or as one
// word with commas ("--rgb 255 128 0", "--rgb=255,128,0").
CLI::Option* AddTriple(CLI::App& app, const std::string& names, std::vector<std::string>& values,
                       const std::string& help, const std::string& valueName,
                       const double (&ranges)[3][2], bool whole) {
  // The option takes exactly three values, each occurrence split at commas. Giving the option
  // twice throws instead of keeping one. Each index gets its own RangeCheck through
  // application_index, so the hue and the fractions are checked against different bounds.
  CLI::Option* o = app.add_option(names, values, help)
                       ->expected(3)
                       ->delimiter(',')
                       ->type_name(valueName)
                       ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
  for (int i = 0; i < 3; ++i)
    o->check(RangeCheck(ranges[i][0], ranges[i][1], whole).application_index(i));
  return o;
}

// Reads the number out of an already range-checked option word.
double Value(const std::string& text) { return ScanDecimal(std::string_view(text)).Value; }

// Run tests sources[0] for COLOR and sources[1] for --name, so Define must push those two first
// and in that order.
struct Options {
  std::string color;
  std::string name;
  std::vector<std::string> rgb, fromHsl, fromHsv, fromHsi;
  // Read only when --wavelength was the source given; Run's final else branch is reached only
  // then.
  long long wavelength = 0;
  // The default matches the 0.8 stated in the --gamma help.
  double gamma = 0.8;
  Models models;
  bool all = false, json = false;
  ColorChoice colorChoice;
  // The options that give a colour, to see which ones were used.
  std::vector<CLI::Option*> sources;
};

// Requires exactly one colour source, builds the TColor from it, then prints it as text or JSON.
int Run(Options& o) {
  int given = 0;
  // Counts sources, not occurrences: AddTriple's Throw policy already refuses the same option
  // twice.
  for (const CLI::Option* s : o.sources) given += s->count() > 0 ? 1 : 0;
  if (given == 0) return UsageError(kName, "no colour given");
  if (given > 1) return UsageError(kName, "more than one colour given");
  // The parser already refuses a list of another length; this keeps the
  // indexing below safe whatever it lets through.
  for (const CLI::Option* s : o.sources)
    if (s->count() > 0 && s->get_expected_min() == 3 && s->results().size() != 3)
      return UsageError(kName, "--" + s->get_lnames().front() + ": needs three numbers, not " +
                                   std::to_string(s->results().size()));
  // Exactly one of the branches below sets c, because exactly one source was given.
  TColor c = 0;
  if (o.sources[0]->count() > 0) {
    const std::optional<TColor> parsed = ParseColorText(o.color);
    if (!parsed)
      return Fail(kName, "'" + o.color +
                             "' is neither a colour name nor a colour in hexadecimal "
                             "(#RRGGBB or $BBGGRR)");
    c = *parsed;
  } else if (o.sources[1]->count() > 0) {
    const int32_t ix = FindKVOColorName(FromUtf8(o.name));
    if (ix < 0) return Fail(kName, "no colour is named '" + o.name + "'");
    c = AllKVOColors[static_cast<size_t>(ix)];
  } else if (!o.rgb.empty()) {
    // The static_cast truncates toward zero. The --rgb range check asks for whole numbers from 0
    // to 255, so the values fit.
    c = RGBToColor(static_cast<int32_t>(Value(o.rgb[0])), static_cast<int32_t>(Value(o.rgb[1])),
                   static_cast<int32_t>(Value(o.rgb[2])));
  } else if (!o.fromHsl.empty()) {
    c = HSLtoColor(Value(o.fromHsl[0]), Value(o.fromHsl[1]), Value(o.fromHsl[2]));
  } else if (!o.fromHsv.empty()) {
    c = HSVtoColor(Value(o.fromHsv[0]), Value(o.fromHsv[1]), Value(o.fromHsv[2]));
  } else if (!o.fromHsi.empty()) {
    c = HSItoColor(Value(o.fromHsi[0]), Value(o.fromHsi[1]), Value(o.fromHsi[2]));
  } else {
    // The only source left here is --wavelength; its value fits int32_t because its range is 380
    // to 780.
    c = WavelengthToColor(static_cast<int32_t>(o.wavelength), o.gamma);
  }
  Models m = o.models;
  // --all replaces the individual model flags; it does not add to them.
  if (o.all) m = Models{true, true, true, true, true, true};
  if (o.json) {
    PrintJson(std::cout, c, m);
  } else {
    // The swatch is shown only when the --color choice allows escapes; PrintJson takes no such
    // argument.
    PrintColor(std::cout, c, m, o.colorChoice.On());
  }
  return kExitOk;
}

Action Define(CLI::App& app) {
  auto o = std::make_shared<Options>();
  // Each row is {min, max} for one component; R, G and B each run from 0 to 255.
  static const double kRgb[3][2] = {{0, 255}, {0, 255}, {0, 255}};
  // Hue runs from 0 to 360 degrees; the other two components are fractions from 0 to 1.
  static const double kHue[3][2] = {{0, 360}, {0, 1}, {0, 1}};
  // The positional COLOR is sources[0], the index Run tests first.
  o->sources.push_back(app.add_option("COLOR", o->color,
                                      "the colour: #RRGGBB, $BBGGRR (also 0xBBGGRR or bare "
                                      "hexadecimal digits) or a colour name")
                           ->type_name("COLOR"));
  o->sources.push_back(
      app.add_option("--name", o->name, "the colour of this name (case is ignored)")
          ->type_name("NAME"));
  o->sources.push_back(AddTriple(app, "--rgb", o->rgb,
                                 "the colour of these red, green and blue channels, each 0 to 255",
                                 "R,G,B", kRgb, true));
  o->sources.push_back(AddTriple(app, "--from-hsl", o->fromHsl,
                                 "the colour of hue H (0 to 360 degrees), saturation S and "
                                 "lightness L (0 to 1)",
                                 "H,S,L", kHue, false));
  o->sources.push_back(AddTriple(app, "--from-hsv", o->fromHsv,
                                 "the colour of hue H (0 to 360 degrees), saturation S and value V "
                                 "(0 to 1)",
                                 "H,S,V", kHue, false));
  o->sources.push_back(AddTriple(app, "--from-hsi", o->fromHsi,
                                 "the colour of hue H (0 to 360 degrees), saturation S and "
                                 "intensity I (0 to 1)",
                                 "H,S,I", kHue, false));
  // --wavelength is a colour source like the others, so it is pushed onto sources as well.
  CLI::Option* wl = AddRanged(app, "--wavelength", o->wavelength, 380, 780,
                              "the colour of light of this wavelength in nanometres", "NM");
  o->sources.push_back(wl);
  // needs(wl) makes the parser refuse --gamma without --wavelength.
  AddRanged(app, "--gamma", o->gamma, 0, 10, "the gamma of --wavelength (0.8 by default)", "G")
      ->needs(wl);
  app.add_flag("--hsl", o->models.hsl, "show hue, saturation and lightness");
  app.add_flag("--hsv", o->models.hsv, "show hue, saturation and value");
  app.add_flag("--hsi", o->models.hsi, "show hue, saturation and intensity");
  app.add_flag("--cmy", o->models.cmy, "show cyan, magenta and yellow");
  app.add_flag("--cmyk", o->models.cmyk, "show cyan, magenta, yellow and black");
  app.add_flag("--gray", o->models.gray, "show the gray level and the gray colour");
  app.add_flag("--all", o->all, "show every model");
  app.add_flag("--json", o->json, "write one JSON object instead of text");
  AddColorOption(app, o->colorChoice);
  // The action captures the shared_ptr, so the Options the parser writes into outlive Define until
  // Run is called.
  return [o] { return Run(*o); };
}

// A namespace-scope Registration object that puts the command into the registry with its help,
// exit codes and two examples.
const Registration kColorCommand{Command{
    kName,
    {"convert a colour between models and name it",
     "Shows a colour's value, its #RRGGBB form, its name (or its eight hexadecimal digits when "
     "it has none) and its red, green and blue channels, then the models asked for. Exactly "
     "one colour is given: COLOR, --name, --rgb, --from-hsl, --from-hsv, --from-hsi or "
     "--wavelength.\n\n"
     "Colours are written as #RRGGBB (the usual red, green, blue order: #FF8000 is orange) or "
     "in the library's own order with blue in the high byte: $BBGGRR, $00BBGGRR, 0x00BBGGRR or "
     "bare hexadecimal digits (1 to 8; $0080FF is the same orange). Colour names are compared "
     "without case; a word of hexadecimal digits is a value, never a name. The value line "
     "shows the library's form (0x00BBGGRR).\n\n"
     "Hues are in degrees, 0 to 360; the other components are fractions 0 to 1. HSV and HSI "
     "have no hue for a gray: the text says so, and the JSON hue is null. Model components "
     "are shown with six significant digits; the JSON has them exact (the shortest form that "
     "reads back as the same number).\n\n"
     "With --json the result is one object on one line: {\"value\":\"0x00BBGGRR\", "
     "\"hex\":\"#RRGGBB\", \"name\": the name or null, \"rgb\":{\"r\",\"g\",\"b\"}}, and for "
     "each model asked for a member \"hsl\":{\"h\",\"s\",\"l\"}, \"hsv\":{\"h\",\"s\",\"v\"}, "
     "\"hsi\":{\"h\",\"s\",\"i\"}, \"cmy\":{\"c\",\"m\",\"y\"}, "
     "\"cmyk\":{\"c\",\"m\",\"y\",\"k\"}, "
     "\"gray\":{\"level\", \"value\"}. Numbers are written without locale.\n\n"
     "A swatch line (the colour as a 24-bit terminal background) comes first when --color "
     "allows it; JSON never has escapes.",
     "0 on success, 1 when COLOR or --name names no colour, 2 on a usage error (no colour or "
     "more than one, a number out of its range).",
     {{"kvo color '#00FFFF' --hsl", "Shows Aqua, value 0x00FFFF00, with H 180, S 1, L 0.5."},
      {"kvo color --wavelength 530 --json", "The colour of green light as JSON."}}},
    Define}};

void Demo(std::ostream& os) {
  os << "kvo color Aqua --hsl --hsv:\n";
  Models m;
  m.hsl = m.hsv = true;
  // Uses the command's own text printer without a swatch, so the demo output matches plain kvo
  // color output.
  PrintColor(os, AllKVOColors[14], m, false);
  // Prints hue 330 and hue -30 side by side, so the output shows how HSLtoColor treats a negative
  // hue.
  os << "\nHSL hue 330 = hue -30: 0x" << ToUtf8(ColorToHexStr(HSLtoColor(330, 1, 0.5))) << " = 0x"
     << ToUtf8(ColorToHexStr(HSLtoColor(-30, 1, 0.5))) << "\n";
  // Averages black and white; the label says the middle value is truncated, not rounded.
  os << "Mean of black and white (truncated): 0x" << ToUtf8(ColorToHexStr(MeanColor(0, 0xFFFFFF)))
     << "\n";
  os << "Wavelengths 450, 530, 600, 650 nm: ";
  // Each wavelength is converted with gamma 1, not the command's 0.8 default, and then named.
  for (int nm : {450, 530, 600, 650})
    os << ToUtf8(ObtainColorName(WavelengthToColor(nm, 1))) << " ";
  os << "\nName of 0x00FFFF00: " << ToUtf8(ObtainColorName(0x00FFFF00))
     << " (also Cyan and Cyan1; the first name wins)\n";
  // Builds an eight-entry palette interpolated from the Circle colours, then names each entry.
  TColorArray pal;
  pal.SetSize(8);
  pal.FillByInterpolation(0, ColorArray_Circle);
  os << "An 8-colour palette from the Circle colours:";
  // Elements are read from 1 to Size() inclusive, as GetColorElem is used here.
  for (int32_t i = 1; i <= pal.Size(); ++i)
    os << " " << ToUtf8(ObtainColorName(pal.GetColorElem(i)));
  os << "\n";
}

// Adds the Demo output to the demo listing under the heading "Colours"; 60 is passed through
// unchanged.
const Registration kColorDemo{DemoSection{"Colours", 60, Demo}};

}  // namespace
}  // namespace kvo::tool
