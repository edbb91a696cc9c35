// TFeatureMatrix and TFeatMatProps: sizes, typed values, editing, naming.
#include "dstruct/featmatrix.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "dstruct/numtext.h"
#include "kvobase/errors.h"
#include "platform/ascii.h"
#include "platform/convert.h"

namespace kvo {

namespace {

// The text a cleared cell of this kind gets: "0" for integer and double features, the empty text
// for every other kind. The strings are static, so the returned reference stays valid.
const String& DefaultOf(TFeatKind k) {
  static const String zero = u"0", empty;
  return (k == fkInteger || k == fkDouble) ? zero : empty;
}

// The empty text counts as valid (the undefined state); true and false are matched ignoring ASCII
// case.
bool IsTriStateText(StringView s) {
  return s.empty() || AsciiEqualIgnoreCase(s, u"true") || AsciiEqualIgnoreCase(s, u"false");
}

// tsUndefined, or any other value, becomes the empty text, which GetFeatValTriState reads back as
// tsUndefined.
String TriStateText(TTriState t) {
  if (t == tsTrue) return u"true";
  if (t == tsFalse) return u"false";
  return String();
}

// The clamped range of SetFeatType and RenumberFeatures: 0, 0 is every
// feature; other bounds are held to 1 .. n and put in order. False when
// there are no features.
bool ClampRange(int32_t n, int32_t from, int32_t to, int32_t& lo, int32_t& hi) {
  // Example: n = 5, from 7, to 2 clamps to 5 and 2, giving lo 2 and hi 5. From 0 with to 3 is not
  // the all-features case and gives 1 .. 3.
  if (n <= 0) return false;
  if (from == 0 && to == 0) {
    from = 1;
    to = n;
  }
  from = std::clamp(from, 1, n);
  to = std::clamp(to, 1, n);
  lo = std::min(from, to);
  hi = std::max(from, to);
  return true;
}

// Decimal text of v formatted by the width rule of the name templates.
String FormatWidth(int64_t v, int8_t w) {
  // Width 0: plain decimal. A positive width right-aligns the text in that many places with
  // spaces, and a longer text keeps only its last w characters (v 7, w 3 gives "  7"; v 12345, w 3
  // gives "345").
  if (w == 0) return IntToStr(v);
  if (w > 0) {
    String s = IntToStr(v);
    const size_t width = static_cast<size_t>(w);
    if (s.size() < width) return String(width - s.size(), u' ') + s;
    return s.substr(s.size() - width);
  }
  // A negative width gives exactly -w digits, zero-padded and keeping the lowest digits, with the
  // sign put in front (v 42, w -4 gives "0042"; v -5, w -3 gives "-005").
  const size_t digits = static_cast<size_t>(-int32_t{w});
  uint64_t a = v < 0 ? static_cast<uint64_t>(-v) : static_cast<uint64_t>(v);
  String s(digits, u'0');
  for (size_t i = digits; i-- > 0 && a != 0; a /= 10) s[i] = static_cast<Char>(u'0' + a % 10);
  return v < 0 ? u"-" + s : s;
}

String HexWidth(uint32_t v, int8_t w) {
  // Between 1 and 8 upper-case hex digits, zero-padded and keeping the low digits; a width of 0 or
  // less gives one digit. Example: v 0x1A3, w 2 gives "A3".
  const int digits = std::clamp<int>(w, 1, 8);
  String s(static_cast<size_t>(digits), u'0');
  for (int i = digits; i-- > 0; v >>= 4) s[static_cast<size_t>(i)] = u"0123456789ABCDEF"[v & 15];
  return s;
}

// Builds one name from the template; false at an unknown letter or an
// unclosed placeholder.
bool BuildName(const String& Template, int32_t index, int32_t num, double now, String& out) {
  out.clear();
  size_t at = 0;
  for (;;) {
    // Text outside placeholders is copied as it stands; after the last placeholder, the rest of
    // the template is appended.
    const size_t open = Template.find(u"<%", at);
    if (open == String::npos) {
      out.append(Template, at);
      return true;
    }
    // The closing mark is searched from the same start as the opening one, so a "%>" that stands
    // before the next "<%" also ends the build with false.
    const size_t close = Template.find(u"%>", at);
    // The closing mark must follow the letter's place: "<%>" and "<%%>"
    // are not placeholders.
    if (close == String::npos || close < open + 2) return false;
    out.append(Template, at, open - at);
    if (close == open + 2) return false;  // no letter
    const Char letter = AsciiToUpper(Template[open + 2]);
    const StringView arg = StringView(Template).substr(open + 3, close - open - 3);
    int32_t pos = 1;
    // The width is held in 8 bits: larger values wrap.
    const auto width = static_cast<int8_t>(static_cast<uint8_t>(ReadIntegerAt(arg, pos)));
    switch (letter) {
      case u'D': out += FormatWidth(num, width); break;
      case u'I': out += FormatWidth(index, width); break;
      case u'H': out += HexWidth(static_cast<uint32_t>(num), width); break;
      case u'T': out += FormatDateTime(String(arg), now); break;
      default: return false;
    }
    // Parsing resumes after the closing mark.
    at = close + 2;
  }
}

}  // namespace

// ---- TFeatMatProps -----------------------------------------------------------

TFeatMatProps::TFeatMatProps(TComponent*) : TComponent(nullptr) { Clear(); }

TFeatMatProps::~TFeatMatProps() = default;

// The defaults of a fresh property set: number 0, name "undefined", kind fkUndefined, and no
// comment, presets or GUI element.
void TFeatMatProps::Clear() {
  FFeatNum = 0;
  FFeatName = u"undefined";
  FFeatKind = fkUndefined;
  FComment.clear();
  FPresetValues.clear();
  FSorted = false;
  FGUIElem = nullptr;
}

void TFeatMatProps::Assign(const TPersistent* Source) {
  if (const auto* src = dynamic_cast<const TFeatMatProps*>(Source)) {
    // Assigning an object to itself changes nothing.
    if (src == this) return;
    FFeatNum = src->FFeatNum;
    FFeatName = src->FFeatName;
    FFeatKind = src->FFeatKind;
    FComment = src->FComment;
    FPresetValues = src->FPresetValues;
    FSorted = src->FSorted;
    // The GUI element pointer itself is copied, so both objects then refer to the same element.
    FGUIElem = src->FGUIElem;
    return;
  }
  TComponent::Assign(Source);
}

void TFeatMatProps::AssignTo(TPersistent* Dest) const {
  if (auto* dst = dynamic_cast<TFeatMatProps*>(Dest)) {
    dst->Assign(this);
    return;
  }
  TComponent::AssignTo(Dest);
}

// ---- Size -------------------------------------------------------------------

TFeatureMatrix::TFeatureMatrix(TComponent* AOwner) : TComponent(AOwner) {}

TFeatureMatrix::~TFeatureMatrix() = default;

// The single place that fires OnChange; every editing method that reports a change comes through
// here.
void TFeatureMatrix::Changed() {
  if (FOnChange) FOnChange(this);
}

bool TFeatureMatrix::FitsSize(int64_t nf, int64_t no) {
  // Both counts are at most INT32_MAX, so their product fits in 64 bits before it is compared with
  // MaxFeatureMatrixCells. Zero counts are allowed.
  return nf >= 0 && no >= 0 && nf <= INT32_MAX && no <= INT32_MAX &&
         nf * no <= MaxFeatureMatrixCells;
}

void TFeatureMatrix::Reshape(int32_t nf, int32_t no) {
  // Everything that allocates happens before the first change, so a
  // failure leaves the matrix as it was.
  const int32_t kept = std::min(nf, FNFeats);
  // New features get their property objects and columns of no empty texts here, apart from the
  // live vectors.
  std::vector<std::unique_ptr<TFeatMatProps>> newProps;
  std::vector<std::vector<String>> newVals;
  if (nf > FNFeats) {
    newProps.reserve(static_cast<size_t>(nf - FNFeats));
    newVals.reserve(static_cast<size_t>(nf - FNFeats));
    for (int32_t i = FNFeats; i < nf; ++i) {
      newProps.push_back(std::make_unique<TFeatMatProps>());
      newVals.emplace_back(static_cast<size_t>(no));
    }
    // With capacity reserved, the push_back calls below cannot reallocate, and the resize of a
    // kept column to no fits its reserved capacity.
    FFeatProps.reserve(static_cast<size_t>(nf));
    FFeatVals.reserve(static_cast<size_t>(nf));
  }
  for (int32_t i = 0; i < kept; ++i) FFeatVals[i].reserve(static_cast<size_t>(no));
  // From here on nothing throws.
  FFeatProps.resize(static_cast<size_t>(kept));
  FFeatVals.resize(static_cast<size_t>(kept));
  for (auto& col : FFeatVals) col.resize(static_cast<size_t>(no));
  for (auto& p : newProps) FFeatProps.push_back(std::move(p));
  for (auto& v : newVals) FFeatVals.push_back(std::move(v));
  FNFeats = nf;
  FNObjs = no;
}

bool TFeatureMatrix::TrySetSize(int32_t nf, int32_t no) {
  // False leaves the matrix as it was: either the sizes are refused up front, or Reshape failed
  // before its first change.
  if (!FitsSize(nf, no)) return false;
  try {
    Reshape(nf, no);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

void TFeatureMatrix::SetNFeats(int32_t n) {
  // A refused size is dropped silently, without OnChange.
  if (TrySetSize(n, FNObjs)) Changed();
}

void TFeatureMatrix::SetNObjs(int32_t n) {
  if (TrySetSize(FNFeats, n)) Changed();
}

bool TFeatureMatrix::Resize(int32_t NFeats, int32_t NObjs) {
  // A successful call fires OnChange three times, even when the size does not change; a refused
  // call fires none.
  if (!TrySetSize(NFeats, NObjs)) return false;
  Changed();  // the object count
  Changed();  // the feature count
  Changed();
  return true;
}

void TFeatureMatrix::Clear() {
  // shrink_to_fit also gives back the capacity, not only the elements.
  FFeatProps.clear();
  FFeatProps.shrink_to_fit();
  FFeatVals.clear();
  FFeatVals.shrink_to_fit();
  FNFeats = 0;
  FNObjs = 0;
  Changed();
}

// ---- Properties of features ----------------------------------------------------

TFeatMatProps* TFeatureMatrix::GetFeatProps(int32_t fix) const {
  // Inside the range, the returned object belongs to the matrix; outside it, a new default object
  // is returned that the matrix keeps no reference to.
  if (fix >= 1 && fix <= FNFeats) return FFeatProps[fix - 1].get();
  return new TFeatMatProps();
}

std::unique_ptr<TFeatMatProps> TFeatureMatrix::SetFeatProps(int32_t fix,
                                                            TFeatMatProps* FeatMatProps) {
  // On a refused index or a null pointer, the object is not taken and no OnChange fires.
  if (fix < 1 || fix > FNFeats || FeatMatProps == nullptr) return nullptr;
  std::unique_ptr<TFeatMatProps>& slot = FFeatProps[fix - 1];
  std::unique_ptr<TFeatMatProps> old;
  // The matrix takes ownership of FeatMatProps and hands the previous object back to the caller;
  // passing the object already in the slot returns null but still fires OnChange.
  if (slot.get() != FeatMatProps) {
    old = std::move(slot);
    slot.reset(FeatMatProps);
  }
  Changed();
  return old;
}

// ---- Values -------------------------------------------------------------------

bool TFeatureMatrix::InMatrix(int32_t fix, int32_t obj) const {
  return fix >= 1 && fix <= FNFeats && obj >= 1 && obj <= FNObjs;
}

// No range check: KindOf and Cell need 1 .. FNFeats and 1 .. FNObjs, which callers ensure through
// InMatrix or their own tests.
TFeatKind TFeatureMatrix::KindOf(int32_t fix) const { return FFeatProps[fix - 1]->FeatKind(); }

const String& TFeatureMatrix::Cell(int32_t fix, int32_t obj) const {
  // Values are stored feature by feature: FFeatVals holds one column of object values per feature.
  return FFeatVals[fix - 1][obj - 1];
}

void TFeatureMatrix::RaiseUndefined(int32_t fix) const {
  throw EKVODStructError(this, u"feature " + IntToStr(fix) + u" is undefined");
}

void TFeatureMatrix::CheckText(int32_t fix, const String& FeatVal, bool AllowEmpty) const {
  const TFeatKind kind = KindOf(fix);
  // An undefined feature raises before anything else is tested, even for an empty value.
  if (kind == fkUndefined) RaiseUndefined(fix);
  // String features take any text; AllowEmpty also lets the empty text through for integer and
  // double features.
  if (kind == fkString || (AllowEmpty && FeatVal.empty())) return;
  const Char* what = nullptr;
  if (kind == fkInteger && !IsIntegerLiteral(FeatVal)) what = u"integer number";
  if (kind == fkDouble && !IsNumberPrefix(FeatVal, npmPoint, true)) what = u"floating point number";
  if (kind == fkTriState && !IsTriStateText(FeatVal)) what = u"tri-state value";
  if (what != nullptr)
    throw EKVODStructError(this, u"feature value \"" + FeatVal + u"\" is not a valid " + what);
}

String TFeatureMatrix::GetFeatValStr(int32_t fix, int32_t obj) const {
  // Outside the matrix, the empty text is returned without a check; inside it, only this getter
  // refuses an undefined feature.
  if (!InMatrix(fix, obj)) return String();
  if (KindOf(fix) == fkUndefined) RaiseUndefined(fix);
  return Cell(fix, obj);
}

int64_t TFeatureMatrix::GetFeatValInt(int32_t fix, int32_t obj) const {
  if (!InMatrix(fix, obj)) return 0;
  const String& s = Cell(fix, obj);
  // No kind check: any feature whose text is an integer literal reads as a number, so a string
  // feature holding "12" gives 12.
  if (!IsIntegerLiteral(s)) throw EKVODStructError(this, u"feature is not an integer");
  return StrToInt64(s);
}

double TFeatureMatrix::GetFeatValDouble(int32_t fix, int32_t obj) const {
  if (!InMatrix(fix, obj)) return 0;
  const String& s = Cell(fix, obj);
  // Every text StrToFloat reads whole also passes the number test unless
  // its exponent is too large for it, so the conversion comes first and
  // the test runs only where it can decide something.
  double v;
  const bool converted = TryStrToFloat(s, v);
  // (c | 0x20) folds 'E' to 'e', so texts with an exponent in either case skip the fast path and
  // must pass the number test.
  if (converted && std::none_of(s.begin(), s.end(), [](Char c) { return (c | 0x20) == u'e'; }))
    return v;
  if (!IsNumberPrefix(s, npmPoint, true))
    throw EKVODStructError(this, u"feature is not a floating point number");
  // Example: "2.5" converts and returns at once; "1e5" converts but is returned only after the
  // number test.
  return converted ? v : StrToFloat(s);
}

TTriState TFeatureMatrix::GetFeatValTriState(int32_t fix, int32_t obj) const {
  if (!InMatrix(fix, obj)) return tsUndefined;
  const String& s = Cell(fix, obj);
  // The empty text is the undefined state; true and false are matched ignoring ASCII case, and any
  // other text raises.
  if (s.empty()) return tsUndefined;
  if (AsciiEqualIgnoreCase(s, u"true")) return tsTrue;
  if (AsciiEqualIgnoreCase(s, u"false")) return tsFalse;
  throw EKVODStructError(this, u"feature is not a tri-state value");
}

void TFeatureMatrix::SetFeatValStr(int32_t fix, int32_t obj, const String& FeatVal) {
  if (!InMatrix(fix, obj)) return;
  // The check raises before the store, so a rejected value leaves the cell unchanged and fires no
  // OnChange.
  CheckText(fix, FeatVal, true);
  FFeatVals[fix - 1][obj - 1] = FeatVal;
  Changed();
}

void TFeatureMatrix::SetFeatValint(int32_t fix, int32_t obj, int64_t FeatVal) {
  if (!InMatrix(fix, obj)) return;
  const TFeatKind kind = KindOf(fix);
  // Integer values are accepted for double features too; undefined and tri-state features raise.
  if (kind != fkInteger && kind != fkDouble && kind != fkString)
    throw EKVODStructError(this, u"feature is not of numeric or string type");
  FFeatVals[fix - 1][obj - 1] = IntToStr(FeatVal);
  Changed();
}

void TFeatureMatrix::SetFeatValDouble(int32_t fix, int32_t obj, double FeatVal) {
  if (!InMatrix(fix, obj)) return;
  const TFeatKind kind = KindOf(fix);
  if (kind != fkDouble && kind != fkString)
    throw EKVODStructError(this, u"feature is not a floating point or string type");
  // Stored as the shortest text that FloatToStrShortest gives for the value.
  FFeatVals[fix - 1][obj - 1] = FloatToStrShortest(FeatVal);
  Changed();
}

void TFeatureMatrix::SetFeatValTriState(int32_t fix, int32_t obj, TTriState FeatVal) {
  if (!InMatrix(fix, obj)) return;
  const TFeatKind kind = KindOf(fix);
  if (kind != fkTriState && kind != fkString)
    throw EKVODStructError(this, u"feature is not a tri-state or string type");
  // tsUndefined is stored as the empty text.
  FFeatVals[fix - 1][obj - 1] = TriStateText(FeatVal);
  Changed();
}

// ---- Fill ---------------------------------------------------------------------

void TFeatureMatrix::FillWith(int32_t fix, const String& text) {
  // No range check; callers test fix first. One OnChange fires for the whole column.
  std::fill(FFeatVals[fix - 1].begin(), FFeatVals[fix - 1].end(), text);
  Changed();
}

bool TFeatureMatrix::Fill(int32_t fix, const String& FeatVal) {
  if (fix < 1 || fix > FNFeats) return false;
  // Unlike SetFeatValStr, this does not exempt the empty text from the integer and double tests.
  CheckText(fix, FeatVal, false);
  FillWith(fix, FeatVal);
  return true;
}

bool TFeatureMatrix::Fill(int32_t fix, int64_t FeatVal) {
  if (fix < 1 || fix > FNFeats) return false;
  // Stricter than SetFeatValint: only integer features are accepted.
  if (KindOf(fix) != fkInteger)
    throw EKVODStructError(this, u"feature " + IntToStr(fix) + u" is not an integer number");
  FillWith(fix, IntToStr(FeatVal));
  return true;
}

bool TFeatureMatrix::Fill(int32_t fix, double FeatVal) {
  if (fix < 1 || fix > FNFeats) return false;
  // Only double features are accepted, not string ones.
  if (KindOf(fix) != fkDouble)
    throw EKVODStructError(this, u"feature " + IntToStr(fix) + u" is not floating point number");
  FillWith(fix, FloatToStrShortest(FeatVal));
  return true;
}

bool TFeatureMatrix::Fill(int32_t fix, TTriState FeatVal) {
  if (fix < 1 || fix > FNFeats) return false;
  // Only tri-state features are accepted.
  if (KindOf(fix) != fkTriState)
    throw EKVODStructError(this, u"feature " + IntToStr(fix) + u" is not a tri-state value");
  FillWith(fix, TriStateText(FeatVal));
  return true;
}

// ---- Editing --------------------------------------------------------------------

void TFeatureMatrix::ClearObject(int32_t obj) {
  if (obj < 1 || obj > FNObjs) return;
  // Each feature gets the default of its own kind, and one OnChange fires for the whole object.
  for (int32_t f = 1; f <= FNFeats; ++f) FFeatVals[f - 1][obj - 1] = DefaultOf(KindOf(f));
  Changed();
}

void TFeatureMatrix::ClearFeature(int32_t feat) {
  if (feat < 1 || feat > FNFeats) return;
  FillWith(feat, DefaultOf(KindOf(feat)));
}

void TFeatureMatrix::CopyObject(int32_t Source, int32_t Target) {
  if (Source < 1 || Source > FNObjs || Target < 1 || Target > FNObjs) return;
  // A Source equal to Target copies each cell onto itself and still fires OnChange.
  for (auto& col : FFeatVals) col[Target - 1] = col[Source - 1];
  Changed();
}

void TFeatureMatrix::InsertObject(int32_t obj) {
  // obj must be an existing object: there is no insertion after the last one, and none in a matrix
  // without objects.
  if (obj < 1 || obj > FNObjs) return;
  if (!TrySetSize(FNFeats, FNObjs + 1)) return;
  Changed();
  // The new empty cell at the end moves to obj, the others one place up.
  for (auto& col : FFeatVals) std::rotate(col.begin() + (obj - 1), col.end() - 1, col.end());
  ClearObject(obj);
  Changed();
}

void TFeatureMatrix::RemoveObject(int32_t obj) {
  if (obj < 1 || obj > FNObjs) return;
  // The rotation moves object obj to the end, so (a, b, c) with obj 2 becomes (a, c, b); SetNObjs
  // then drops the last object. Shrinking allocates nothing.
  for (auto& col : FFeatVals) std::rotate(col.begin() + (obj - 1), col.begin() + obj, col.end());
  SetNObjs(FNObjs - 1);
  Changed();
}

void TFeatureMatrix::InsertFeature(int32_t feat) {
  // Unlike InsertObject, feat may be FNFeats + 1, which appends; the INT32_MAX test keeps FNFeats
  // + 1 from overflowing.
  if (feat < 1 || feat > FNFeats + 1 || FNFeats == INT32_MAX) return;
  if (!TrySetSize(FNFeats + 1, FNObjs)) return;
  Changed();
  // Each feature keeps its property object; the contents move.
  for (int32_t f = FNFeats; f > feat; --f) {
    FFeatProps[f - 1]->Assign(FFeatProps[f - 2].get());
    FFeatVals[f - 1].swap(FFeatVals[f - 2]);
  }
  std::fill(FFeatVals[feat - 1].begin(), FFeatVals[feat - 1].end(), String());
  // The new feature is left undefined, with empty values rather than kind defaults.
  FFeatProps[feat - 1]->Clear();
  Changed();
}

void TFeatureMatrix::RemoveFeature(int32_t feat) {
  if (feat < 1 || feat > FNFeats) return;
  // Each slot from feat on takes the contents of the next one; the removed feature's values reach
  // the last slot, which SetNFeats then drops.
  for (int32_t f = feat; f < FNFeats; ++f) {
    FFeatProps[f - 1]->Assign(FFeatProps[f].get());
    FFeatVals[f - 1].swap(FFeatVals[f]);
  }
  SetNFeats(FNFeats - 1);
  Changed();
}

void TFeatureMatrix::ResetToDefault() {
  // OnChange fires once per object, so it does not fire at all when there are no objects.
  for (int32_t o = 1; o <= FNObjs; ++o) {
    for (int32_t f = 1; f <= FNFeats; ++f) FFeatVals[f - 1][o - 1] = DefaultOf(KindOf(f));
    Changed();
  }
}

// ---- Ranges of features ---------------------------------------------------------

void TFeatureMatrix::SetFeatType(int32_t IxFrom, int32_t IxTo, TFeatKind FeatKind) {
  int32_t lo, hi;
  if (!ClampRange(FNFeats, IxFrom, IxTo, lo, hi)) return;
  // Only the kind changes: existing texts are not checked against the new kind, and no OnChange
  // fires.
  for (int32_t f = lo; f <= hi; ++f) FFeatProps[f - 1]->SetFeatKind(FeatKind);
}

void TFeatureMatrix::RenumberFeatures(int32_t IxFrom, int32_t IxTo, int32_t FirstNum,
                                      int32_t Delta) {
  int32_t lo, hi;
  if (!ClampRange(FNFeats, IxFrom, IxTo, lo, hi)) return;
  // Numbers are FirstNum + (f - lo) * Delta, computed unsigned so that an overflow wraps instead
  // of being undefined. Example: FirstNum 10, Delta 5 over features 2 .. 4 gives 10, 15, 20. No
  // OnChange fires.
  for (int32_t f = lo; f <= hi; ++f)
    FFeatProps[f - 1]->SetFeatNum(
        static_cast<int32_t>(static_cast<uint32_t>(FirstNum) +
                             static_cast<uint32_t>(f - lo) * static_cast<uint32_t>(Delta)));
}

int32_t TFeatureMatrix::GenerateFeatNames(const String& Template, int32_t IxFrom, int32_t IxTo,
                                          int32_t FirstNum, int32_t Delta) {
  // Unlike SetFeatType, bounds outside 1 .. FNFeats are refused with -1, not clamped; with no
  // features, 0, 0 also gives -1.
  if (IxFrom == 0 && IxTo == 0) {
    IxFrom = 1;
    IxTo = FNFeats;
  }
  if (IxFrom < 1 || IxFrom > FNFeats || IxTo < 1 || IxTo > FNFeats) return -1;
  const int32_t lo = std::min(IxFrom, IxTo), hi = std::max(IxFrom, IxTo);
  // Read once, so every T placeholder in one call shows the same time.
  const double now = Now();
  String name;
  for (int32_t f = lo; f <= hi; ++f) {
    const auto n =
        static_cast<int32_t>(static_cast<uint32_t>(FirstNum) +
                             static_cast<uint32_t>(f - lo) * static_cast<uint32_t>(Delta));
    // On a template error, the features before f keep their new names; names are set without
    // OnChange.
    if (!BuildName(Template, f, n, now, name)) return -2;
    FFeatProps[f - 1]->SetFeatName(name);
  }
  return 0;
}

// ---- Search -----------------------------------------------------------------------

int32_t TFeatureMatrix::FindFeatName(const String& Name) const {
  // Returns the first match, ignoring ASCII case, or -1 when no feature has the name.
  for (int32_t f = 1; f <= FNFeats; ++f)
    if (AsciiEqualIgnoreCase(FFeatProps[f - 1]->FeatName(), Name)) return f;
  return -1;
}

int32_t TFeatureMatrix::FindFeatNum(int32_t Num) const {
  // Returns the first feature with the number, or -1.
  for (int32_t f = 1; f <= FNFeats; ++f)
    if (FFeatProps[f - 1]->FeatNum() == Num) return f;
  return -1;
}

// ---- Copying ---------------------------------------------------------------------

void TFeatureMatrix::Assign(const TPersistent* Source) {
  const auto* src = dynamic_cast<const TFeatureMatrix*>(Source);
  if (src == nullptr) {
    TComponent::Assign(Source);
    return;
  }
  if (src == this) {
    // Assigning the matrix to itself only fires OnChange.
    Changed();
    return;
  }
  // The values are copied aside first and the features counted with no
  // objects, so running out of memory leaves the matrix as it was.
  std::vector<std::vector<String>> vals = src->FFeatVals;
  // Every column is emptied here, so the one OnChange a handler sees reports the new feature count
  // with no objects yet; the values arrive after it.
  Reshape(src->FNFeats, 0);
  Changed();
  for (int32_t f = 0; f < FNFeats; ++f) FFeatProps[f]->Assign(src->FFeatProps[f].get());
  // The swap puts the copied columns in place, so no second allocation is needed.
  FFeatVals.swap(vals);
  FNObjs = src->FNObjs;
  // The handler is copied last, so the OnChange above still went to the old handler.
  FOnChange = src->FOnChange;
}

void TFeatureMatrix::AssignTo(TPersistent* Dest) const {
  if (auto* dst = dynamic_cast<TFeatureMatrix*>(Dest)) {
    dst->Assign(this);
    return;
  }
  TComponent::AssignTo(Dest);
}

}  // namespace kvo
