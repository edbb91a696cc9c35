/*
 * Checks a TFont's default settings, that each setter calls the change handler only when the
 * stored value really changes, how Height follows from size and resolution, and how Assign and
 * AssignTo copy settings between fonts. Every case builds its own font and Counter handler, so
 * calls from one case never carry into the next. Assign must fire the target's own handler once
 * per real change, keep that handler rather than take the source's, and raise EConvertError for
 * anything that is not a TFont.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "platform/classes.h"
#include "platform/exceptions.h"
#include "platform/font.h"
#include "support/notify.h"

namespace kvo {
namespace {

TEST(TFont, Defaults) {
  TFont f;
  EXPECT_EQ(f.Name(), u"Sans");
  EXPECT_EQ(f.Size(), 10);
  EXPECT_EQ(f.Color(), 0x000000);
  EXPECT_TRUE(f.Style().Empty());
  EXPECT_EQ(f.PixelsPerInch(), 96);
  EXPECT_EQ(f.Height(), 13);  // 10 * 96 / 72 = 13.33
  // No handler is attached by default, so OnChange tests false.
  EXPECT_FALSE(f.OnChange());
}

// Each setter notifies exactly when the stored value changes; values it
// refuses leave the font as it was.
TEST(TFont, SettersNotifyOnRealChangesOnly) {
  struct Case {
    const char* what;
    std::function<void(TFont&)> set;
    std::function<bool(const TFont&)> holds;
    int calls;
  };
  const Case cases[] = {
      {"new name", [](TFont& f) { f.SetName(u"Serif"); },
       [](const TFont& f) { return f.Name() == u"Serif"; }, 1},
      {"same name", [](TFont& f) { f.SetName(u"Sans"); },
       [](const TFont& f) { return f.Name() == u"Sans"; }, 0},
      {"empty name", [](TFont& f) { f.SetName(u""); },
       [](const TFont& f) { return f.Name().empty(); }, 1},
      {"new size", [](TFont& f) { f.SetSize(12); }, [](const TFont& f) { return f.Size() == 12; },
       1},
      {"same size", [](TFont& f) { f.SetSize(10); }, [](const TFont& f) { return f.Size() == 10; },
       0},
      {"size 0", [](TFont& f) { f.SetSize(0); }, [](const TFont& f) { return f.Size() == 10; }, 0},
      {"negative size", [](TFont& f) { f.SetSize(-8); },
       [](const TFont& f) { return f.Size() == 10; }, 0},
      {"size 1", [](TFont& f) { f.SetSize(1); }, [](const TFont& f) { return f.Size() == 1; }, 1},
      {"new colour", [](TFont& f) { f.SetColor(0x0000FF); },
       [](const TFont& f) { return f.Color() == 0x0000FF; }, 1},
      {"system colour", [](TFont& f) { f.SetColor(static_cast<TColor>(0xFF000008u)); },
       [](const TFont& f) { return f.Color() == static_cast<TColor>(0xFF000008u); }, 1},
      {"same colour", [](TFont& f) { f.SetColor(0); },
       [](const TFont& f) { return f.Color() == 0; }, 0},
      {"new style",
       [](TFont& f) {
         f.SetStyle({fsBold, fsStrikeOut});
       },
       [](const TFont& f) {
         // The flags are listed in another order than they were set: styles compare as a set.
         return f.Style() == TFontStyles{fsStrikeOut, fsBold};
       },
       1},
      {"same style", [](TFont& f) { f.SetStyle({}); },
       [](const TFont& f) { return f.Style().Empty(); }, 0},
      {"new resolution", [](TFont& f) { f.SetPixelsPerInch(300); },
       [](const TFont& f) { return f.PixelsPerInch() == 300; }, 1},
      {"same resolution", [](TFont& f) { f.SetPixelsPerInch(96); },
       [](const TFont& f) { return f.PixelsPerInch() == 96; }, 0},
      {"resolution 0", [](TFont& f) { f.SetPixelsPerInch(0); },
       [](const TFont& f) { return f.PixelsPerInch() == 96; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh default font per case (Sans, 10, colour 0, no style, 96 ppi) is what the "same" and
    // refused cases compare against.
    TFont f;
    Counter n;
    f.SetOnChange(n.Handler());
    c.set(f);
    EXPECT_TRUE(c.holds(f));
    EXPECT_EQ(n.calls, c.calls);
    // The sender is only compared when a call is expected; with no call there is nothing to
    // compare.
    if (c.calls > 0) {
      EXPECT_EQ(n.sender, &f);
    }
  }
}

TEST(TFont, HeightRoundsAndNeverOverflows) {
  struct Case {
    int32_t size, ppi, height;
  };
  // Height is size * ppi / 72 rounded: 9 * 96 / 72 is exactly 12, 3 * 12 / 72 is 0.5 and goes to
  // 1, 1 / 72 is 0.014 and gives 0. For the largest sizes the product would not fit in 32 bits,
  // and the result is capped at the largest int32.
  const Case cases[] = {{10, 96, 13},
                        {9, 96, 12},
                        {12, 72, 12},
                        {3, 12, 1},  // 0.5 goes up
                        {1, 1, 0},
                        {72, 300, 300},
                        {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(),
                         std::numeric_limits<int32_t>::max()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " pt at " << c.ppi);
    TFont f;
    f.SetSize(c.size);
    f.SetPixelsPerInch(c.ppi);
    EXPECT_EQ(f.Height(), c.height);
  }
}

TEST(TFont, AssignCopiesSettingsNotifiesOnceKeepsHandler) {
  TFont src;
  src.SetName(u"Mono");
  src.SetSize(14);
  src.SetColor(0x123456);
  src.SetStyle({fsItalic, fsUnderline});
  src.SetPixelsPerInch(120);
  Counter srcCalls;
  src.SetOnChange(srcCalls.Handler());

  TFont dst;
  Counter n;
  dst.SetOnChange(n.Handler());
  // Five settings differ, yet the target's handler fires once for the whole copy.
  dst.Assign(&src);
  EXPECT_EQ(dst.Name(), u"Mono");
  EXPECT_EQ(dst.Size(), 14);
  EXPECT_EQ(dst.Color(), 0x123456);
  EXPECT_EQ(dst.Style(), (TFontStyles{fsItalic, fsUnderline}));
  EXPECT_EQ(dst.PixelsPerInch(), 120);
  EXPECT_EQ(n.calls, 1);
  dst.Assign(&src);  // nothing differs any more
  EXPECT_EQ(n.calls, 1);
  dst.SetSize(15);  // the own handler stayed
  EXPECT_EQ(n.calls, 2);
  // Copying from src is no change to src, so its handler never fired.
  EXPECT_EQ(srcCalls.calls, 0);

  TFont viaAssignTo;
  // AssignTo copies the other way, from src into the font it is given.
  src.AssignTo(&viaAssignTo);
  EXPECT_EQ(viaAssignTo.Name(), u"Mono");
  EXPECT_EQ(viaAssignTo.PixelsPerInch(), 120);
}

TEST(TFont, AssignWithOtherClassesRaises) {
  TFont f;
  TPersistent other;
  EXPECT_THROW(f.Assign(&other), EConvertError);
  // A null source raises the same error instead of being ignored.
  EXPECT_THROW(f.Assign(nullptr), EConvertError);
  EXPECT_THROW(f.AssignTo(&other), EConvertError);
  // The refused calls left the font at its defaults.
  EXPECT_EQ(f.Name(), u"Sans");
}

}  // namespace
}  // namespace kvo
