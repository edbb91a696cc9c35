// Colours as the `kvo color` and `kvo palette` commands read and show them.
//
// Colour text on the command line (options and operands alike):
// - "#RRGGBB": six hexadecimal digits in the usual red, green, blue order;
//   "#FF8000" is orange. Decided: only the six-digit form; "#RGB" and
//   "#RRGGBBAA" are not colours, because their meaning differs between
//   programs.
// - "$BBGGRR", "0xBBGGRR" or bare hexadecimal digits: the library's own
//   value order, blue in the high byte, 1 to 8 digits ("$00FF8000" and
//   "FF8000" are a light blue, "0x0000FF" is red). Eight digits may carry a
//   high byte (a system colour such as $FF00000F).
// - a colour name, ASCII letters compared without case ("aqua", "Aqua").
// A word that reads as hexadecimal digits is taken as a value, not a name.
//
// Swatches: a colour is shown as two blanks on its 24-bit background
// ("\x1b[48;2;R;G;Bm  \x1b[0m") when --color=always, or --color=auto (the
// default) and standard output is a terminal that shows 24-bit colour
// (StdoutHasTrueColor: $COLORTERM is "truecolor" or "24bit");
// --color=never, a pipe or a file gives plain text without escapes.
#pragma once

#include <optional>
#include <string>

#include "kvocolors/kvocolors.h"
#include "tools/kvo/io.h"

namespace CLI {
class App;
}

namespace kvo::tool {

// The colour a command-line word names, or nothing when it is neither
// hexadecimal colour text nor a colour name (see above).
std::optional<TColor> ParseColorText(const std::string& text);

// "#RRGGBB" of the colour's low three bytes.
std::string HashHex(TColor c);

// "0x" and the eight digits of the whole value, as the library writes it
// ("0x00FFFF00" for aqua).
std::string ValueHex(TColor c);

// The 24-bit background escape of the colour, two blanks wide, and the
// reset that ends it.
std::string Swatch(TColor c);

// When colour escapes are written (--color=WHEN).
struct ColorChoice {
  std::string when = "auto";  // always, never or auto
  // Whether this run writes escapes.
  bool On() const;
};

// Declares --color=WHEN on `app` (always, never or auto; anything else is a
// usage error).
void AddColorOption(CLI::App& app, ColorChoice& choice);

}  // namespace kvo::tool
