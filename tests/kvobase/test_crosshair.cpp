/*
 * Tests two chart settings objects, TCrossHair and TDTLabel, that hold plain values behind getters
 * and setters and report changes through an OnChange handler. A Counter from the notify support
 * records how often the handler ran and which object it last received as sender. The tests cover
 * the defaults, which setters notify and when, the clamping of the layer, and the single
 * notification from SetPos. They also check how Assign and AssignTo copy values and the handler
 * between objects of the same class, and that they throw EConvertError for any other class.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "kvobase/kvobase.h"
#include "platform/exceptions.h"
#include "support/notify.h"

namespace kvo {
namespace {

// A fresh crosshair has zero position, color, layer and width, mode chOff, solid lines and no
// handler.
TEST(TCrossHair, NewCrossHairIsAllZero) {
  TCrossHair c;
  EXPECT_EQ(c.PosX(), 0.0);
  EXPECT_EQ(c.PosY(), 0.0);
  EXPECT_EQ(c.Color(), 0);
  EXPECT_EQ(c.Layer(), 0);
  EXPECT_EQ(c.Mode(), chOff);
  EXPECT_EQ(c.LineType(), psSolid);
  EXPECT_EQ(c.LineWid(), 0);
  EXPECT_FALSE(c.OnChange());
}

// Every setter notifies, also with the value already held; the layer is
// limited to 1..2.
TEST(TCrossHair, SettersStoreAndAlwaysNotify) {
  struct Case {
    const char* what;
    std::function<void(TCrossHair&)> set;
    std::function<bool(const TCrossHair&)> holds;
  };
  // "PosX unchanged" sets the value a fresh object already holds and still expects one call. The
  // layer cases show that values below 1, even the smallest int32_t, become 1 and that values
  // above 2 become 2.
  const Case cases[] = {
      {"PosX", [](TCrossHair& c) { c.SetCrossHPosX(2.5); },
       [](const TCrossHair& c) { return c.PosX() == 2.5 && c.PosY() == 0; }},
      {"PosX unchanged", [](TCrossHair& c) { c.SetCrossHPosX(0); },
       [](const TCrossHair& c) { return c.PosX() == 0; }},
      {"PosY", [](TCrossHair& c) { c.SetCrossHPosY(-7); },
       [](const TCrossHair& c) { return c.PosY() == -7 && c.PosX() == 0; }},
      {"Color", [](TCrossHair& c) { c.SetCrossHColor(0x00FF00); },
       [](const TCrossHair& c) { return c.Color() == 0x00FF00; }},
      {"Mode", [](TCrossHair& c) { c.SetCrossHMode(chCrossBox); },
       [](const TCrossHair& c) { return c.Mode() == chCrossBox; }},
      {"LineType", [](TCrossHair& c) { c.SetCrossHLineType(psDot); },
       [](const TCrossHair& c) { return c.LineType() == psDot; }},
      {"LineWid", [](TCrossHair& c) { c.SetCrossHLineWid(3); },
       [](const TCrossHair& c) { return c.LineWid() == 3; }},
      {"Layer 1", [](TCrossHair& c) { c.SetCrossHLayer(1); },
       [](const TCrossHair& c) { return c.Layer() == 1; }},
      {"Layer 2", [](TCrossHair& c) { c.SetCrossHLayer(2); },
       [](const TCrossHair& c) { return c.Layer() == 2; }},
      {"Layer 0 -> 1", [](TCrossHair& c) { c.SetCrossHLayer(0); },
       [](const TCrossHair& c) { return c.Layer() == 1; }},
      {"Layer min -> 1",
       [](TCrossHair& c) { c.SetCrossHLayer(std::numeric_limits<int32_t>::min()); },
       [](const TCrossHair& c) { return c.Layer() == 1; }},
      {"Layer 5 -> 2", [](TCrossHair& c) { c.SetCrossHLayer(5); },
       [](const TCrossHair& c) { return c.Layer() == 2; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Each case uses a new object, so the count of 1 belongs to that one setter call alone.
    TCrossHair c;
    Counter n;
    c.SetOnChange(n.Handler());
    k.set(c);
    EXPECT_TRUE(k.holds(c));
    EXPECT_EQ(n.calls, 1);
    // The handler receives the crosshair itself as sender.
    EXPECT_EQ(n.sender, &c);
  }
}

TEST(TCrossHair, SetPosNotifiesOnceAndOnlyOnAMove) {
  struct Case {
    double x, y;
    int calls;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Starting from (1, 2), the same point fires nothing, while a change of x, y or both fires
  // exactly once. -0.0 and NaN both differ from 1, so they count as moves too.
  const Case cases[] = {{1, 2, 0}, {5, 2, 1}, {1, 9, 1}, {3, 4, 1}, {-0.0, 2, 1}, {nan, 2, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.x << ", " << k.y);
    TCrossHair c;
    // The start point is set before the handler is attached, so the notifications from these two
    // setters are not counted.
    c.SetCrossHPosX(1);
    c.SetCrossHPosY(2);
    Counter n;
    c.SetOnChange(n.Handler());
    c.SetPos(k.x, k.y);
    EXPECT_EQ(n.calls, k.calls);
    if (k.calls == 1) {
      // NaN never equals itself, so in the NaN case the stored x is checked by being NaN as well.
      EXPECT_TRUE(c.PosX() == k.x || (k.x != k.x && c.PosX() != c.PosX()));
      EXPECT_EQ(c.PosY(), k.y);
    }
  }
}

TEST(TCrossHair, AssignCopiesSettingsAndHandlerSilently) {
  TCrossHair src;
  src.SetCrossHPosX(1.5);
  src.SetCrossHPosY(-2.5);
  src.SetCrossHColor(0x123456);
  src.SetCrossHLayer(2);
  src.SetCrossHMode(chBox);
  src.SetCrossHLineType(psDashDot);
  src.SetCrossHLineWid(4);
  Counter srcCalls;
  src.SetOnChange(srcCalls.Handler());

  TCrossHair dst;
  Counter own;
  dst.SetOnChange(own.Handler());
  // Assign copies every setting and the source's OnChange handler without calling either handler.
  dst.Assign(&src);
  EXPECT_EQ(own.calls, 0);
  EXPECT_EQ(srcCalls.calls, 0);
  EXPECT_EQ(dst.PosX(), 1.5);
  EXPECT_EQ(dst.PosY(), -2.5);
  EXPECT_EQ(dst.Color(), 0x123456);
  EXPECT_EQ(dst.Layer(), 2);
  EXPECT_EQ(dst.Mode(), chBox);
  EXPECT_EQ(dst.LineType(), psDashDot);
  EXPECT_EQ(dst.LineWid(), 4);
  dst.SetCrossHLineWid(1);  // the copy now fires the source's handler
  EXPECT_EQ(srcCalls.calls, 1);
  // The source's handler now receives dst as sender, and dst's earlier handler is no longer
  // called.
  EXPECT_EQ(srcCalls.sender, &dst);
  EXPECT_EQ(own.calls, 0);

  TCrossHair viaAssignTo;
  // AssignTo copies the other way round, from src into its argument.
  src.AssignTo(&viaAssignTo);
  EXPECT_EQ(viaAssignTo.Mode(), chBox);
  TPersistent other;
  // Assign and AssignTo throw EConvertError for a plain TPersistent, and Assign also throws it for
  // TDTLabel, which is a class of its own.
  EXPECT_THROW(dst.Assign(&other), EConvertError);
  EXPECT_THROW(src.AssignTo(&other), EConvertError);
  TDTLabel label;
  EXPECT_THROW(dst.Assign(&label), EConvertError);
}

TEST(TDTLabel, Defaults) {
  // The defaults are hh:mm:ss times, '.' between date parts, ':' between time parts, four-digit
  // years, numeric months, year-month-day order, one date per chart and no handler.
  TDTLabel d;
  EXPECT_EQ(d.TimeFormat(), tfHHMMSS);
  EXPECT_EQ(d.DateSeparator(), u'.');
  EXPECT_EQ(d.TimeSeparator(), u':');
  EXPECT_EQ(d.YearLength(), ylYYYY);
  EXPECT_FALSE(d.MonthName());
  EXPECT_EQ(d.DateOrder(), doYYMMDD);
  EXPECT_EQ(d.DateForTime(), dtOnePerChart);
  EXPECT_FALSE(d.OnChange());
}

// TimeFormat and DateOrder notify always; the others only on a change.
TEST(TDTLabel, SettersNotifyByTheirRule) {
  struct Case {
    const char* what;
    std::function<void(TDTLabel&)> set;
    std::function<bool(const TDTLabel&)> holds;
    int calls;
  };
  // The "same" cases set the default again: TimeFormat and DateOrder still notify once, while the
  // other five setters stay silent.
  const Case cases[] = {
      {"TimeFormat new", [](TDTLabel& d) { d.SetTimeFormat(tfAMPM); },
       [](const TDTLabel& d) { return d.TimeFormat() == tfAMPM; }, 1},
      {"TimeFormat same", [](TDTLabel& d) { d.SetTimeFormat(tfHHMMSS); },
       [](const TDTLabel& d) { return d.TimeFormat() == tfHHMMSS; }, 1},
      {"DateOrder new", [](TDTLabel& d) { d.SetDAteOrder(doDDMMYY); },
       [](const TDTLabel& d) { return d.DateOrder() == doDDMMYY; }, 1},
      {"DateOrder same", [](TDTLabel& d) { d.SetDAteOrder(doYYMMDD); },
       [](const TDTLabel& d) { return d.DateOrder() == doYYMMDD; }, 1},
      {"DateSeparator new", [](TDTLabel& d) { d.SetDateSeparator(u'/'); },
       [](const TDTLabel& d) { return d.DateSeparator() == u'/'; }, 1},
      {"DateSeparator same", [](TDTLabel& d) { d.SetDateSeparator(u'.'); },
       [](const TDTLabel& d) { return d.DateSeparator() == u'.'; }, 0},
      {"TimeSeparator new", [](TDTLabel& d) { d.SetTimeSeparator(u'h'); },
       [](const TDTLabel& d) { return d.TimeSeparator() == u'h'; }, 1},
      {"TimeSeparator same", [](TDTLabel& d) { d.SetTimeSeparator(u':'); },
       [](const TDTLabel& d) { return d.TimeSeparator() == u':'; }, 0},
      {"YearLength new", [](TDTLabel& d) { d.SetYearLength(ylYY); },
       [](const TDTLabel& d) { return d.YearLength() == ylYY; }, 1},
      {"YearLength same", [](TDTLabel& d) { d.SetYearLength(ylYYYY); },
       [](const TDTLabel& d) { return d.YearLength() == ylYYYY; }, 0},
      {"MonthName new", [](TDTLabel& d) { d.SetMonthName(true); },
       [](const TDTLabel& d) { return d.MonthName(); }, 1},
      {"MonthName same", [](TDTLabel& d) { d.SetMonthName(false); },
       [](const TDTLabel& d) { return !d.MonthName(); }, 0},
      {"DateForTime new", [](TDTLabel& d) { d.SetDateForTime(dtAllTicks); },
       [](const TDTLabel& d) { return d.DateForTime() == dtAllTicks; }, 1},
      {"DateForTime same", [](TDTLabel& d) { d.SetDateForTime(dtOnePerChart); },
       [](const TDTLabel& d) { return d.DateForTime() == dtOnePerChart; }, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TDTLabel d;
    Counter n;
    d.SetOnChange(n.Handler());
    k.set(d);
    EXPECT_TRUE(k.holds(d));
    EXPECT_EQ(n.calls, k.calls);
    // The sender is checked only where a notification is expected.
    if (k.calls) {
      EXPECT_EQ(n.sender, &d);
    }
  }
}

TEST(TDTLabel, AssignCopiesSettingsAndHandlerSilently) {
  TDTLabel src;
  src.SetTimeFormat(tfHHhMM);
  src.SetDateSeparator(u'-');
  src.SetTimeSeparator(u'.');
  src.SetYearLength(ylNone);
  src.SetMonthName(true);
  src.SetDAteOrder(doMMDDYY);
  src.SetDateForTime(dtOnePerDay);
  Counter srcCalls;
  src.SetOnChange(srcCalls.Handler());

  TDTLabel dst;
  Counter own;
  dst.SetOnChange(own.Handler());
  // As with the crosshair, the values and the handler are copied without calling either handler.
  dst.Assign(&src);
  EXPECT_EQ(own.calls, 0);
  EXPECT_EQ(dst.TimeFormat(), tfHHhMM);
  EXPECT_EQ(dst.DateSeparator(), u'-');
  EXPECT_EQ(dst.TimeSeparator(), u'.');
  EXPECT_EQ(dst.YearLength(), ylNone);
  EXPECT_TRUE(dst.MonthName());
  EXPECT_EQ(dst.DateOrder(), doMMDDYY);
  EXPECT_EQ(dst.DateForTime(), dtOnePerDay);
  // dst's setter now fires the copied source handler, with dst as sender.
  dst.SetMonthName(false);
  EXPECT_EQ(srcCalls.calls, 1);
  EXPECT_EQ(srcCalls.sender, &dst);
  EXPECT_EQ(own.calls, 0);

  TDTLabel viaAssignTo;
  src.AssignTo(&viaAssignTo);
  EXPECT_EQ(viaAssignTo.DateSeparator(), u'-');
  TCrossHair other;
  // A TCrossHair is refused in both directions with EConvertError.
  EXPECT_THROW(dst.Assign(&other), EConvertError);
  EXPECT_THROW(src.AssignTo(&other), EConvertError);
}

}  // namespace
}  // namespace kvo
