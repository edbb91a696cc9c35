// TGrep: the token dump file.
#include <array>
#include <string_view>

#include "platform/savefile.h"
#include "platform/textfile.h"
#include "stringl/grep.h"

namespace kvo {

namespace {

// Line labels, indexed by TGrepTokenAct: the enumerator's name right-aligned
// in 9 columns, then ": " (11 characters each). A longer name does not
// compile (the index below would leave the array).
constexpr std::array<Char, 11> Label(std::u16string_view name) {
  std::array<Char, 11> label{};
  for (Char& c : label) c = u' ';
  // Right-aligns the name so it ends just before the colon; a 5-character name fills columns 4 to
  // 8, column 9 gets ':' and column 10 keeps its blank.
  for (size_t i = 0; i < name.size(); ++i) label[9 - name.size() + i] = name[i];
  label[9] = u':';
  return label;
}
#define KVO_GREP_LABEL(id) Label(u"" #id),
// One label per enumerator, in enum order, so t.Action indexes it directly.
constexpr std::array<Char, 11> kLabels[] = {KVO_ENUM_TGrepTokenAct(KVO_GREP_LABEL)};
#undef KVO_GREP_LABEL

void AppendMembers(String& line, const TGrepToken& t) {
  // Members come out in ascending code order; codes above 255 are not held in Params and never
  // appear.
  for (size_t c = 0; c < 256; ++c) {
    if (t.Params[c] == u'*') line += static_cast<Char>(c);
  }
}

void AppendString(String& line, const TGrepToken& t) {
  // Prints Params[1 ... NumChars]; a NumChars of 0 or below prints nothing.
  for (int32_t i = 1; i <= t.NumChars; ++i) line += t.Params[static_cast<size_t>(i)];
}

}  // namespace

void TGrep::PrintRegExp(const String& FName) const {
  SaveTextFileWithoutLoss(FName, [this](TTextFile& f) {
    // Tokens are 1-based, one line each, followed by the error text as the last line.
    for (int32_t k = 1; k <= FLengRegExp; ++k) {
      const TGrepToken& t = FregExp[k];
      String line(kLabels[t.Action].data(), kLabels[t.Action].size());
      switch (t.Action) {
        case taNormal: AppendString(line, t); break;
        case taSet: AppendMembers(line, t); break;
        case taMult0:
        case taMult1:
        case taOpti:
          // The sign of NumChars picks the operand kind, as the matcher reads it: below 0 a set, 0
          // any character, above 0 a string.
          if (t.NumChars < 0) {
            line += u"(set) ";
            AppendMembers(line, t);
          } else if (t.NumChars == 0) {
            line += u"(anychar) ";
          } else {
            line += u"(string) ";
            AppendString(line, t);
          }
          break;
        // Anchors and the any-byte token print their label alone.
        default: break;
      }
      f.WriteLn(line);
    }
    f.WriteLn(GrepErrorText(FError));
  });
}

}  // namespace kvo
