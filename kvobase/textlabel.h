// TCustomTextLabel: the settings of a text label on a chart or image, and
// the small XML-like text file that holds labels.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "kvobase/types.h"
#include "platform/classes.h"
#include "platform/export.h"
#include "platform/font.h"
#include "platform/graphics_types.h"
#include "platform/strings.h"
#include "platform/textfile.h"

namespace kvo {

// TCustomTextLabel
//
// Where a label sits (PosX, PosY), its layer (1 to 16), shadow offsets and
// colour, horizontal and vertical alignment, which coordinates are attached
// to the data (AttachDat), background and border colours, transparency, its
// font (owned by the label), the caption (may contain line feeds), how it is
// drawn (Mode) and whether it is shown. It draws nothing itself.
//
// A new label: position (100, 10), layer 1, no shadow offset, shadow
// 0x808080, taCenter, vaBottom, tlamNone, background 0xC0C0C0, border
// 0x000000, not transparent, a new TFont, empty caption, tlsimple, visible.
//
// Every setter stores its value and calls Changed (also for a value equal
// to the current one), except where its comment says otherwise.
//
// The label file. WriteToOpenXMLFile writes one element (I = the
// indentation, I blanks, limited to 1..255; every line ends with CR LF):
//   [I<?xml version="1.0"?>]              only with CreateHeader
//   (empty line)
//   I<!-- TCustomTextLabel / Kvo Component Suite -->
//   I<custtextlbl sig="ZEZIZezov" vers="1.0" id="<identifier>">
//   I  <posxy x= 1.000E+0002 y= 1.000E+0001 />
//   I  <caption><caption text></caption>
//   I  <colors brd=$000000 bg=$C0C0C0 shdw=$808080 />
//   I  <shadowofs dx=0 dy=0 />
//   I  <layer val=1 />
//   I  <transparent val=0 />
//   I  <visible val=1 />
//   I  <alignment horiz=taCenter vert=vaBottom />
//   I  <attachmode val=tlamNone />
//   I  <font name="Sans" size=10 color=$000000 style="fsBold fsItalic" />
//   I  <style val=tlsimple />
//   I</custtextlbl>
// Positions are in the exponent form of width 12 (sign character, four
// significant digits, four exponent digits), so they keep four significant
// digits; colours are their low 24 bits in six upper-case hexadecimal
// digits; nothing is quoted or escaped besides what is shown.
// ReadFromOpenXMLFile finds the element by its start line and reads the
// tags of posxy, caption, colors, shadowofs, layer, transparent, visible and
// alignment back; font, attach mode and mode are written for other readers
// but not read.
class KVO_API TCustomTextLabel : public TPersistent {
 public:
  TCustomTextLabel();
  ~TCustomTextLabel() override;
  TCustomTextLabel(const TCustomTextLabel&) = delete;
  TCustomTextLabel& operator=(const TCustomTextLabel&) = delete;

  double PosX() const { return FPosX; }
  double PosY() const { return FPosY; }
  int32_t Layer() const { return FLayer; }
  int32_t XShadow() const { return FXShadow; }
  int32_t YShadow() const { return FYShadow; }
  TColor ColorShadow() const { return FColorShadow; }
  TAlignment Alignment() const { return FAlignment; }
  TVerticalAlignment VertAlign() const { return FVertAlign; }
  TTxtLblAttachMode AttachDat() const { return FAttachDat; }
  TColor ColorBkg() const { return FColorBkg; }
  TColor ColorBrd() const { return FColorBrd; }
  bool TransPar() const { return FTransPar; }
  // The label's own font. Changing it through this reference does not
  // notify the label; SetTxtLblFont does.
  TFont& Font() { return *FFont; }
  const TFont& Font() const { return *FFont; }
  const String& Caption() const { return FCaption; }
  TTxtLblMode Mode() const { return FMode; }
  bool Visible() const { return FVisible; }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

  void SetTxtLblPosX(double Value);
  void SetTxtLblPosY(double Value);
  // Only 1 to 16 are taken; any other value is ignored without
  // notification.
  void SetTxtLblLayer(int32_t Value);
  void SetTxtLblShadowDx(int32_t Value);
  void SetTxtLblShadowDy(int32_t Value);
  void SetTxtLblColorShadow(TColor Value);
  void SetTxtLblAlignment(TAlignment Value);
  void SetTxtLblVertAlignment(TVerticalAlignment Value);
  void SetTxtLblScreenPos(TTxtLblAttachMode Value);
  void SetTxtLblColorBkg(TColor Value);
  void SetTxtLblColorBrd(TColor Value);
  void SetTxtLblTranspar(bool Value);
  // The label's font takes the settings of Value (TFont::Assign; the
  // object itself is not kept). A null Value raises EConvertError, as
  // TFont::Assign does, and changes nothing.
  void SetTxtLblFont(const TFont* Value);
  // Every character below 32 other than the line feed becomes a blank, so
  // that a caption holds no control characters besides its line breaks.
  void SetTxtLblCaption(const String& Value);
  void SetTxtLblMode(TTxtLblMode Value);
  void SetTxtLblVisible(bool Value);

