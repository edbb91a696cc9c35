// Fuzz target for TCustomTextLabel::ReadFromOpenXMLFile on arbitrary bytes.
//
// The first input byte chooses the identifier asked for (bits 0-1: "", "",
// "l" or "Other"); the rest is the file. The label starts with settings of
// its own, so that an unchanged label after a failed read means something.
//
// Checked: a failed read leaves the label as it was and sends no
// notification; a successful one notifies once. What was read writes, and
// the written file reads back to the same settings (positions to the four
// significant digits the file keeps, colours without their high byte),
// whose text is then a fixed point.
#include <cstdint>
#include <string>

#include "fuzz/support.h"
#include "kvobase/textlabel.h"
#include "platform/strings.h"
#include "platform/textfile.h"

namespace {

void Prefill(kvo::TCustomTextLabel& l) {
  l.SetTxtLblPosX(-12.5);
  l.SetTxtLblPosY(3e-7);
  l.SetTxtLblLayer(5);
  l.SetTxtLblShadowDx(2);
  l.SetTxtLblShadowDy(-3);
  l.SetTxtLblColorShadow(0x010203);
  l.SetTxtLblColorBkg(0x040506);
  l.SetTxtLblColorBrd(0x070809);
  l.SetTxtLblAlignment(kvo::taRightJustify);
  l.SetTxtLblVertAlignment(kvo::vaCenter);
  l.SetTxtLblTranspar(true);
  l.SetTxtLblVisible(false);
  l.SetTxtLblCaption(u"kept\ncaption");
}

std::string Written(const kvo::TCustomTextLabel& l, const kvo::String& id) {
  const std::string& path = ScratchFile(1);
  std::remove(path.c_str());
  kvo::TTextFile f(kvo::FromUtf8(path));
  f.Rewrite();
  l.WriteToOpenXMLFile(f, true, id, 2);
  f.Close();
  return ReadFileBytes(path);
}

bool Read(kvo::TCustomTextLabel& l, const std::string& path, const kvo::String& id) {
  kvo::TTextFile f(kvo::FromUtf8(path));
  f.Reset();
  return l.ReadFromOpenXMLFile(f, id);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char16_t* const kIds[] = {u"", u"", u"l", u"Other"};
  const kvo::String id = kIds[data[0] & 3];
  const std::string& input = ScratchFile(0);
  if (!WriteFileBytes(input, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1)))
    return 0;

  kvo::TCustomTextLabel label;
  Prefill(label);
  const std::string before = Written(label, id);
  int calls = 0;
  label.SetOnChange([&calls](kvo::TObject*) { ++calls; });
  if (!Read(label, input, id)) {
    Check(calls == 0 && Written(label, id) == before);
    return 0;
  }
  Check(calls == 1);

  const std::string once = Written(label, id);
  kvo::TCustomTextLabel again;
  Check(Read(again, ScratchFile(1), id));
  Check(again.Layer() == label.Layer() && again.XShadow() == label.XShadow() &&
        again.YShadow() == label.YShadow());
  Check(again.ColorShadow() == (label.ColorShadow() & 0xFFFFFF) &&
        again.ColorBkg() == (label.ColorBkg() & 0xFFFFFF) &&
        again.ColorBrd() == (label.ColorBrd() & 0xFFFFFF));
  Check(again.Alignment() == label.Alignment() && again.VertAlign() == label.VertAlign());
  Check(again.TransPar() == label.TransPar() && again.Visible() == label.Visible());
  Check(again.Caption() == label.Caption());
  Check(Written(again, id) == once);
  return 0;
}
