/*
 * Implements the setters, change notification and copying of the cross-hair and date/time label
 * settings objects. Each setter stores its value and then calls Changed, which passes the object
 * as Sender to OnChange when a handler is set. The cross-hair clamps its layer. Most label setters
 * go through StoreIfDifferent, so setting an equal value sends nothing. Assign copies fields
 * directly without notifying, and AssignTo sends a matching destination back to its own Assign.
 */
#include "kvobase/crosshair.h"

#include <algorithm>

namespace kvo {

// ---------------------------------------------------------------------------
// TCrossHair

void TCrossHair::Changed() {
  if (FOnChange) FOnChange(this);
}

void TCrossHair::SetCrossHPosX(double Value) {
  FPosX = Value;
  Changed();
}

void TCrossHair::SetCrossHPosY(double Value) {
  FPosY = Value;
  Changed();
}

void TCrossHair::SetCrossHColor(TColor Value) {
  FColor = Value;
  Changed();
}

void TCrossHair::SetCrossHLayer(int32_t Value) {
  // Example: 0 stores 1, 5 stores 2, and 2 stays 2. Changed runs even when the clamped value
  // equals the current layer.
  FLayer = std::clamp<int32_t>(Value, 1, 2);
  Changed();
}

void TCrossHair::SetCrossHMode(TCrossHMode Value) {
  FMode = Value;
  Changed();
}

void TCrossHair::SetCrossHLineType(TPenStyle Value) {
  FLineType = Value;
  Changed();
}

void TCrossHair::SetCrossHLineWid(int32_t Value) {
  FLineWid = Value;
  Changed();
}

void TCrossHair::SetPos(double xpos, double ypos) {
  // This is an exact comparison, so a move as small as 1e-12 still stores and notifies.
  if (xpos == FPosX && ypos == FPosY) return;
  FPosX = xpos;
  FPosY = ypos;
  Changed();
}

void TCrossHair::Assign(const TPersistent* Source) {
  const auto* src = dynamic_cast<const TCrossHair*>(Source);
  if (src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  if (src == this) return;
  // Fields are written directly instead of through the setters, so there is no clamping. A source
  // layer of 0 stays 0.
  FPosX = src->FPosX;
  FPosY = src->FPosY;
  FColor = src->FColor;
  FMode = src->FMode;
  FLineType = src->FLineType;
  FLineWid = src->FLineWid;
  FLayer = src->FLayer;
  FOnChange = src->FOnChange;
}

void TCrossHair::AssignTo(TPersistent* Dest) const {
  if (auto* dst = dynamic_cast<TCrossHair*>(Dest)) {
    // The destination's Assign does the copy, so copying in either direction follows the same
    // rules.
    dst->Assign(this);
    return;
  }
  TPersistent::AssignTo(Dest);
}

// ---------------------------------------------------------------------------
// TDTLabel

TDTLabel::~TDTLabel() { FOnChange = nullptr; }

void TDTLabel::Changed() {
  if (FOnChange) FOnChange(this);
}

void TDTLabel::SetTimeFormat(TTimeFormat Value) {
  FTimeFormat = Value;
  Changed();
}

void TDTLabel::SetDAteOrder(TDateOrder Value) {
  FDateOrder = Value;
  Changed();
}

// The settings below notify only on a real change.
namespace {
// Returns true only when a new value was stored; callers use this to skip Changed. T must support
// ==.
template <typename T>
bool StoreIfDifferent(T& field, T value) {
  if (field == value) return false;
  field = value;
  return true;
}
}  // namespace

void TDTLabel::SetDateSeparator(Char Value) {
  if (StoreIfDifferent(FDateSeparator, Value)) Changed();
}

void TDTLabel::SetTimeSeparator(Char Value) {
  if (StoreIfDifferent(FTimeSeparator, Value)) Changed();
}

void TDTLabel::SetYearLength(TYearLength Value) {
  if (StoreIfDifferent(FYearLength, Value)) Changed();
}

void TDTLabel::SetMonthName(bool Value) {
  if (StoreIfDifferent(FMonthName, Value)) Changed();
}

void TDTLabel::SetDateForTime(TDateForTime Value) {
  if (StoreIfDifferent(FDateForTime, Value)) Changed();
}

void TDTLabel::Assign(const TPersistent* Source) {
  const auto* src = dynamic_cast<const TDTLabel*>(Source);
  if (src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  if (src == this) return;
  // As with the cross-hair, fields are copied directly, so no setter and no Changed call runs.
  FTimeFormat = src->FTimeFormat;
  FDateSeparator = src->FDateSeparator;
  FTimeSeparator = src->FTimeSeparator;
  FYearLength = src->FYearLength;
  FMonthName = src->FMonthName;
  FDateOrder = src->FDateOrder;
  FDateForTime = src->FDateForTime;
  FOnChange = src->FOnChange;
}

void TDTLabel::AssignTo(TPersistent* Dest) const {
  if (auto* dst = dynamic_cast<TDTLabel*>(Dest)) {
    dst->Assign(this);
    return;
  }
  TPersistent::AssignTo(Dest);
}

}  // namespace kvo
