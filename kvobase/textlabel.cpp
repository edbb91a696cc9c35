#include "kvobase/textlabel.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

#include "kvobase/tables.h"
#include "platform/ascii.h"
#include "platform/convert.h"
#include "platform/exactdecimal.h"
#include "univconst/univconst.h"

namespace kvo {

namespace {

// ---------------------------------------------------------------------------
// Writing

// The exponent form of width 12 (" 1.000E+0002"), the same text the
// string library writes for it.
String ExponentForm12(double x) {
  const std::string t = ExponentFormText(Decompose(x), 12, false);
  return String(t.begin(), t.end());
}

// Low 24 bits in six upper-case hexadecimal digits: the high byte (a system
// colour's marker) has no place in the file.
String Hex6(TColor c) {
  return IntToHex(static_cast<int32_t>(static_cast<uint32_t>(c) & 0xFFFFFFu), 6);
}

// The name of an enumeration value, or an empty name for a value outside
// the table (only a cast can make one), so that no table is read beyond
// its end.
template <size_t N>
StringView NameOf(const std::u16string_view (&table)[N], unsigned value) {
  return value < N ? table[value] : StringView();
}

// ---------------------------------------------------------------------------
// Reading: value texts

constexpr bool IsBlank(Char c) { return c == u' '; }

String TrimBlanks(StringView s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return String(s.substr(b, e - b));
}

// The decimal-number state machine. States 1 to 8 as numbered, 0 = error,
// 9 = end. Character classes in the order they are tested.
enum CharClass { kSep, kSign, kDigit, kBlank, kExp, kOther };
constexpr uint8_t kErr = 0, kEnd = 9;
constexpr uint8_t kNext[9][6] = {
    //  sep   sign  digit blank E     other
    {kErr, kErr, kErr, kErr, kErr, kErr},  // (unused)
    {4, 2, 3, 1, kErr, kErr},  // 1 start
    {4, kErr, 3, kErr, kErr, kErr},  // 2 after sign
    {4, kEnd, 3, kEnd, 6, kEnd},  // 3 integer digits
    {kErr, kEnd, 5, kEnd, 6, kEnd},  // 4 after separator
    {kErr, kEnd, 5, kEnd, 6, kEnd},  // 5 fraction digits
    {kErr, 7, 8, kErr, kErr, kEnd},  // 6 after E
    {kErr, kErr, 8, kErr, kErr, kEnd},  // 7 after exponent sign
    {kEnd, kEnd, 8, kEnd, kEnd, kEnd},  // 8 exponent digits
};

CharClass Classify(Char c) {
  if (c == u'.' || c == u',') return kSep;
  if (c == u'+' || c == u'-') return kSign;
  if (c >= u'0' && c <= u'9') return kDigit;
  if (c == u' ') return kBlank;
  if (c == u'E' || c == u'e') return kExp;
  return kOther;
}

double ReadDecimal(StringView s) {
  String number;
  uint8_t state = 1;
  int32_t exponent = 0;  // value of the exponent digits read so far
  for (size_t i = 0;; ++i) {
    const CharClass cls = i < s.size() ? Classify(s[i]) : kOther;
    state = kNext[state][cls];
    if (state == kErr) return 0;
    if (state == kEnd) break;
    // Exponent digits beyond a value of 4200 would only repeat an overflow
    // or underflow; they are not kept, so the text stays short.
    if (exponent > 4200) continue;
    if (state == 8) exponent = exponent * 10 + (s[i] - u'0');
    number += cls == kSep ? u'.' : s[i];
  }
  if (!number.empty() && number.back() == u'.') number += u'0';
  size_t start = 0;
  while (start < number.size() && IsBlank(number[start])) ++start;
  // ScanDecimal stops before an exponent letter or sign without digits, so
  // "1E" and "1E+" read as 1.
  const DecimalScan scan = ScanDecimal(std::u16string_view(number), start);
  if (!scan.Ok) return 0;
  const double limit = static_cast<double>(uc_MaxDouble);
  return std::clamp(scan.Value, -limit, limit);
}

int32_t ReadInteger(StringView s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
  uint32_t value = 0;  // 32 bits, wrapping
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) value = value * 10u + (s[i] - u'0');
  return static_cast<int32_t>(negative ? 0u - value : value);
}

TColor ReadHexColor(StringView s) {
  size_t i = 0;
  if (!s.empty() && s[0] == u'$') i = 1;
  while (i < s.size() && IsBlank(s[i])) ++i;
  uint32_t value = 0;  // the last eight digits count
  for (; i < s.size(); ++i) {
    const Char c = s[i];
    uint32_t d;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else break;
    value = (value << 4) | d;
  }
  return static_cast<TColor>(value);
}

// The value of attribute Name (lower case) in the attribute text, by the
// name/value walk: names and values separated by "=", values in double
// quotes or ended by a blank. Empty when the attribute is missing or the
// walk fails before it.
String AttributeValue(StringView attrs, StringView name) {
  enum { sName, sAfterEq, sQuoted, sUnquoted, sDone, sFailed };
  size_t pos = 0;
  while (pos < attrs.size()) {
    String pairName, value;
    int state = sName;
    while (pos < attrs.size() && state != sDone && state != sFailed) {
      const Char c = attrs[pos++];
      switch (state) {
        case sName:
          if (c == u'"') state = sFailed;
          else if (c == u'=') state = sAfterEq;
          else pairName += c;
          break;
        case sAfterEq:
          if (c == u'"') state = sQuoted;
          else if (c == u'=') state = sFailed;
          else if (!IsBlank(c)) {
            state = sUnquoted;
            value += c;
          }
          break;
        case sQuoted:
          if (c == u'"') state = sDone;
          else value += c;
          break;
        case sUnquoted:
          if (IsBlank(c) || c == u'"') state = sDone;
          else if (c == u'=') state = sFailed;
          else value += c;
          break;
      }
    }
    if (state == sFailed) return String();
    if (AsciiLowerCase(TrimBlanks(pairName)) == name) return value;
  }
  return String();
}

// ---------------------------------------------------------------------------
// Reading: tags

enum TagId {
  tPosXY,
  tColors,
  tShadowOfs,
  tLayer,
  tTransparent,
  tVisible,
  tAlignment,
  tAttachMode,
  tFont,
  tStyle,
  tCaption,
  tClose,
  tUnknown
};
constexpr std::u16string_view kTagNames[] = {
    u"posxy",     u"colors",     u"shadowofs", u"layer", u"transparent", u"visible",
    u"alignment", u"attachmode", u"font",      u"style", u"caption",     u"/custtextlbl"};

struct Tag {
  TagId id = tUnknown;
  String attrs;
  String content;
};

// Reads the next tag (and, for a tag that is not an empty element, the
// content after it up to the next ">"). At the end of the file the tag is
// as far as it was read.
void ReadTag(TTextFile& f, Tag& tag, String& text) {
  tag.attrs.clear();
  tag.content.clear();
  while (!f.Eof() && f.ReadChar() != u'<') {
  }
  text.clear();
  while (!f.Eof()) {
    const Char c = f.ReadChar();
    text += c;
    if (c == u'>') break;
  }
  // The last character is the ">" unless the file ended inside the tag; it
  // is dropped either way, so a closing tag cut off by the end of the file
  // does not count.
  const size_t blank = text.find(u' ');
  String name;
  if (text.find(u"/>") != String::npos) {
    // An empty element: its "/>" is the end of the text.
    if (blank == String::npos) {
      name = text;
    } else {
      name = text.substr(0, blank);
      tag.attrs = TrimBlanks(StringView(text).substr(blank + 1, text.size() - 2 - (blank + 1)));
    }
  } else {
    const size_t cut = text.empty() ? 0 : text.size() - 1;
    if (blank == String::npos || blank >= cut) {
      name = text.substr(0, cut);
    } else {
      name = text.substr(0, blank);
      tag.attrs = TrimBlanks(StringView(text).substr(blank + 1, cut - (blank + 1)));
    }
    String rest;
    while (!f.Eof()) {
      const Char c = f.ReadChar();
      rest += c;
      if (c == u'>') break;
    }
    const size_t close = rest.find(u"</");
    if (close != String::npos) rest.resize(close);
    else if (!rest.empty()) rest.pop_back();
    tag.content = std::move(rest);
  }
  AsciiLowerInPlace(name);
  tag.id = tUnknown;
  for (size_t i = 0; i < std::size(kTagNames); ++i)
    if (name == kTagNames[i]) tag.id = static_cast<TagId>(i);
}

// Whether the lower-cased line starts the element with the lower-cased
// identifier id (any element when id is empty).
bool IsStartLine(const String& line, const String& id) {
  if (line.find(u"<custtextlbl") == String::npos || line.find(u"zezizezov") == String::npos)
    return false;
  if (id.empty()) return true;
  String lineId;
  const size_t at = line.find(u"id=\"");
  if (at != String::npos) {
    const size_t from = at + 4;
    const size_t to = line.find(u'"', from);
    lineId =
        TrimBlanks(StringView(line).substr(from, to == String::npos ? String::npos : to - from));
  }
  return lineId == id;
}

template <size_t N>
void LookUp(const std::u16string_view (&table)[N], const String& value, auto& field) {
  for (size_t i = 0; i < N; ++i)
    if (table[i] == value) field = static_cast<std::remove_reference_t<decltype(field)>>(i);
}

}  // namespace

