// TFont: the settings of a text font (name, size, colour, style and the
// resolution its size is measured against).
//
// A plain settings object: it holds and copies values and tells a handler
// when one of them changes. It draws nothing and depends on no graphics
// code, so the settings objects of labels can own one, and the drawing
// layer reads it when it renders text.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/classes.h"
#include "platform/export.h"
#include "platform/graphics_types.h"
#include "platform/strings.h"

namespace kvo {

// TFont
//
// Defaults of a new font: name "Sans" (the generic sans-serif family, which
// every font configuration resolves to an installed face), 10 points, black
// (0x000000), no style, 96 pixels per inch (the resolution of the screen).
//
// Notification: each setter compares the new value with the current one and
// calls Changed only when it differs, so OnChange reports real changes only.
// Assign copies every setting and fires OnChange once when at least one
// differed; it does not copy the source's handler.
//
// Decisions:
// - A size or a resolution below 1 cannot be drawn: SetSize and
//   SetPixelsPerInch ignore such a value (no change, no notification).
//   Every other value is stored as given; the drawing layer decides what a
//   very large size means.
// - The name is stored as given, the empty name included (the drawing layer
//   resolves it like any other name it does not know).
// - Style sets hold only the four defined flags (TFontStyles guarantees it).
class KVO_API TFont : public TPersistent {
 public:
  TFont() = default;
  ~TFont() override;
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;

  static constexpr int32_t DefaultSize = 10;
  static constexpr int32_t DefaultPixelsPerInch = 96;
  static constexpr TColor DefaultColor = 0x000000;

  // Name: the font family, for example u"DejaVu Serif".
  const String& Name() const { return FName; }
  void SetName(const String& Value);

  // Size: the height of the font in points (1/72 inch).
  int32_t Size() const { return FSize; }
  void SetSize(int32_t Value);

  // Color: the colour of the text.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);

  // Style: bold, italic, underline and strike-out, any combination.
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);

  // PixelsPerInch: the resolution that turns the size in points into
  // pixels (Height).
  int32_t PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int32_t Value);

  // Height
  //
  // The size in pixels at PixelsPerInch: Size * PixelsPerInch / 72, rounded
  // to the nearest whole pixel (halves away from zero), computed in 64 bits
  // so that no size overflows before the result is limited to the 32-bit
  // range.
  int32_t Height() const;

  // OnChange: called with the font as Sender after a setting has changed.
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

  // Changed
  //
  // Calls OnChange with this font as Sender when a handler is set.
  void Changed();

  // Assign
  //
  // From another TFont: takes its name, size, colour, style and resolution
  // (see the notification rule above). Other sources go to TPersistent,
  // which raises EConvertError (also for a null Source).
  void Assign(const TPersistent* Source) override;

  // AssignTo
  //
  // Into another TFont: Dest->Assign(this). Other destinations raise
  // EConvertError (TPersistent).
  void AssignTo(TPersistent* Dest) const override;

 private:
  String FName = u"Sans";
  int32_t FSize = DefaultSize;
  TColor FColor = DefaultColor;
  TFontStyles FStyle;
  int32_t FPixelsPerInch = DefaultPixelsPerInch;
  TNotifyEvent FOnChange;
};

}  // namespace kvo