  // Changed
  //
  // Calls OnChange with this label as Sender when a handler is set.
  void Changed();

  // Assign
  //
  // From another TCustomTextLabel: copies every setting (the font's
  // settings into this label's own font, whose handler stays) and the
  // source's OnChange handler; sends no notification. Other sources go to
  // TPersistent (EConvertError).
  void Assign(const TPersistent* Source) override;
  // AssignTo
  //
  // Into another TCustomTextLabel: Dest->Assign(this); otherwise
  // TPersistent.
  void AssignTo(TPersistent* Dest) const override;

  // WriteToOpenXMLFile
  //
  // Writes the label as one element (see the class comment) at the current
  // position of TFile, which must be open for writing; the caller opens and
  // closes it. The identifier and the caption are written as they are;
  // an identifier containing a double quote, or a caption containing ">"
  // or "<" followed by "/", does not read back as written. Errors of the
  // file raise EInOutError.
  //
  // Decisions: a position that is not a number is written "         NaN",
  // an infinite one "         Inf" or "        -Inf" (both read back as 0);
  // -0 is written as 0. A tie between two four-digit mantissas rounds
  // away from zero (12345 is written " 1.235E+0004"). An enumeration value
  // outside its type (only a cast can make one) is written as an empty
  // name, which the reader ignores.
  void WriteToOpenXMLFile(TTextFile& TFile, bool CreateHeader, const String& DataID,
                          int32_t Indent) const;

  // ReadFromOpenXMLFile
  //
  // Reads the label from TFile (open for reading) from its current
  // position: lines are read up to the start line of the element with the
  // identifier DataID (compared case-insensitively after trimming blanks
  // from the file's identifier; an empty DataID takes the first element),
  // then its tags up to "</custtextlbl>". True when the element was read
  // completely; then the fields found in it are stored directly (no setter
  // rules: a layer of 40 is kept) and Changed is called once. Tags that are
  // absent leave their fields alone; unknown tags and attributes are
  // skipped. Reading consumes the file up to the first ">" after the
  // closing tag (in a written file the end of the next element's comment or
  // declaration line), so a next call finds the next element.
  //
  // Numbers: x and y are decimal numbers ("," or "." as the point, an
  // exponent "E"; anything malformed gives 0; limited to +/-1.7E308);
  // dx, dy and val are decimal integers (blanks, sign, digits up to the
  // first other character; the value wraps modulo 2^32); colours are
  // hexadecimal (blanks, "$", digits up to the first other character; the
  // last eight digits count). A missing attribute gives 0.
  //
  // Decisions:
  // - A file that ends after the start line but before the closing tag:
  //   false, and the label stays exactly as it was (nothing read from the
  //   broken element is kept, no notification), the same as when no start
  //   line is found. Only complete elements change a label.
  // - An exponent letter or exponent sign without digits ("1E", "1.5e+")
  //   is dropped: the number is what comes before it (1, 1.5).
  // - A start line with `id="` but no closing quote has the rest of the
  //   line as its identifier.
  // - The line search and the name comparisons fold ASCII letters only.
  // - A file open for writing has nothing to read: false, as at the end of
  //   a file. A closed file raises EInOutError, as do read errors.
  bool ReadFromOpenXMLFile(TTextFile& TFile, const String& DataID);

 private:
  double FPosX = 100.0;
  double FPosY = 10.0;
  int32_t FLayer = 1;
  int32_t FXShadow = 0;
  int32_t FYShadow = 0;
  TColor FColorShadow = 0x808080;
  TAlignment FAlignment = taCenter;
  TVerticalAlignment FVertAlign = vaBottom;
  TTxtLblAttachMode FAttachDat = tlamNone;
  TColor FColorBkg = 0xC0C0C0;
  TColor FColorBrd = 0x000000;
  bool FTransPar = false;
  std::unique_ptr<TFont> FFont;
  String FCaption;
  TTxtLblMode FMode = tlsimple;
  TNotifyEvent FOnChange;
  bool FVisible = true;
};

}  // namespace kvo
