/*
 * Keeps a font's name, size, color, style and pixels per inch, where each setter skips an
 * unchanged value and otherwise reports through Changed to FOnChange. Assign copies all five
 * fields from another TFont and reports once.
 */
#include "platform/font.h"

#include <algorithm>
#include <limits>

namespace kvo {

TFont::~TFont() { FOnChange = nullptr; }

void TFont::Changed() {
  if (FOnChange) FOnChange(this);
}

void TFont::SetName(const String& Value) {
  if (Value == FName) return;
  FName = Value;
  Changed();
}

void TFont::SetSize(int32_t Value) {
  if (Value < 1 || Value == FSize) return;
  FSize = Value;
  Changed();
}

void TFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TFont::SetStyle(TFontStyles Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TFont::SetPixelsPerInch(int32_t Value) {
  if (Value < 1 || Value == FPixelsPerInch) return;
  FPixelsPerInch = Value;
  Changed();
}

int32_t TFont::Height() const {
  // Both factors are positive, so adding half the divisor rounds halves up.
  const int64_t h = (static_cast<int64_t>(FSize) * FPixelsPerInch + 36) / 72;
  return static_cast<int32_t>(std::min<int64_t>(h, std::numeric_limits<int32_t>::max()));
}

void TFont::Assign(const TPersistent* Source) {
  const auto* src = dynamic_cast<const TFont*>(Source);
  if (src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  if (src == this) return;
  // This is compared before copying, so Changed fires once, after every field is set, and never
  // when nothing differs.
  const bool differs = FName != src->FName || FSize != src->FSize || FColor != src->FColor ||
                       FStyle != src->FStyle || FPixelsPerInch != src->FPixelsPerInch;
  FName = src->FName;
  FSize = src->FSize;
  FColor = src->FColor;
  FStyle = src->FStyle;
  FPixelsPerInch = src->FPixelsPerInch;
  if (differs) Changed();
}

void TFont::AssignTo(TPersistent* Dest) const {
  if (auto* dst = dynamic_cast<TFont*>(Dest)) {
    dst->Assign(this);
    return;
  }
  TPersistent::AssignTo(Dest);
}

}  // namespace kvo