// ---------------------------------------------------------------------------
// TCustomTextLabel

TCustomTextLabel::TCustomTextLabel() : FFont(std::make_unique<TFont>()) {}

TCustomTextLabel::~TCustomTextLabel() = default;

void TCustomTextLabel::Changed() {
  if (FOnChange) FOnChange(this);
}

void TCustomTextLabel::SetTxtLblPosX(double Value) {
  FPosX = Value;
  Changed();
}
void TCustomTextLabel::SetTxtLblPosY(double Value) {
  FPosY = Value;
  Changed();
}
void TCustomTextLabel::SetTxtLblLayer(int32_t Value) {
  if (Value < 1 || Value > 16) return;
  FLayer = Value;
  Changed();
}
void TCustomTextLabel::SetTxtLblShadowDx(int32_t Value) {
  FXShadow = Value;
  Changed();
}
void TCustomTextLabel::SetTxtLblShadowDy(int32_t Value) {
  FYShadow = Value;
  Changed();
}
void TCustomTextLabel::SetTxtLblColorShadow(TColor Value) {
  FColorShadow = Value;
  Changed();
}
void TCustomTextLabel::SetTxtLblAlignment(TAlignment Value) {
  FAlignment = Value;
  Changed();
}
void TCustomTextLabel::SetTxtLblVertAlignment(TVerticalAlignment Value) {
  FVertAlign = Value;
  Changed();
}
void TCustomTextLabel::SetTxtLblScreenPos(TTxtLblAttachMode Value) {
  FAttachDat = Value;
  Changed();
}
void TCustomTextLabel::SetTxtLblColorBkg(TColor Value) {
  FColorBkg = Value;
  Changed();
}
void TCustomTextLabel::SetTxtLblColorBrd(TColor Value) {
  FColorBrd = Value;
  Changed();
}
void TCustomTextLabel::SetTxtLblTranspar(bool Value) {
  FTransPar = Value;
  Changed();
}
void TCustomTextLabel::SetTxtLblFont(const TFont* Value) {
  FFont->Assign(Value);
  Changed();
}
void TCustomTextLabel::SetTxtLblCaption(const String& Value) {
  FCaption = Value;
  for (Char& c : FCaption)
    if (c < 32 && c != 10) c = u' ';
  Changed();
}
void TCustomTextLabel::SetTxtLblMode(TTxtLblMode Value) {
  FMode = Value;
  Changed();
}
void TCustomTextLabel::SetTxtLblVisible(bool Value) {
  FVisible = Value;
  Changed();
}

