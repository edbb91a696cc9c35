/*
 * Tests the text label's defaults, its setters and change event, copying between labels, and its
 * XML writer and reader over real files in a temporary directory. The helpers either write a label
 * through a fresh text file and return the bytes, or put bytes into a file, open it for reading
 * and call the reader, so every file test takes the same path through TTextFile. Element builds
 * the start and closing tags that the reader looks for, with the signature text on the start line,
 * so reading tests supply only the child tags. Tests attach a Counter to the label to check how
 * often, and with which sender, the change event fires.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "kvobase/kvobase.h"
#include "platform/convert.h"
#include "platform/exceptions.h"
#include "platform/textfile.h"
#include "support/files.h"
#include "support/notify.h"
#include "support/tempdir.h"

namespace kvo {
namespace {

using kvo::testing::Slurp;
using kvo::testing::Spit;
using kvo::testing::TempDir;

// Writes with `write` into a fresh file and returns its bytes. (A new file
// each time: truncating a written file makes the file system flush it.)
std::string Written(const TempDir& dir, const std::function<void(TTextFile&)>& write) {
  const std::string path = dir.file("w.xml");
  // The result of remove is ignored, so the first call, when no file exists yet, goes on, and
  // Rewrite always starts from a file that did not exist before.
  std::remove(path.c_str());
  TTextFile f(FromUtf8(path));
  // Rewrite opens the file for writing; the writer raises on a file that is not open for writing,
  // as FileErrorsRaise shows.
  f.Rewrite();
  write(f);
  // Closed before Slurp so that all written bytes are in the file when it is read back.
  f.Close();
  return Slurp(path);
}

std::string WrittenLabel(const TempDir& dir, const TCustomTextLabel& l, bool header = false,
                         const String& id = u"L", int32_t indent = 0) {
  // Header, identifier and indent go to the writer unchanged; the defaults give no declaration,
  // identifier L and indent 0, which the writer turns into one blank.
  return Written(dir, [&](TTextFile& f) { l.WriteToOpenXMLFile(f, header, id, indent); });
}

// Reads a label from the given bytes; the result of the read.
bool ReadBytes(const TempDir& dir, const std::string& bytes, TCustomTextLabel& l,
               const String& id = u"") {
  const std::string path = dir.file("r.xml");
  std::remove(path.c_str());
  Spit(path, bytes);
  TTextFile f(FromUtf8(path));
  // Reset opens the file for reading from its start; the reader then matches the identifier, and
  // an empty one takes the first element it finds.
  f.Reset();
  return l.ReadFromOpenXMLFile(f, id);
}

// A file with one element of the given tag lines (each followed by CR LF).
std::string Element(const std::string& body, const std::string& id = "L") {
  // The body goes between the start line and the closing tag as given, so each caller ends its tag
  // lines with CR LF itself; the leading CR LF matches what the writer puts before an element when
  // no declaration is written.
  return "\r\n <custtextlbl sig=\"ZEZIZezov\" vers=\"1.0\" id=\"" + id + "\">\r\n" + body +
         " </custtextlbl>\r\n";
}

// Values a new label holds before any setter or read; the file tests use some of them, such as
// layer 1 and an empty caption, as the untouched state.
TEST(TCustomTextLabel, Defaults) {
  TCustomTextLabel l;
  EXPECT_EQ(l.PosX(), 100.0);
  EXPECT_EQ(l.PosY(), 10.0);
  EXPECT_EQ(l.Layer(), 1);
  EXPECT_EQ(l.XShadow(), 0);
  EXPECT_EQ(l.YShadow(), 0);
  EXPECT_EQ(l.ColorShadow(), 0x808080);
  EXPECT_EQ(l.Alignment(), taCenter);
  EXPECT_EQ(l.VertAlign(), vaBottom);
  EXPECT_EQ(l.AttachDat(), tlamNone);
  EXPECT_EQ(l.ColorBkg(), 0xC0C0C0);
  EXPECT_EQ(l.ColorBrd(), 0x000000);
  EXPECT_FALSE(l.TransPar());
  EXPECT_EQ(l.Font().Name(), u"Sans");
  EXPECT_TRUE(l.Caption().empty());
  EXPECT_EQ(l.Mode(), tlsimple);
  EXPECT_TRUE(l.Visible());
}

// Each case runs on a fresh label with a Counter attached, then checks the stored value and the
// number of change events; calls is 0 exactly where the setter must leave the label alone.
TEST(TCustomTextLabel, SettersStoreAndNotify) {
  struct Case {
    const char* what;
    std::function<void(TCustomTextLabel&)> set;
    std::function<bool(const TCustomTextLabel&)> holds;
    int calls;
  };
  TFont bold;
  bold.SetName(u"Mono");
  bold.SetStyle({fsBold});
  // PosY set to its default 10 still fires once, so that setter does not compare with the old
  // value; layers 0 and 17, outside 1..16, are dropped with no event; the font is copied rather
  // than kept as a pointer.
  const Case cases[] = {
      {"PosX", [](auto& l) { l.SetTxtLblPosX(-3.5); }, [](auto& l) { return l.PosX() == -3.5; }, 1},
      {"PosY same", [](auto& l) { l.SetTxtLblPosY(10); }, [](auto& l) { return l.PosY() == 10; },
       1},
      {"Layer 16", [](auto& l) { l.SetTxtLblLayer(16); }, [](auto& l) { return l.Layer() == 16; },
       1},
      {"Layer 1", [](auto& l) { l.SetTxtLblLayer(1); }, [](auto& l) { return l.Layer() == 1; }, 1},
      {"Layer 0", [](auto& l) { l.SetTxtLblLayer(0); }, [](auto& l) { return l.Layer() == 1; }, 0},
      {"Layer 17", [](auto& l) { l.SetTxtLblLayer(17); }, [](auto& l) { return l.Layer() == 1; },
       0},
      {"ShadowDx", [](auto& l) { l.SetTxtLblShadowDx(-4); },
       [](auto& l) { return l.XShadow() == -4; }, 1},
      {"ShadowDy", [](auto& l) { l.SetTxtLblShadowDy(5); },
       [](auto& l) { return l.YShadow() == 5; }, 1},
      {"ColorShadow", [](auto& l) { l.SetTxtLblColorShadow(1); },
       [](auto& l) { return l.ColorShadow() == 1; }, 1},
      {"Alignment", [](auto& l) { l.SetTxtLblAlignment(taLeftJustify); },
       [](auto& l) { return l.Alignment() == taLeftJustify; }, 1},
      {"VertAlignment", [](auto& l) { l.SetTxtLblVertAlignment(vaTop); },
       [](auto& l) { return l.VertAlign() == vaTop; }, 1},
      {"ScreenPos", [](auto& l) { l.SetTxtLblScreenPos(tlamBoth); },
       [](auto& l) { return l.AttachDat() == tlamBoth; }, 1},
      {"ColorBkg", [](auto& l) { l.SetTxtLblColorBkg(2); },
       [](auto& l) { return l.ColorBkg() == 2; }, 1},
      {"ColorBrd", [](auto& l) { l.SetTxtLblColorBrd(3); },
       [](auto& l) { return l.ColorBrd() == 3; }, 1},
      {"Transpar", [](auto& l) { l.SetTxtLblTranspar(true); }, [](auto& l) { return l.TransPar(); },
       1},
      {"Font", [&bold](auto& l) { l.SetTxtLblFont(&bold); },
       [&bold](auto& l) {
         // The label keeps its own font object and only takes name and style from the given one.
         return &l.Font() != &bold && l.Font().Name() == u"Mono" &&
                l.Font().Style() == TFontStyles{fsBold};
       },
       1},
      {"Caption controls",
       [](auto& l) {
         // Tab, CR and the unit separator 0x1F become blanks; LF stays as a line break and DEL
         // (0x7F) passes through unchanged.
         l.SetTxtLblCaption(
             u"a\tb\rc\nd\x1F"
             u"e\x7F");
       },
       [](auto& l) { return l.Caption() == u"a b c\nd e\x7F"; }, 1},
      {"Mode", [](auto& l) { l.SetTxtLblMode(tlShadow); },
       [](auto& l) { return l.Mode() == tlShadow; }, 1},
      {"Visible", [](auto& l) { l.SetTxtLblVisible(false); }, [](auto& l) { return !l.Visible(); },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCustomTextLabel l;
    Counter n;
    l.SetOnChange(n.Handler());
    c.set(l);
    EXPECT_TRUE(c.holds(l));
    EXPECT_EQ(n.calls, c.calls);
    if (c.calls) {
      // The event reports the label itself as its sender.
      EXPECT_EQ(n.sender, &l);
    }
  }
  TCustomTextLabel l;
  // A null font is refused with EConvertError instead of being ignored.
  EXPECT_THROW(l.SetTxtLblFont(nullptr), EConvertError);
}

// Assign copies every property without firing either label's event; dst keeps its own font object,
// which reports its own change once, and the OnChange handler comes over from src, as the later
// set on dst shows by reaching srcCalls.
TEST(TCustomTextLabel, AssignCopiesEverythingSilently) {
  TCustomTextLabel src;
  src.SetTxtLblPosX(1);
  src.SetTxtLblPosY(2);
  src.SetTxtLblLayer(7);
  src.SetTxtLblShadowDx(3);
  src.SetTxtLblShadowDy(4);
  src.SetTxtLblColorShadow(5);
  src.SetTxtLblAlignment(taRightJustify);
  src.SetTxtLblVertAlignment(vaCenter);
  src.SetTxtLblScreenPos(tlamYOnly);
  src.SetTxtLblColorBkg(6);
  src.SetTxtLblColorBrd(7);
  src.SetTxtLblTranspar(true);
  src.Font().SetSize(20);
  src.SetTxtLblCaption(u"two\nlines");
  src.SetTxtLblMode(tlBox);
  src.SetTxtLblVisible(false);
  Counter srcCalls;
  src.SetOnChange(srcCalls.Handler());

  TCustomTextLabel dst;
  Counter own, fontCalls;
  dst.SetOnChange(own.Handler());
  TFont* const font = &dst.Font();
  font->SetOnChange(fontCalls.Handler());
  dst.Assign(&src);
  EXPECT_EQ(own.calls, 0);
  EXPECT_EQ(srcCalls.calls, 0);
  EXPECT_EQ(&dst.Font(), font);
  EXPECT_EQ(dst.Font().Size(), 20);
  EXPECT_EQ(fontCalls.calls, 1);  // the font reports its own change
  EXPECT_EQ(dst.PosX(), 1);
  EXPECT_EQ(dst.PosY(), 2);
  EXPECT_EQ(dst.Layer(), 7);
  EXPECT_EQ(dst.XShadow(), 3);
  EXPECT_EQ(dst.YShadow(), 4);
  EXPECT_EQ(dst.ColorShadow(), 5);
  EXPECT_EQ(dst.Alignment(), taRightJustify);
  EXPECT_EQ(dst.VertAlign(), vaCenter);
  EXPECT_EQ(dst.AttachDat(), tlamYOnly);
  EXPECT_EQ(dst.ColorBkg(), 6);
  EXPECT_EQ(dst.ColorBrd(), 7);
  EXPECT_TRUE(dst.TransPar());
  EXPECT_EQ(dst.Caption(), u"two\nlines");
  EXPECT_EQ(dst.Mode(), tlBox);
  EXPECT_FALSE(dst.Visible());
  dst.SetTxtLblVisible(true);
  // The handler copied from src now serves dst: one call, with dst as sender.
  EXPECT_EQ(srcCalls.calls, 1);
  EXPECT_EQ(srcCalls.sender, &dst);

  TCustomTextLabel viaAssignTo;
  // AssignTo copies in the other direction under the same rules.
  src.AssignTo(&viaAssignTo);
  EXPECT_EQ(viaAssignTo.Caption(), u"two\nlines");
  TFont other;
  // Both directions raise EConvertError when the other object is not a label.
  EXPECT_THROW(dst.Assign(&other), EConvertError);
  EXPECT_THROW(src.AssignTo(&other), EConvertError);
}

// With a declaration and indent 2 the output is the declaration, an empty line and a comment line,
// then the start tag at the indent and each child two blanks deeper, every line ending in CR LF.
// Positions use the width-12 exponent form, colours a $ with six hex digits, booleans 0 or 1, and
// enumerations their names.
TEST(TCustomTextLabelFile, NewLabelWritesExactBytes) {
  TempDir dir;
  TCustomTextLabel l;
  EXPECT_EQ(WrittenLabel(dir, l, true, u"Label1", 2),
            "  <?xml version=\"1.0\"?>\r\n"
            "\r\n"
            "  <!-- TCustomTextLabel / Kvo Component Suite -->\r\n"
            "  <custtextlbl sig=\"ZEZIZezov\" vers=\"1.0\" id=\"Label1\">\r\n"
            "    <posxy x= 1.000E+0002 y= 1.000E+0001 />\r\n"
            "    <caption></caption>\r\n"
            "    <colors brd=$000000 bg=$C0C0C0 shdw=$808080 />\r\n"
            "    <shadowofs dx=0 dy=0 />\r\n"
            "    <layer val=1 />\r\n"
            "    <transparent val=0 />\r\n"
            "    <visible val=1 />\r\n"
            "    <alignment horiz=taCenter vert=vaBottom />\r\n"
            "    <attachmode val=tlamNone />\r\n"
            "    <font name=\"Sans\" size=10 color=$000000 style=\"\" />\r\n"
            "    <style val=tlsimple />\r\n"
            "  </custtextlbl>\r\n");
}

// Every property is set off its default, and each expected line is searched for in the output
// rather than compared whole.
TEST(TCustomTextLabelFile, WriterSettingsAndIndentation) {
  TempDir dir;
  TCustomTextLabel l;
  l.SetTxtLblCaption(u"x\ny \u00E9");
  // The high byte is dropped on writing: 0xFF00000F comes out as $00000F, and the font colour
  // 0x12345678 as $345678.
  l.SetTxtLblColorBkg(static_cast<TColor>(0xFF00000F));
  l.SetTxtLblColorBrd(0xABCDEF);
  l.SetTxtLblShadowDx(-3);
  // The smallest int32_t is written in full with its sign, as -2147483648.
  l.SetTxtLblShadowDy(std::numeric_limits<int32_t>::min());
  l.SetTxtLblTranspar(true);
  l.SetTxtLblVisible(false);
  l.SetTxtLblAlignment(taLeftJustify);
  l.SetTxtLblVertAlignment(vaTop);
  l.SetTxtLblScreenPos(tlamXOnly);
  l.SetTxtLblMode(tlUnderline);
  // The styles are set out of order, and the writer still lists them as bold, underline,
  // strikeout.
  l.Font().SetStyle({fsStrikeOut, fsBold, fsUnderline});
  l.Font().SetColor(static_cast<TColor>(0x12345678));
  l.Font().SetName(u"Deja Vu");
  // The identifier is written between quotes as given, so its inner quote appears unchanged in the
  // start tag.
  const std::string text = WrittenLabel(dir, l, false, u"a\"b", 1);
  for (const char* part :
       {" <custtextlbl sig=\"ZEZIZezov\" vers=\"1.0\" id=\"a\"b\">\r\n",
        "   <caption>x\ny \xC3\xA9</caption>\r\n",
        "   <colors brd=$ABCDEF bg=$00000F shdw=$808080 />\r\n",
        "   <shadowofs dx=-3 dy=-2147483648 />\r\n", "   <transparent val=1 />\r\n",
        "   <visible val=0 />\r\n", "   <alignment horiz=taLeftJustify vert=vaTop />\r\n",
        "   <attachmode val=tlamXOnly />\r\n",
        "   <font name=\"Deja Vu\" size=10 color=$345678 style=\"fsBold fsUnderline fsStrikeOut\" "
        "/>\r\n",
        "   <style val=tlUnderline />\r\n"}) {
    SCOPED_TRACE(part);
    EXPECT_NE(text.find(part), std::string::npos);
  }
  EXPECT_EQ(text.substr(0, 3), "\r\n ");  // no declaration, but the empty line

  struct Case {
    int32_t indent;
    size_t blanks;
  };
  // Indent 0 and negative values give one blank and values above 255 give 255; children sit at the
  // indent plus two blanks, and no line may be one or three blanks deeper than the indent.
  for (const Case c :
       {Case{0, 1}, Case{-5, 1}, Case{1, 1}, Case{7, 7}, Case{255, 255}, Case{300, 255}}) {
    SCOPED_TRACE(c.indent);
    const std::string t = WrittenLabel(dir, TCustomTextLabel(), true, u"", c.indent);
    const std::string ind(c.blanks, ' ');
    // With a declaration the output begins with the clamped indent followed by <?xml.
    EXPECT_EQ(t.substr(0, c.blanks + 5), ind + "<?xml");
    EXPECT_NE(t.find("\r\n" + ind + "  <layer val=1 />\r\n"), std::string::npos);
    EXPECT_NE(t.find("\r\n" + ind + "<custtextlbl "), std::string::npos);
    EXPECT_EQ(t.find("\r\n" + ind + " <"), std::string::npos);
    EXPECT_EQ(t.find("\r\n" + ind + "   "), std::string::npos);
    EXPECT_NE(t.find("\r\n" + ind + "</custtextlbl>\r\n"), std::string::npos);
  }
}

// Positions are written 12 characters wide: a sign or blank, four significant digits, E, the
// exponent's sign and four exponent digits; infinities and NaN are right-aligned words.
TEST(TCustomTextLabelFile, PositionsInTheWidth12ExponentForm) {
  struct Case {
    double x;
    const char* text;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // 12345 is 1.2345E4, an exact tie, and rounds away from zero to 1.235; 9.9995 as a double lies
  // just below the tie and stays 9.999; 9.99951 rounds to 10.000, which becomes 1.000E+0001;
  // negative zero is written as 0.000 with a blank.
  const Case cases[] = {
      {100, " 1.000E+0002"},
      {10, " 1.000E+0001"},
      {123.456, " 1.235E+0002"},
      {98765.432, " 9.877E+0004"},
      {-0.00012, "-1.200E-0004"},
      {12345, " 1.235E+0004"},  // exact tie: away from zero
      {-1.0625, "-1.063E+0000"},  // exact tie: away from zero
      {1.06249999999999, " 1.062E+0000"},
      {9.9995, " 9.999E+0000"},  // the double is just below the tie
      {9.99951, " 1.000E+0001"},  // carry into the exponent
      {9.99949999, " 9.999E+0000"},
      {0.0, " 0.000E+0000"},
      {-0.0, " 0.000E+0000"},
      {1e-300, " 1.000E-0300"},
      {std::numeric_limits<double>::max(), " 1.798E+0308"},
      {std::numeric_limits<double>::denorm_min(), " 4.941E-0324"},
      {inf, "         Inf"},
      {-inf, "        -Inf"},
      {std::numeric_limits<double>::quiet_NaN(), "         NaN"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TCustomTextLabel l;
    l.SetTxtLblPosX(c.x);
    // PosY gets the negated value only so both coordinates are set; only x is checked.
    l.SetTxtLblPosY(-c.x);
    const std::string t = WrittenLabel(dir, l);
    const size_t at = t.find("<posxy x=");
    ASSERT_NE(at, std::string::npos);
    // Offset 9 skips the nine characters of <posxy x= to reach the 12-character field.
    EXPECT_EQ(t.substr(at + 9, 12), c.text);
  }
}

// Each value text goes through the reader of its kind.
TEST(TCustomTextLabelFile, ReadsNumbersByTheirRules) {
  struct Case {
    std::string tag;  // the tag line in the element
    std::function<bool(const TCustomTextLabel&)> holds;
  };
  // The bound that overflowing reals clamp to, which is below the largest double.
  const double maxD = 1.7e308;
  // Each maker returns a check of one field against a value, which keeps the one-field cases
  // short.
  auto x = [](double v) { return [v](const TCustomTextLabel& l) { return l.PosX() == v; }; };
  auto dx = [](int32_t v) { return [v](const TCustomTextLabel& l) { return l.XShadow() == v; }; };
  auto bg = [](TColor v) { return [v](const TCustomTextLabel& l) { return l.ColorBkg() == v; }; };
  // Reals take a point or comma as decimal sign and keep the longest valid prefix (1.5abc gives
  // 1.5, an unfinished exponent is dropped), yet 12.5.7 reads 0; huge exponents clamp to ±1.7E308
  // and tiny ones to 0; integers wrap modulo 2^32 (4294967297 gives 1); colours are hex with or
  // without $, and 123456789 keeps only its low 32 bits, 0x23456789.
  const Case cases[] = {
      {"<posxy x=1,5 y=2 />", x(1.5)},
      {"<posxy x=1.5 y=2 />", x(1.5)},
      {"<posxy x=-2.5E+0003 y=2 />", x(-2500)},
      {"<posxy x=12.5.7 y=2 />", x(0)},
      {"<posxy x=1.5abc y=2 />", x(1.5)},
      {"<posxy x=1E y=2 />", x(1)},
      {"<posxy x=1E+ y=2 />", x(1)},
      {"<posxy x=1.5e- y=2 />", x(1.5)},
      {"<posxy x=5. y=2 />", x(5)},
      {"<posxy x=,25 y=2 />", x(0.25)},
      {"<posxy x=. y=2 />", x(0)},
      {"<posxy x=.E5 y=2 />", x(0)},
      {"<posxy x=+ y=2 />", x(0)},
      {"<posxy x=+-1 y=2 />", x(0)},
      {"<posxy x=1e5.3 y=2 />", x(1e5)},
      {"<posxy x=\"  3 4\" y=2 />", x(3)},
      {"<posxy X=7 Y=2 />", x(7)},
      {"<posxy x=1E99999 y=2 />", x(maxD)},
      {"<posxy x=-1E400 y=2 />", x(-maxD)},
      {"<posxy x=1E-400 y=2 />", x(0)},
      {"<posxy x=1E00000000000000000002 y=2 />", x(100)},
      {"<posxy x=1" + std::string(400, '0') + "E-400 y=2 />", x(1)},
      {"<posxy x= 1.235E+0002 y=2 />", x(123.5)},  // blanks after "=" are skipped
      {"<posxy x=\"1.5 \" y=2 />", x(1.5)},
      {"<posxy x=1 />", [](auto& l) { return l.PosX() == 1 && l.PosY() == 0; }},
      {"<posxy a==1 x=3 y=2 />", [](auto& l) { return l.PosX() == 0 && l.PosY() == 0; }},
      {"<shadowofs dx=-12 dy=3 />", dx(-12)},
      {"<shadowofs dx=+7 />", [](auto& l) { return l.XShadow() == 7 && l.YShadow() == 0; }},
      {"<shadowofs dx=12a />", dx(12)},
      {"<shadowofs dx=abc />", dx(0)},
      {"<shadowofs dx=4294967297 />", dx(1)},
      {"<shadowofs dx=-2147483648 />", dx(std::numeric_limits<int32_t>::min())},
      {"<shadowofs DX=\" 5\" dy = 3 />",
       [](auto& l) { return l.XShadow() == 5 && l.YShadow() == 3; }},
      {"<colors bg=$c0c0c0 />", bg(0xC0C0C0)},
      {"<colors bg=ff />", bg(0xFF)},
      {"<colors bg=\"$ 12\" />", bg(0x12)},
      {"<colors bg=\" $12\" />", bg(0)},
      {"<colors bg=123456789 />", bg(0x23456789)},
      {"<colors bg=$FF00000F />", bg(static_cast<TColor>(0xFF00000F))},
      {"<colors bg=12G4 />", [](auto& l) { return l.ColorBkg() == 0x12 && l.ColorBrd() == 0; }},
      {"<layer val=40 />", [](auto& l) { return l.Layer() == 40; }},
      {"<layer val=-3 />", [](auto& l) { return l.Layer() == -3; }},
      {"<transparent val=1 />", [](auto& l) { return l.TransPar(); }},
      {"<transparent val=2 />", [](auto& l) { return !l.TransPar(); }},
      {"<visible val=0 />", [](auto& l) { return !l.Visible(); }},
      {"<visible val=01 />", [](auto& l) { return l.Visible(); }},
      {"<alignment horiz=taLeftJustify vert=vaTop />",
       [](auto& l) { return l.Alignment() == taLeftJustify && l.VertAlign() == vaTop; }},
      {"<alignment horiz=taleftjustify vert=vaCentre />",
       [](auto& l) { return l.Alignment() == taCenter && l.VertAlign() == vaBottom; }},
      {"<alignment vert=vaTop />",
       [](auto& l) { return l.Alignment() == taCenter && l.VertAlign() == vaTop; }},
      {"<attachmode val=tlamBoth /><style val=tlBox /><font name=\"Mono\" size=30 />",
       [](auto& l) {
         return l.AttachDat() == tlamNone && l.Mode() == tlsimple && l.Font().Name() == u"Sans";
       }},
      {"<POSXY x=1 y=2 /><unknown x=5 /><posxy/>", x(1)},
  };
  TempDir dir;
  // Tag and attribute names match without case; layer is read without the setter's 1..16 limit;
  // transparent is true only for 1, while visible reads 01 as true; alignment names must match
  // exactly or the default stays; attachmode, style and font tags are not applied by the reader.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    TCustomTextLabel l;
    Counter n;
    l.SetOnChange(n.Handler());
    // An attribute missing from a tag reads as 0, as y in the x-only posxy shows, and a malformed
    // list such as a==1 leaves both coordinates 0; none of these makes the read fail.
    ASSERT_TRUE(ReadBytes(dir, Element("  " + c.tag + "\r\n"), l));
    EXPECT_TRUE(c.holds(l));
    // Every successful read fires the change event exactly once, whatever the tags held.
    EXPECT_EQ(n.calls, 1);
  }
}

// Random labels (fixed seed) read back as written: positions to four
// significant digits, colours without their high byte, all else exactly;
// writing what was read gives the same bytes.
TEST(TCustomTextLabelFile, RandomLabelsRoundTrip) {
  TempDir dir;
  // A fixed seed makes each failing round repeat.
  std::mt19937 gen(20261213);
  auto pick = [&](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
  const String alphabet = u"ab <x/\n\u00E9\u4E2D=\"'&;";
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    TCustomTextLabel l;
    // A mantissa spread over the signed 32-bit range, scaled by a power of two from -100 to 99, so
    // many exponents are covered.
    l.SetTxtLblPosX(std::ldexp(static_cast<double>(gen()) - 2147483648.0, pick(200) - 100));
    l.SetTxtLblPosY(static_cast<double>(static_cast<int32_t>(gen())) / 1000);
    l.SetTxtLblLayer(1 + pick(16));
    l.SetTxtLblShadowDx(static_cast<int32_t>(gen()));
    l.SetTxtLblShadowDy(pick(21) - 10);
    l.SetTxtLblColorShadow(static_cast<TColor>(gen()));
    l.SetTxtLblColorBkg(static_cast<TColor>(gen()));
    l.SetTxtLblColorBrd(static_cast<TColor>(gen()));
    l.SetTxtLblAlignment(static_cast<TAlignment>(pick(3)));
    l.SetTxtLblVertAlignment(static_cast<TVerticalAlignment>(pick(3)));
    l.SetTxtLblTranspar(pick(2) == 1);
    l.SetTxtLblVisible(pick(2) == 1);
    String caption;
    for (int i = pick(12); i > 0; --i) caption += alphabet[pick(static_cast<int>(alphabet.size()))];
    // A caption holding </ is emptied, so the test only checks captions the reader can take back
    // whole.
    if (caption.find(u"</") != String::npos) caption.clear();
    l.SetTxtLblCaption(caption);
    const std::string text = WrittenLabel(dir, l, pick(2) == 1, u"Id" + IntToStr(round), pick(4));

    TCustomTextLabel r;
    // The identifier is asked for in upper case; the reader matches it without case.
    ASSERT_TRUE(ReadBytes(dir, text, r, u"ID" + IntToStr(round)));
    // A relative tolerance of 5.0001e-4 is half a unit in the fourth significant digit plus a
    // small margin.
    EXPECT_NEAR(r.PosX(), l.PosX(), std::fabs(l.PosX()) * 5.0001e-4);
    EXPECT_NEAR(r.PosY(), l.PosY(), std::fabs(l.PosY()) * 5.0001e-4);
    EXPECT_EQ(r.Layer(), l.Layer());
    EXPECT_EQ(r.XShadow(), l.XShadow());
    EXPECT_EQ(r.YShadow(), l.YShadow());
    EXPECT_EQ(r.ColorShadow(), l.ColorShadow() & 0xFFFFFF);
    EXPECT_EQ(r.ColorBkg(), l.ColorBkg() & 0xFFFFFF);
    EXPECT_EQ(r.ColorBrd(), l.ColorBrd() & 0xFFFFFF);
    EXPECT_EQ(r.Alignment(), l.Alignment());
    EXPECT_EQ(r.VertAlign(), l.VertAlign());
    EXPECT_EQ(r.TransPar(), l.TransPar());
    EXPECT_EQ(r.Visible(), l.Visible());
    EXPECT_EQ(r.Caption(), l.Caption());
    // Attach mode is not read back, so it is copied from the original before rewriting.
    r.SetTxtLblScreenPos(l.AttachDat());
    // The header flag and indent are recovered from the text: without a declaration it starts with
    // CR LF, so the first < sits two places further on; indent 0 wrote one blank, and passing 1
    // gives the same bytes.
    EXPECT_EQ(WrittenLabel(dir, r, text[0] != '\r', u"Id" + IntToStr(round),
                           static_cast<int32_t>(text.find('<') - (text[0] == '\r' ? 2 : 0))),
              text);
  }
}

// Two elements are written to one file, the second with an identifier padded by blanks; each case
// opens the file again and reads once per listed identifier, each read continuing from where the
// last one stopped.
TEST(TCustomTextLabelFile, FindsElementsByIdentifierAndInOrder) {
  TempDir dir;
  TCustomTextLabel a, b;
  a.SetTxtLblCaption(u"first");
  b.SetTxtLblCaption(u"second");
  const std::string path = dir.file("two.xml");
  {
    TTextFile f(FromUtf8(path));
    f.Rewrite();
    a.WriteToOpenXMLFile(f, true, u"LABEL1", 2);
    b.WriteToOpenXMLFile(f, false, u" Other ", 2);
    f.Close();
  }
  struct Case {
    const char* what;
    std::vector<String> ids;
    std::vector<String> captions;  // after each read; empty = false
  };
  const Case cases[] = {
      {"by identifier, case ignored", {u"Label1"}, {u"first"}},
      {"skips another identifier", {u"other"}, {u"second"}},
      {"blanks of the file's identifier trimmed", {u"OTHER"}, {u"second"}},
      {"empty identifier takes the first", {u""}, {u"first"}},
      {"two in order with identifiers", {u"label1", u"other"}, {u"first", u"second"}},
      {"two in order without", {u"", u""}, {u"first", u"second"}},
      {"none after the last", {u"other", u""}, {u"second", u""}},
      {"blanks of the asked identifier are not trimmed", {u" other "}, {u""}},
      {"unknown identifier", {u"label2"}, {u""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTextFile f(FromUtf8(path));
    f.Reset();
    for (size_t i = 0; i < c.ids.size(); ++i) {
      TCustomTextLabel r;
      r.SetTxtLblCaption(u"");
      // An empty expected caption means the read must return false.
      EXPECT_EQ(r.ReadFromOpenXMLFile(f, c.ids[i]), !c.captions[i].empty());
      EXPECT_EQ(r.Caption(), c.captions[i]);
    }
  }
}

// A caption with an LF, and the border colour written after it, both survive a write and a read.
TEST(TCustomTextLabelFile, CaptionContent) {
  TempDir dir;
  TCustomTextLabel l;
  l.SetTxtLblCaption(u"line 1\nline 2");
  l.SetTxtLblColorBrd(0x0000FF);
  TCustomTextLabel r;
  ASSERT_TRUE(ReadBytes(dir, WrittenLabel(dir, l), r));
  EXPECT_EQ(r.Caption(), u"line 1\nline 2");
  EXPECT_EQ(r.ColorBrd(), 0x0000FF);

  // A ">" in a caption ends its content; the colours tag after it is
  // swallowed by the caption's closing tag, so the colours stay.
  l.SetTxtLblCaption(u"a>b");
  TCustomTextLabel s;
  ASSERT_TRUE(ReadBytes(dir, WrittenLabel(dir, l), s));
  EXPECT_EQ(s.Caption(), u"a");
  EXPECT_EQ(s.ColorBrd(), 0x000000);
  EXPECT_EQ(s.ColorBkg(), 0xC0C0C0);
  EXPECT_EQ(s.Layer(), 1);

  // Content read raw: control characters are not replaced on reading.
  TCustomTextLabel t;
  ASSERT_TRUE(ReadBytes(dir, Element("<caption>x\ty\r\nz<</caption>\r\n"), t));
  EXPECT_EQ(t.Caption(), u"x\ty\r\nz<");
}

// Files that end or break inside the element, or never start one, change
// nothing and notify nobody.
TEST(TCustomTextLabelFile, BrokenFilesChangeNothing) {
  // A start line with the tag name and the signature but no vers attribute; the reader does not
  // need vers.
  const std::string start = "<custtextlbl sig=\"ZEZIZezov\" id=\"L\">\r\n";
  const std::string body = "<layer val=9 /><caption>c</caption>";
  // Each case must make the read return false and leave the label untouched with no event: no
  // element, no signature on the start line or only on an earlier line, an element cut off before
  // its closing tag, an unclosed caption or tag, or the identifier X where l is asked for.
  const std::string cases[] = {
      "",
      "no element here\r\n<layer val=9 />",
      "<custtextlbl id=\"L\">" + body + "</custtextlbl>",  // no signature on the line
      "ZEZIZezov\r\n<custtextlbl id=\"L\">" + body + "</custtextlbl>",
      start,
      start + body,
      start + body + "</custtextlbl",  // closing tag cut off
      start + body + "<custtextlbl/>",
      start + "<caption>never closed",
      start + "<posxy x=1 y=2",
      "<CUSTTEXTLBL sig=ZEZIZEZOV id=\"X\">" + body + "</custtextlbl>",
  };
  TempDir dir;
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes);
    TCustomTextLabel l;
    Counter n;
    l.SetOnChange(n.Handler());
    // The asked identifier l would match L, since case is ignored.
    EXPECT_FALSE(ReadBytes(dir, bytes, l, u"l"));
    EXPECT_EQ(l.Layer(), 1);
    EXPECT_TRUE(l.Caption().empty());
    EXPECT_EQ(n.calls, 0);
  }
  // The same start line is found without a line end, a missing closing
  // quote takes the rest of the line, and a closing tag at the very end
  // completes the element.
  for (const std::string& bytes :
       {start + body + "</custtextlbl>",
        "<CustTextLbl id=\"  l\" ZEZIZezov><layer val=3 />\n" + body + "</custtextlbl>",
        "<custtextlbl zezizezov id=\" l \r\n" + body + "</custtextlbl>"}) {
    SCOPED_TRACE(bytes);
    TCustomTextLabel l;
    // In the second case the identifier "  l" is trimmed to l; in the third the missing quote
    // takes " l " up to the line end, which is trimmed as well.
    EXPECT_TRUE(ReadBytes(dir, bytes, l, u"L"));
    // Layer is 9 in each case, even where a layer 3 tag shares the start line.
    EXPECT_EQ(l.Layer(), 9);
    EXPECT_EQ(l.Caption(), u"c");
  }
}

// A file that is not open raises EInOutError for both reading and writing, and so does writing to
// a file opened for reading; reading from a file opened for writing returns false and leaves the
// label as it was.
TEST(TCustomTextLabelFile, FileErrorsRaise) {
  TempDir dir;
  const std::string path = dir.file("e.xml");
  Spit(path, Element(""));
  TCustomTextLabel l;
  TTextFile f(FromUtf8(path));
  EXPECT_THROW(l.ReadFromOpenXMLFile(f, u""), EInOutError);  // not open
  EXPECT_THROW(l.WriteToOpenXMLFile(f, true, u"", 0), EInOutError);
  f.Reset();
  EXPECT_THROW(l.WriteToOpenXMLFile(f, true, u"", 0), EInOutError);  // open for reading
  f.Close();
  f.Rewrite();
  EXPECT_FALSE(l.ReadFromOpenXMLFile(f, u""));  // open for writing: nothing to read
  EXPECT_EQ(l.Layer(), 1);
}

}  // namespace
}  // namespace kvo
