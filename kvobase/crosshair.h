// Settings objects of chart components: a cross-hair (TCrossHair) and the
// labelling of date and time values (TDTLabel). Neither draws anything; both
// tell a handler about changes through OnChange and copy with Assign.
#pragma once

#include <cstdint>
#include <utility>

#include "kvobase/types.h"
#include "platform/classes.h"
#include "platform/export.h"
#include "platform/graphics_types.h"
#include "platform/strings.h"

namespace kvo {

// TCrossHair
//
// One cross-hair: its position in data coordinates, colour, which lines are
// drawn (Mode), line style and width, and the layer it belongs to.
//
// A new cross-hair has every field zero: position (0, 0), colour 0 (black),
// chOff, psSolid, width 0, layer 0 (although SetCrossHLayer never stores 0)
// and no handler.
//
// Notification: every setter stores its value and calls Changed, also when
// the value equals the current one; SetPos is the exception (below).
class KVO_API TCrossHair : public TPersistent {
 public:
  TCrossHair() = default;
  TCrossHair(const TCrossHair&) = delete;
  TCrossHair& operator=(const TCrossHair&) = delete;

  double PosX() const { return FPosX; }
  double PosY() const { return FPosY; }
  TColor Color() const { return FColor; }
  int32_t Layer() const { return FLayer; }
  TCrossHMode Mode() const { return FMode; }
  TPenStyle LineType() const { return FLineType; }
  int32_t LineWid() const { return FLineWid; }
  const TNotifyEvent& OnChange() const { return FOnChange; }

  void SetCrossHPosX(double Value);
  void SetCrossHPosY(double Value);
  void SetCrossHColor(TColor Value);
  // The layer is limited to 1..2: below 1 stores 1, above 2 stores 2; then
  // Changed is called.
  void SetCrossHLayer(int32_t Value);
  void SetCrossHMode(TCrossHMode Value);
  void SetCrossHLineType(TPenStyle Value);
  void SetCrossHLineWid(int32_t Value);
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

  // SetPos
  //
  // Moves the cross-hair: when xpos differs from PosX or ypos from PosY,
  // both are stored and Changed is called once; when both are equal nothing
  // happens. The comparison is that of doubles: a NaN never equals, so a
  // NaN coordinate always stores and notifies.
  void SetPos(double xpos, double ypos);

  // Changed
  //
  // Calls OnChange with this cross-hair as Sender when a handler is set.
  void Changed();

  // Assign
  //
  // From another TCrossHair: copies position, colour, mode, line style,
  // width and layer, and also the source's OnChange handler; sends no
  // notification. Other sources go to TPersistent (EConvertError).
  void Assign(const TPersistent* Source) override;
  // AssignTo
  //
  // Into another TCrossHair: Dest->Assign(this); otherwise TPersistent.
  void AssignTo(TPersistent* Dest) const override;

 private:
  double FPosX = 0;
  double FPosY = 0;
  TColor FColor = 0;
  TCrossHMode FMode = chOff;
  TPenStyle FLineType = psSolid;
  int32_t FLineWid = 0;
  int32_t FLayer = 0;
  TNotifyEvent FOnChange;
};

// TDTLabel
//
// How date and time values are labelled: time format, date and time
// separators, year length, months by name or number, date order, and how
// often a date accompanies a time.
//
// A new label: tfHHMMSS, "." between date parts, ":" between time parts,
// ylYYYY, months by number, doYYMMDD, dtOnePerChart, no handler.
//
// Notification: SetTimeFormat and SetDAteOrder store and call Changed
// always; the other setters do so only when the value differs from the
// current one (an equal value changes nothing and sends nothing).
class KVO_API TDTLabel : public TPersistent {
 public:
  TDTLabel() = default;
  // Clears OnChange before the object goes, so that nothing is called
  // while it is being destroyed.
  ~TDTLabel() override;
  TDTLabel(const TDTLabel&) = delete;
  TDTLabel& operator=(const TDTLabel&) = delete;

  TTimeFormat TimeFormat() const { return FTimeFormat; }
  Char DateSeparator() const { return FDateSeparator; }
  Char TimeSeparator() const { return FTimeSeparator; }
  TYearLength YearLength() const { return FYearLength; }
  bool MonthName() const { return FMonthName; }
  TDateOrder DateOrder() const { return FDateOrder; }
  TDateForTime DateForTime() const { return FDateForTime; }
  const TNotifyEvent& OnChange() const { return FOnChange; }

  void SetTimeFormat(TTimeFormat Value);
  void SetDateSeparator(Char Value);
  void SetTimeSeparator(Char Value);
  void SetYearLength(TYearLength Value);
  void SetMonthName(bool Value);
  void SetDAteOrder(TDateOrder Value);
  void SetDateForTime(TDateForTime Value);
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

  // Changed
  //
  // Calls OnChange with this label as Sender when a handler is set.
  void Changed();

  // Assign
  //
  // From another TDTLabel: copies the seven settings and also the source's
  // OnChange handler; sends no notification. Other sources go to
  // TPersistent (EConvertError).
  void Assign(const TPersistent* Source) override;
  // AssignTo
  //
  // Into another TDTLabel: Dest->Assign(this); otherwise TPersistent.
  void AssignTo(TPersistent* Dest) const override;

 private:
  TTimeFormat FTimeFormat = tfHHMMSS;
  Char FDateSeparator = u'.';
  Char FTimeSeparator = u':';
  TYearLength FYearLength = ylYYYY;
  bool FMonthName = false;
  TDateOrder FDateOrder = doYYMMDD;
  TDateForTime FDateForTime = dtOnePerChart;
  TNotifyEvent FOnChange;
};

}  // namespace kvo
