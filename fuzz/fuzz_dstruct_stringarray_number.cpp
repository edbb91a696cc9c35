// Fuzz target for TStringArray::GetAsNumber and GetAsInteger: the input
// bytes (at most 255) become the text of one cell, and both readings are
// checked against a reference: blanks (code 32) trimmed at both ends, commas
// made points, then an optional sign, digits with an optional point and
// fraction (at least one digit), an optional exponent; the value must be
// the correctly rounded double strtod gives for that text. A failure must be
// EKVODStructError with the message the header states, raised by both
// readings alike; the integer must lie in -2147483647 .. 2147483647 and be
// the clamped value rounded half to even.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dstruct/stringarray.h"
#include "fuzz/support.h"
#include "kvobase/errors.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The trimmed text with commas as points when it is a decimal number of the
// accepted form, else false.
bool ReferenceText(std::string_view raw, std::string& out) {
  const size_t first = raw.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    out.clear();
    return true;  // empty: reads as 0
  }
  const size_t last = raw.find_last_not_of(' ');
  out.assign(raw.substr(first, last - first + 1));
  for (char& c : out)
    if (c == ',') c = '.';
  size_t i = 0;
  if (i < out.size() && (out[i] == '+' || out[i] == '-')) ++i;
  size_t digits = 0;
  while (i < out.size() && IsDigit(out[i])) ++i, ++digits;
  if (i < out.size() && out[i] == '.') {
    ++i;
    while (i < out.size() && IsDigit(out[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < out.size() && (out[i] == 'e' || out[i] == 'E')) {
    ++i;
    if (i < out.size() && (out[i] == '+' || out[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < out.size() && IsDigit(out[i])) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  return i == out.size();
}

int32_t ReferenceInteger(double v) {
  if (v < -2147483647.0) return -2147483647;
  if (v > 2147483647.0) return 2147483647;
  return static_cast<int32_t>(std::nearbyint(v));  // default mode: ties to even
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size < 255 ? size : 255);
  kvo::TStringArray table;
  table.Resize(2, 3);
  table.SetString(2, 3, text);
  Check(table.GetString(2, 3) == text);

  std::string ref;
  const bool refOk = ReferenceText(text, ref);
  double number = 0;
  bool numberOk = true;
  try {
    number = table.GetAsNumber(2, 3);
  } catch (const kvo::EKVODStructError& e) {
    numberOk = false;
    const std::string expected =
        "Class TStringArray: invalid numeric string: [2,3]: " + kvo::ToUtf8(kvo::FromLatin1(text));
    Check(kvo::ToUtf8(e.Message()) == expected);
  }
  Check(numberOk == refOk);
  if (numberOk) {
    Check(!std::isnan(number));
    const double expected = ref.empty() ? 0.0 : std::strtod(ref.c_str(), nullptr);
    Check(number == expected);
  }

  int32_t integer = 0;
  bool integerOk = true;
  try {
    integer = table.GetAsInteger(2, 3);
  } catch (const kvo::EKVODStructError&) {
    integerOk = false;
  }
  Check(integerOk == numberOk);
  if (integerOk) {
    Check(integer >= -2147483647 && integer <= 2147483647);
    Check(integer == ReferenceInteger(number));
  }
  return 0;
}
