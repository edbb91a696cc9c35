/*
 * Reads colour words in three forms and writes colours as "#RRGGBB", as "0x" value text or as a
 * 24-bit background escape; ColorChoice decides whether escapes are written. ParseColorText tries
 * the forms in a fixed order: "#" and six digits, then hexadecimal with an optional "0x" or "$"
 * prefix, then a colour name.
 */
#include "tools/kvo/colortext.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>

#include "platform/ascii.h"
#include "tools/kvo/io.h"

namespace kvo::tool {
namespace {

bool AllHex(const std::string& s) {
  if (s.empty() || s.size() > 8) return false;
  for (const char c : s)
    if (AsciiHexDigitValue(static_cast<char16_t>(static_cast<unsigned char>(c))) < 0) return false;
  return true;
}

}  // namespace

std::optional<TColor> ParseColorText(const std::string& text) {
  if (!text.empty() && text[0] == '#') {
    const std::string digits = text.substr(1);
    if (digits.size() != 6 || !AllHex(digits)) return std::nullopt;
    // HexStrToColor reads "FF8000" as 0xFF8000, so red is the high byte here; RGBToColor then
    // rebuilds the value from its parts, red 255, green 128 and blue 0.
    const TColor rgb = HexStrToColor(FromUtf8(digits));  // 0xRRGGBB as read
    return RGBToColor(static_cast<int32_t>((rgb >> 16) & 255),
                      static_cast<int32_t>((rgb >> 8) & 255), static_cast<int32_t>(rgb & 255));
  }
  std::string digits = text;
  if (digits.rfind("0x", 0) == 0 || digits.rfind("0X", 0) == 0) {
    digits.erase(0, 2);
  } else if (!digits.empty() && digits[0] == '$') {
    digits.erase(0, 1);
  }
  // Hexadecimal is tried before names, so a name spelled only with hex digits is read as a value.
  // A bare "0x" leaves no digits, fails AllHex, and is then looked up as a name.
  if (AllHex(digits)) return HexStrToColor(FromUtf8(digits));
  const int32_t ix = FindKVOColorName(FromUtf8(text));
  if (ix < 0) return std::nullopt;
  return AllKVOColors[static_cast<size_t>(ix)];
}

std::string HashHex(TColor c) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s = "#";
  // Each component gives two digits, high nibble first: 200 gives "C8".
  for (const int32_t v : {GetRValue(c), GetGValue(c), GetBValue(c)}) {
    s += kDigits[v >> 4];
    s += kDigits[v & 15];
  }
  return s;
}

std::string ValueHex(TColor c) { return "0x" + ToUtf8(ColorToHexStr(c)); }

std::string Swatch(TColor c) {
  return "\x1b[48;2;" + std::to_string(GetRValue(c)) + ";" + std::to_string(GetGValue(c)) + ";" +
         std::to_string(GetBValue(c)) + "m  \x1b[0m";
}

bool ColorChoice::On() const {
  if (when == "always") return true;
  if (when == "never") return false;
  // Any other word, "auto" among them, falls through to the terminal check; the --color validator
  // admits no other words.
  return StdoutHasTrueColor();
}

void AddColorOption(CLI::App& app, ColorChoice& choice) {
  app.add_option("--color", choice.when,
                 "colour swatches: always, never, or auto (the default: only when standard "
                 "output is a terminal that shows 24-bit colour)")
      ->type_name("WHEN")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            if (text == "always" || text == "never" || text == "auto") return {};
            return "'" + text + "' is none of always, never and auto";
          },
          "", "when"));
}

}  // namespace kvo::tool