void TCustomTextLabel::Assign(const TPersistent* Source) {
  const auto* src = dynamic_cast<const TCustomTextLabel*>(Source);
  if (src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  if (src == this) return;
  FPosX = src->FPosX;
  FPosY = src->FPosY;
  FLayer = src->FLayer;
  FXShadow = src->FXShadow;
  FYShadow = src->FYShadow;
  FColorShadow = src->FColorShadow;
  FAlignment = src->FAlignment;
  FVertAlign = src->FVertAlign;
  FAttachDat = src->FAttachDat;
  FColorBkg = src->FColorBkg;
  FColorBrd = src->FColorBrd;
  FTransPar = src->FTransPar;
  FFont->Assign(src->FFont.get());
  FCaption = src->FCaption;
  FMode = src->FMode;
  FVisible = src->FVisible;
  FOnChange = src->FOnChange;
}

void TCustomTextLabel::AssignTo(TPersistent* Dest) const {
  if (auto* dst = dynamic_cast<TCustomTextLabel*>(Dest)) {
    dst->Assign(this);
    return;
  }
  TPersistent::AssignTo(Dest);
}

void TCustomTextLabel::WriteToOpenXMLFile(TTextFile& TFile, bool CreateHeader, const String& DataID,
                                          int32_t Indent) const {
  const String ind(static_cast<size_t>(std::clamp<int32_t>(Indent, 1, 255)), u' ');
  auto line = [&](std::initializer_list<StringView> parts) {
    String s = ind;
    for (StringView p : parts) s += p;
    TFile.WriteLn(s);
  };
  auto bit = [](bool b) { return b ? StringView(u"1") : StringView(u"0"); };
  String styles;
  for (TFontStyle s : {fsBold, fsItalic, fsUnderline, fsStrikeOut}) {
    if (!FFont->Style().Contains(s)) continue;
    if (!styles.empty()) styles += u' ';
    styles += xmlFontStyle[s];
  }
  if (CreateHeader) line({u"<?xml version=\"1.0\"?>"});
  TFile.WriteLn();
  line({u"<!-- TCustomTextLabel / Kvo Component Suite -->"});
  line({u"<custtextlbl sig=\"ZEZIZezov\" vers=\"1.0\" id=\"", DataID, u"\">"});
  line({u"  <posxy x=", ExponentForm12(FPosX), u" y=", ExponentForm12(FPosY), u" />"});
  line({u"  <caption>", FCaption, u"</caption>"});
  line({u"  <colors brd=$", Hex6(FColorBrd), u" bg=$", Hex6(FColorBkg), u" shdw=$",
        Hex6(FColorShadow), u" />"});
  line({u"  <shadowofs dx=", IntToStr(FXShadow), u" dy=", IntToStr(FYShadow), u" />"});
  line({u"  <layer val=", IntToStr(FLayer), u" />"});
  line({u"  <transparent val=", bit(FTransPar), u" />"});
  line({u"  <visible val=", bit(FVisible), u" />"});
  line({u"  <alignment horiz=", NameOf(xmlAlignment, FAlignment), u" vert=",
        NameOf(xmlVerticalAlignment, FVertAlign), u" />"});
  line({u"  <attachmode val=", NameOf(xmlTxtLblAttachMode, FAttachDat), u" />"});
  line({u"  <font name=\"", FFont->Name(), u"\" size=", IntToStr(FFont->Size()), u" color=$",
        Hex6(FFont->Color()), u" style=\"", styles, u"\" />"});
  line({u"  <style val=", NameOf(xmlTxtLblMode, FMode), u" />"});
  line({u"</custtextlbl>"});
}

bool TCustomTextLabel::ReadFromOpenXMLFile(TTextFile& TFile, const String& DataID) {
  const String id = AsciiLowerCase(DataID);
  String line;
  bool found = false;
  while (!found && !TFile.Eof()) {
    TFile.ReadLn(line);
    AsciiLowerInPlace(line);
    found = IsStartLine(line, id);
  }
  if (!found) return false;

  // The settings are read into copies and stored only when the element is
  // complete, so a broken element changes nothing.
  double posX = FPosX, posY = FPosY;
  int32_t layer = FLayer, xShadow = FXShadow, yShadow = FYShadow;
  TColor colorShadow = FColorShadow, colorBkg = FColorBkg, colorBrd = FColorBrd;
  TAlignment alignment = FAlignment;
  TVerticalAlignment vertAlign = FVertAlign;
  bool transPar = FTransPar, visible = FVisible;
  String caption = FCaption;

  Tag tag;
  String text;
  for (;;) {
    if (TFile.Eof()) return false;
    ReadTag(TFile, tag, text);
    const StringView a = tag.attrs;
    switch (tag.id) {
      case tPosXY:
        posX = ReadDecimal(AttributeValue(a, u"x"));
        posY = ReadDecimal(AttributeValue(a, u"y"));
        break;
      case tColors:
        colorBrd = ReadHexColor(AttributeValue(a, u"brd"));
        colorBkg = ReadHexColor(AttributeValue(a, u"bg"));
        colorShadow = ReadHexColor(AttributeValue(a, u"shdw"));
        break;
      case tShadowOfs:
        xShadow = ReadInteger(AttributeValue(a, u"dx"));
        yShadow = ReadInteger(AttributeValue(a, u"dy"));
        break;
      case tLayer: layer = ReadInteger(AttributeValue(a, u"val")); break;
      case tTransparent: transPar = ReadInteger(AttributeValue(a, u"val")) == 1; break;
      case tVisible: visible = ReadInteger(AttributeValue(a, u"val")) == 1; break;
      case tAlignment:
        LookUp(xmlAlignment, AttributeValue(a, u"horiz"), alignment);
        LookUp(xmlVerticalAlignment, AttributeValue(a, u"vert"), vertAlign);
        break;
      case tCaption: caption = std::move(tag.content); break;
      case tClose:
        FPosX = posX;
        FPosY = posY;
        FLayer = layer;
        FXShadow = xShadow;
        FYShadow = yShadow;
        FColorShadow = colorShadow;
        FAlignment = alignment;
        FVertAlign = vertAlign;
        FColorBkg = colorBkg;
        FColorBrd = colorBrd;
        FTransPar = transPar;
        FCaption = std::move(caption);
        FVisible = visible;
        Changed();
        return true;
      default:  // attach mode, font and mode are not read back; others skipped
        break;
    }
  }
}

}  // namespace kvo
