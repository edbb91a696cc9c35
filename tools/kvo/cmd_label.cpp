// kvo label: writes one text label element of the label file, and reads
// one back.
//
// Decisions:
// - `write` writes the element with the XML declaration before it and an
//   indentation of one blank, the other settings those of a new label.
// - A caption holding "</" or an identifier holding a double quote would not
//   read back as written: `write` refuses them as usage errors rather than
//   writing a file that reads back differently. Control characters of a
//   caption other than the line feed become blanks (the label's own rule).
// - --x and --y lie within +/-1.7E308, the range the reader keeps; the file
//   keeps four significant digits of each.
// - `read` takes the first element whose identifier is ID (ignoring case, and
//   blanks around the file's identifier), or the first element without --id. No complete
//   element is a failure (exit 1) naming the file and the identifier.
// - `read` prints the settings the file holds back (position, caption,
//   layer, shadow offsets, colours, transparency, visibility, alignments);
//   colours as $RRGGBB. Standard input is read through FileByName (io.h).
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "kvobase/textlabel.h"
#include "platform/textfile.h"
#include "tools/kvo/command.h"
#include "tools/kvo/io.h"

namespace kvo::tool {
namespace {

const char kName[] = "label";
constexpr double kMaxPos = 1.7e308;

constexpr std::u16string_view kAlignNames[] = {KVO_ENUM_TAlignment(KVO_ENUMERATOR_NAME)};
constexpr std::u16string_view kVertNames[] = {KVO_ENUM_TVerticalAlignment(KVO_ENUMERATOR_NAME)};

template <size_t N>
std::string NameOf(const std::u16string_view (&names)[N], size_t v) {
  return v < N ? ToUtf8(names[v]) : std::string();
}

std::string ColorText(TColor c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "$%06X", static_cast<unsigned>(c) & 0xFFFFFFu);
  return buf;
}

struct WriteOptions {
  std::string caption, id, out;
  double x = 100, y = 10;
};

int Write(const WriteOptions& o) {
  if (o.caption.find("</") != std::string::npos)
    return UsageError(kName, "a caption holding \"</\" does not read back");
  if (o.id.find('"') != std::string::npos)
    return UsageError(kName, "an identifier holding '\"' does not read back");
  TCustomTextLabel label;
  label.SetTxtLblPosX(o.x);
  label.SetTxtLblPosY(o.y);
  label.SetTxtLblCaption(FromUtf8(o.caption));
  WithOutput(o.out, [&](std::ostream& os) {
    OstreamStream s(os);
    TTextFile f(FromUtf8(o.out.empty() ? "-" : o.out));
    f.RewriteStream(&s);
    label.WriteToOpenXMLFile(f, true, FromUtf8(o.id), 1);
    f.Close();
  });
  return kExitOk;
}

struct ReadOptions {
  std::string file = "-", id;
  bool json = false;
};

int Read(const ReadOptions& o) {
  Input in(o.file);
  FileByName byName(in);
  TTextFile f(FromUtf8(byName.path()));
  f.Reset();
  TCustomTextLabel l;
  const bool found = l.ReadFromOpenXMLFile(f, FromUtf8(o.id));
  f.Close();
  if (!found)
    return Fail(kName, o.file + ": no complete label" +
                           (o.id.empty() ? std::string() : " with the identifier '" + o.id + "'"));
  auto& os = std::cout;
  const std::string align = NameOf(kAlignNames, l.Alignment());
  const std::string vert = NameOf(kVertNames, l.VertAlign());
  if (o.json) {
    os << "{\"x\":" << NumberText(l.PosX()) << ",\"y\":" << NumberText(l.PosY())
       << ",\"caption\":" << JsonString(ToUtf8(l.Caption())) << ",\"layer\":" << l.Layer()
       << ",\"shadowDx\":" << l.XShadow() << ",\"shadowDy\":" << l.YShadow()
       << ",\"border\":" << JsonString(ColorText(l.ColorBrd()))
       << ",\"background\":" << JsonString(ColorText(l.ColorBkg()))
       << ",\"shadow\":" << JsonString(ColorText(l.ColorShadow()))
       << ",\"transparent\":" << (l.TransPar() ? "true" : "false")
       << ",\"visible\":" << (l.Visible() ? "true" : "false")
       << ",\"alignment\":" << JsonString(align) << ",\"verticalAlignment\":" << JsonString(vert)
       << "}\n";
    return kExitOk;
  }
  os << "position: " << NumberText(l.PosX()) << ", " << NumberText(l.PosY()) << "\n"
     << "caption: " << Show(l.Caption()) << "\n"
     << "layer: " << l.Layer() << "\n"
     << "shadow offset: " << l.XShadow() << ", " << l.YShadow() << "\n"
     << "colours: border " << ColorText(l.ColorBrd()) << ", background " << ColorText(l.ColorBkg())
     << ", shadow " << ColorText(l.ColorShadow()) << "\n"
     << "transparent: " << (l.TransPar() ? "yes" : "no") << "\n"
     << "visible: " << (l.Visible() ? "yes" : "no") << "\n"
     << "alignment: " << align << ", " << vert << "\n";
  return kExitOk;
}

Action Define(CLI::App& app) {
  app.require_subcommand(1, 1);
  auto w = std::make_shared<WriteOptions>();
  CLI::App* write = app.add_subcommand("write", "write one text label element");
  write->add_option("--caption", w->caption, "the caption (a line feed starts a new line)")
      ->type_name("TEXT");
  AddRanged(*write, "--x", w->x, -kMaxPos, kMaxPos, "the horizontal position (default 100)");
  AddRanged(*write, "--y", w->y, -kMaxPos, kMaxPos, "the vertical position (default 10)");
  write->add_option("--id", w->id, "the identifier of the element")->type_name("ID");
  write->add_option("-o,--output", w->out, "write to FILE (- for standard output)")
      ->type_name("FILE");
  Document(*write,
           {"write one text label element",
            "Writes one text label element, preceded by the XML declaration, with an "
            "indentation of one blank and CR LF line ends. Positions keep four significant "
            "digits; the other settings are those of a new label (layer 1, centred at the "
            "bottom, border $000000, background $C0C0C0, shadow $808080, visible). Control "
            "characters of the caption other than the line feed become blanks. A caption "
            "holding \"</\" or an identifier holding '\"' would not read back and is refused. "
            "With -o the file is replaced only when the whole element was written.",
            "0 on success; 1 when the output cannot be written; 2 on a usage error.",
            {{"kvo label write --caption Peak --x 12.5 --y 3 --id p1 -o peak.xml",
              "Writes the label p1 into peak.xml."},
             {"kvo label write --caption Title", "Prints a label element."}}});

  auto r = std::make_shared<ReadOptions>();
  CLI::App* read = app.add_subcommand("read", "read one text label element and print it");
  read->add_option("FILE", r->file, "the label file; - or none for standard input")
      ->type_name("FILE");
  read->add_option("--id", r->id, "the identifier of the element (ignoring case)")->type_name("ID");
  read->add_flag("--json", r->json, "print the settings as one JSON object");
  Document(*read, {"read one text label element and print it",
                   "Reads the first complete text label element of FILE, or with --id the first "
                   "whose identifier is ID (compared ignoring case and the blanks around the "
                   "file's identifier), and prints "
                   "its position, caption, layer, shadow offset, colours ($RRGGBB), transparency, "
                   "visibility and alignments. --json prints one JSON object with the keys x, y, "
                   "caption, layer, shadowDx, shadowDy, border, background, shadow, transparent, "
                   "visible, alignment and verticalAlignment.",
                   "0 on success; 1 when FILE cannot be read or holds no complete label (with that "
                   "identifier); 2 on a usage error.",
                   {{"kvo label read peak.xml", "Prints the first label of peak.xml."},
                    {"kvo label read --id p1 --json peak.xml", "Prints the label p1 as JSON."}}});

  return [w, r, write, read]() -> int {
    if (write->parsed()) return Write(*w);
    return Read(*r);
  };
}

const Registration kLabelCommand{Command{
    kName,
    {"write and read text label elements",
     "A text label element holds the settings of a text label on a chart: position, caption, "
     "layer, shadow, colours, alignment and font, as XML-like lines with CR LF ends. "
     "`kvo label write` writes one; `kvo label read` reads one back and prints its "
     "settings.",
     "0 on success; 1 when a file cannot be read or written or holds no label; 2 on a usage "
     "error.",
     {{"kvo label write --caption Peak -o peak.xml", "Writes a label into peak.xml."},
      {"kvo label read peak.xml", "Prints the label of peak.xml."}}},
    Define}};

}  // namespace
}  // namespace kvo::tool
