// TFeatureMatrix: a table of objects described by typed features, as used
// for data sets in statistics and classification, and its text file.
//
// Features 1 .. NFeatures() are the columns, objects 1 .. NObjects() the
// rows. Each feature has a property object (TFeatMatProps: number, name,
// kind, comment, preset values, sorted flag). Every value is held as text;
// the typed setters check it against the feature's kind. Indexes outside the
// matrix are never errors: reads give "", 0 or tsUndefined, writes and edits
// do nothing, Fill returns false.
//
// Errors raise EKVODStructError "Component \"<Name>\": <text>" with the
// texts given below; conversions that the platform does (GetFeatValInt,
// GetFeatValDouble) raise its EConvertError.
//
// Numbers as text: integers are written in decimal with a leading "-";
// doubles by FloatToStrShortest, the shortest text that reads back to the
// same double (so a value set is the value read), without any locale.
//
// The file (Save, Load) is line oriented, UTF-8, lines ended by CR LF:
//
//   #featdef 2 1                  feature count, format version 1
//   1 fplFeatNum 0                6 property lines per feature, in this
//   1 fplFeatName Weight          order: number, name, kind name
//   1 fplFeatKind fkDouble        (fkUndefined, fkInteger, fkDouble,
//   1 fplComment in kg            fkString, fkTriState), comment, presets,
//   1 fplPresets                  sorted flag (TRUE or FALSE); an empty
//   1 fplSorted FALSE             property ends with the blank after its key
//   2 fplFeatNum 0
//   ...
//   #featvals 2 3                 feature count, object count
//   1 1 72.5                      "feature object value", one line per
//   2 1 tall                      non-empty value, objects outer, features
//   1 2 80                        inner; the value runs to the line end
//   #featend
//
// Keywords, property keys and kind names are read without regard to case;
// lines before the first header and lines not starting with "#" between
// sections are ignored; a value keeps inner blanks but loses leading and
// trailing ones; an empty FeatName reads back as "undefined".
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "kvobase/types.h"
#include "platform/classes.h"
#include "platform/export.h"
#include "platform/strings.h"
#include "platform/textfile.h"

namespace kvo {

// The kind of a feature's values.
enum TFeatKind : uint8_t { fkUndefined, fkInteger, fkDouble, fkString, fkTriState };

// Display names of the kinds, indexed by TFeatKind.
inline constexpr std::array<std::u16string_view, 5> FEATKINDIDS = {
    u"undefined", u"integer", u"double", u"string", u"tristate"};

// The kind names of the file, indexed by TFeatKind.
inline constexpr std::array<std::u16string_view, 5> FeatKindFileNames = {
    u"fkUndefined", u"fkInteger", u"fkDouble", u"fkString", u"fkTriState"};

// The most cells (features times objects) a matrix may have: 2^27. Resize
// refuses more (false), so that a size typed by mistake fails at once
// instead of asking the system for many gigabytes.
inline constexpr int64_t MaxFeatureMatrixCells = int64_t{1} << 27;

// The most cells a file may declare in its "featvals" header: 2^24 (about
// 16.7 million values). Empty values are not written, so a few bytes can
// declare a large table; this bound keeps a damaged or hostile header from
// claiming gigabytes.
inline constexpr int64_t MaxFeatureMatrixFileCells = int64_t{1} << 24;

// The properties of one feature. The fields are free for the caller except
// FeatKind, which decides what values the matrix accepts.
class KVO_API TFeatMatProps : public TComponent {
 public:
  // A property object in its cleared state. The owner is not recorded: the
  // object is never destroyed by AOwner (the matrix owns the ones it holds).
  explicit TFeatMatProps(TComponent* AOwner = nullptr);
  ~TFeatMatProps() override;

  // Clear
  //
  // FeatNum 0, FeatName "undefined", FeatKind fkUndefined, Comment and
  // PresetValues empty, Sorted false, GUIElem null.
  void Clear();

  // Assign
  //
  // From another TFeatMatProps: copies all seven fields, GUIElem included.
  // Any other source: TPersistent's rule (EConvertError).
  void Assign(const TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) const override;

  int32_t FeatNum() const { return FFeatNum; }
  void SetFeatNum(int32_t Value) { FFeatNum = Value; }
  const String& FeatName() const { return FFeatName; }
  void SetFeatName(const String& Value) { FFeatName = Value; }
  TFeatKind FeatKind() const { return FFeatKind; }
  // A value outside the five kinds (made by a cast) is stored as
  // fkUndefined, so a kind always names one of them.
  void SetFeatKind(TFeatKind Value) { FFeatKind = Value <= fkTriState ? Value : fkUndefined; }
  const String& Comment() const { return FComment; }
  void SetComment(const String& Value) { FComment = Value; }
  // Preset values for the caller; not interpreted.
  const String& PresetValues() const { return FPresetValues; }
  void SetPresetValues(const String& Value) { FPresetValues = Value; }
  // A flag for the caller; not interpreted.
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value) { FSorted = Value; }
  // A pointer for the caller (a user-interface element, say); never saved.
  void* GUIElem() const { return FGUIElem; }
  void SetGUIElem(void* Value) { FGUIElem = Value; }

 private:
  int32_t FFeatNum = 0;
  String FFeatName;
  TFeatKind FFeatKind = fkUndefined;
  String FComment;
  String FPresetValues;
  bool FSorted = false;
  void* FGUIElem = nullptr;
};

class KVO_API TFeatureMatrix : public TComponent {
 public:
  // An empty matrix (0 features, 0 objects) without a handler.
  explicit TFeatureMatrix(TComponent* AOwner = nullptr);
  ~TFeatureMatrix() override;

  // ---- Size -----------------------------------------------------------------

  int32_t NFeatures() const { return FNFeats; }
  int32_t GetNFeats() const { return FNFeats; }
  int32_t NObjects() const { return FNObjs; }
  int32_t GetNObjs() const { return FNObjs; }

  // SetNFeats
  //
  // Sets the feature count: features beyond n are released with their
  // values; new features get cleared property objects (kind fkUndefined)
  // and empty values. Changed. Decision: a negative n, or one that would
  // take the matrix beyond MaxFeatureMatrixCells, changes nothing and does
  // not notify (Resize reports this as false).
  void SetNFeats(int32_t n);

  // SetNObjs
  //
  // Sets the object count; kept values stay, new cells are empty whatever
  // the kind. Changed. A negative or too large n changes nothing, as for
  // SetNFeats.
  void SetNObjs(int32_t n);

  // Resize
  //
  // Sets the object count, then the feature count, then Changed again
  // (OnChange fires three times). False, with the matrix unchanged, when a
  // count is negative, the size would exceed MaxFeatureMatrixCells or the
  // memory cannot be had.
  bool Resize(int32_t NFeats, int32_t NObjs);

  // Clear
  //
  // Releases every property object and value: 0 x 0. Changed.
  void Clear();

  // ---- Properties of features ------------------------------------------------

  // GetFeatProps
  //
  // For 1 <= fix <= NFeatures: the feature's own property object, still
  // owned by the matrix (valid until the feature is removed or replaced).
  // For any other fix: a new object in its cleared state that the caller
  // owns and must delete.
  TFeatMatProps* GetFeatProps(int32_t fix) const;

  // SetFeatProps
  //
  // For 1 <= fix <= NFeatures: FeatMatProps becomes the feature's property
  // object and the matrix owns it from now on. Changed. The object it
  // replaces is not destroyed by the matrix but handed back to the caller as
  // the result (a caller that still uses it keeps it; one that ignores the
  // result lets it go). Passing the object the feature already has changes
  // nothing but still notifies, and returns null. Invalid fix or a null
  // object: nothing happens, no notification, and the result is null (the
  // caller keeps FeatMatProps).
  std::unique_ptr<TFeatMatProps> SetFeatProps(int32_t fix, TFeatMatProps* FeatMatProps);

  // ---- Values -----------------------------------------------------------------

  // GetFeatValStr
  //
  // The stored text; "" outside the matrix. Raises
  // "feature <fix> is undefined" when the feature's kind is fkUndefined.
  String GetFeatValStr(int32_t fix, int32_t obj) const;

  // GetFeatValInt
  //
  // The stored text as an integer, whatever the kind; 0 outside the matrix.
  // The text must pass IsIntegerLiteral, else "feature is not an integer".
  // Decision: it is converted as a 64-bit integer, so every value
  // SetFeatValint stores reads back; a text beyond the 64-bit range raises
  // EConvertError.
  int64_t GetFeatValInt(int32_t fix, int32_t obj) const;

  // GetFeatValDouble
  //
  // The stored text as a double, whatever the kind; 0 outside the matrix.
  // The text must pass IsNumberPrefix (point ".", exponent allowed), else
  // "feature is not a floating point number"; it is then converted whole by
  // StrToFloat, whose EConvertError a text that only begins with a number
  // ("12abc") raises.
  double GetFeatValDouble(int32_t fix, int32_t obj) const;

  // GetFeatValTriState
  //
  // The stored text as a tri-state, whatever the kind: "true", "false" (A-Z
  // folded) or empty (tsUndefined); tsUndefined outside the matrix. Any
  // other text raises "feature is not a tri-state value".
  TTriState GetFeatValTriState(int32_t fix, int32_t obj) const;

  // SetFeatValStr
  //
  // Stores FeatVal exactly as given (not trimmed, not folded) after checking
  // it against the kind; an empty text is accepted by every defined kind.
  // fkUndefined raises "feature <fix> is undefined"; fkInteger needs
  // IsIntegerLiteral ("feature value \"<FeatVal>\" is not a valid integer
  // number"); fkDouble IsNumberPrefix ("... is not a valid floating point
  // number"); fkTriState "true" or "false" in any case ("... is not a valid
  // tri-state value"); fkString takes anything. Changed on success; nothing
  // outside the matrix.
  void SetFeatValStr(int32_t fix, int32_t obj, const String& FeatVal);

  // SetFeatValint
  //
  // Stores the decimal text of FeatVal in an fkInteger, fkDouble or
  // fkString feature, else raises "feature is not of numeric or string
  // type". Changed; nothing outside the matrix.
  void SetFeatValint(int32_t fix, int32_t obj, int64_t FeatVal);

  // SetFeatValDouble
  //
  // Stores FloatToStrShortest(FeatVal) in an fkDouble or fkString feature,
  // else raises "feature is not a floating point or string type". Changed;
  // nothing outside the matrix. Infinities and NaN are stored as "INF",
  // "-INF" and "NAN", which GetFeatValDouble refuses.
  void SetFeatValDouble(int32_t fix, int32_t obj, double FeatVal);

  // SetFeatValTriState
  //
  // Stores "true", "false" or "" (tsUndefined) in an fkTriState or fkString
  // feature, else raises "feature is not a tri-state or string type".
  // Changed; nothing outside the matrix.
  void SetFeatValTriState(int32_t fix, int32_t obj, TTriState FeatVal);

  // Fill
  //
  // Sets feature fix to the same value for every object, notifies once and
  // returns true; false (nothing done) for fix outside 1 .. NFeatures. The
  // typed overloads accept only their own kind:
  // - string: checked as SetFeatValStr, except that an empty text fails an
  //   fkInteger or fkDouble feature;
  // - int64_t: fkInteger only, else "feature <fix> is not an integer
  //   number";
  // - double: fkDouble only, else "feature <fix> is not floating point
  //   number";
  // - TTriState: fkTriState only, else "feature <fix> is not a tri-state
  //   value".
  bool Fill(int32_t fix, const String& FeatVal);
  bool Fill(int32_t fix, const Char* FeatVal) { return Fill(fix, String(FeatVal)); }
  bool Fill(int32_t fix, int64_t FeatVal);
  bool Fill(int32_t fix, int32_t FeatVal) { return Fill(fix, int64_t{FeatVal}); }
  bool Fill(int32_t fix, double FeatVal);
  bool Fill(int32_t fix, TTriState FeatVal);

  // ---- Editing ----------------------------------------------------------------
  //
  // The default value of a kind is "0" for fkInteger and fkDouble and empty
  // for the others. Indexes outside the stated ranges: nothing happens.

  // ClearObject: object obj's values become their kind's default. Changed.
  void ClearObject(int32_t obj);
  // ClearFeature: feature feat's values become its kind's default. Changed.
  void ClearFeature(int32_t feat);
  // CopyObject: copies every value of object Source to object Target.
  // Changed.
  void CopyObject(int32_t Source, int32_t Target);
  // InsertObject: 1 <= obj <= NObjects (no appending): objects obj .. move
  // one place up and obj gets the defaults. Changed (more than once).
  void InsertObject(int32_t obj);
  // RemoveObject: 1 <= obj <= NObjects: the following objects move one
  // place down and the count shrinks by one. Changed.
  void RemoveObject(int32_t obj);
  // InsertFeature: 1 <= feat <= NFeatures + 1 (appending allowed): the
  // features from feat on move one place up (properties and values); feat
  // gets cleared properties (fkUndefined) and empty values. Changed.
  void InsertFeature(int32_t feat);
  // RemoveFeature: 1 <= feat <= NFeatures: the following features move one
  // place down with their properties and values; the count shrinks by one.
  // Changed.
  void RemoveFeature(int32_t feat);
  // ResetToDefault: every value becomes its kind's default; Changed once
  // per object.
  void ResetToDefault();

  // ---- Ranges of features -----------------------------------------------------
  //
  // IxFrom = IxTo = 0 means all features.

  // SetFeatType
  //
  // Sets the kind of the features IxFrom .. IxTo (bounds clamped to
  // 1 .. NFeatures, swapped when reversed). Values are neither checked nor
  // converted. No notification.
  void SetFeatType(int32_t IxFrom, int32_t IxTo, TFeatKind FeatKind);

  // RenumberFeatures
  //
  // Feature i of the clamped range lo .. hi gets FeatNum
  // FirstNum + (i - lo) * Delta (wrapping in 32 bits). No notification.
  void RenumberFeatures(int32_t IxFrom, int32_t IxTo, int32_t FirstNum, int32_t Delta);

  // GenerateFeatNames
  //
  // Names the features IxFrom .. IxTo (not clamped: a bound outside
  // 1 .. NFeatures gives -1 and changes nothing; reversed bounds are
  // swapped) from Template, with i the feature index and
  // n = FirstNum + (i - lower bound) * Delta. Every "<%X...%>" in the
  // template is replaced, the letter X in any case:
  //   D  n; I  i, formatted by the width w read from the argument
  //      (ReadIntegerAt; empty gives 0, kept in 8 bits): w = 0 plain
  //      decimal; w > 0 padded with blanks on the left to w characters, or
  //      cut to its last w characters; w < 0 exactly |w| digits,
  //      zero-padded and cut to the lowest |w|, with "-" before a negative
  //      number.
  //   H  n as unsigned 32-bit upper-case hexadecimal with exactly w digits
  //      (1 <= w <= 8, cut to the lowest w).
  //   T  the date and time taken once at the start, by FormatDateTime with
  //      the argument as format ("<%Tyyyy-mm-dd%>").
  // Result 0. An unknown letter (replaced by "###") or a "<%" without a
  // later "%>" stops with -2; names already set stay, the failing feature
  // keeps its name. No notification.
  //   Template "F<%D-3%>", FirstNum 1, Delta 1 names F001, F002, ...
  int32_t GenerateFeatNames(const String& Template, int32_t IxFrom, int32_t IxTo, int32_t FirstNum,
                            int32_t Delta);

  // ---- Search -----------------------------------------------------------------

  // FindFeatName: the first feature whose name equals Name with A-Z
  // folded; -1 if none.
  int32_t FindFeatName(const String& Name) const;
  // FindFeatNum: the first feature with FeatNum == Num; -1 if none.
  int32_t FindFeatNum(int32_t Num) const;

  // ---- Copying and notification -------------------------------------------------

  // Assign
  //
  // From another TFeatureMatrix: SetNFeats to its count (Changed), its
  // object count, a copy (Assign) of every property object and every value,
  // and finally its OnChange handler. Any other source: TPersistent's rule.
  void Assign(const TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) const override;

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Handler) { FOnChange = std::move(Handler); }

  // Changed: calls OnChange(this) when set.
  void Changed();

  // ---- File -------------------------------------------------------------------

  // SaveToOpenFile
  //
  // Writes the matrix in the file format above into a text file open for
  // writing. Errors of the file layer (EInOutError) pass through.
  void SaveToOpenFile(TTextFile& TFile) const;

  // Save
  //
  // Writes the matrix to the file FName, replacing it, without loss
  // (SaveTextFileWithoutLoss): a failure leaves the old file as it was.
  // Errors of the file layer pass through.
  void Save(const String& FName) const;

  // LoadFromOpenFile
  //
  // Clears the matrix and reads the file format above from a text file open
  // for reading. Result: 0 data found, -1 no "featdef" or "featvals" header
  // (the matrix stays empty), -2 an error while reading (the matrix keeps
  // what was read before it). Changed at the end in every case.
  //
  // Decisions on damaged files. The reader never allocates more than the
  // file describes, and anything inconsistent ends the load with -2:
  // - "featdef" with a version other than 1 is skipped (result still 0);
  //   a negative feature count is an error.
  // - The 6 x n property lines are read first and the n property objects
  //   are made only once all of them are there, so a count larger than the
  //   lines that follow costs nothing. A definition section that ends early
  //   is an error and leaves no features.
  // - A property or value line whose feature index lies outside 1 .. n (or
  //   whose object index lies outside 1 .. m), a line without its index, a
  //   "fplFeatNum" that is not a 32-bit integer: an error.
  // - A "featvals" header whose feature count differs from the "featdef"
  //   count, one without a "featdef" before it, a negative count, or a
  //   declared table beyond MaxFeatureMatrixFileCells: an error, read
  //   before any cell is allocated.
  // - An "fplFeatKind" that is none of the five kind names makes the
  //   feature fkString, the kind that keeps every value as it is, so the
  //   values still load and read back as text.
  int32_t LoadFromOpenFile(TTextFile& TFile);

  // Load
  //
  // Reads the file FName with LoadFromOpenFile. Result: 0 loaded, -1 the
  // file does not exist (the matrix is untouched), -2 no feature matrix data
  // in it, -3 an error while reading. A file that exists but cannot be
  // opened (no permission, a folder) raises EInOutError.
  int32_t Load(const String& FName);

 private:
  static bool FitsSize(int64_t nf, int64_t no);
  // Sets both counts; everything that allocates happens first, so a
  // failure (std::bad_alloc) changes nothing. No notification, no checks.
  void Reshape(int32_t nf, int32_t no);
  // Reshape within the limits; false (nothing changed) otherwise.
  bool TrySetSize(int32_t nf, int32_t no);
  bool InMatrix(int32_t fix, int32_t obj) const;
  TFeatKind KindOf(int32_t fix) const;
  const String& Cell(int32_t fix, int32_t obj) const;
  [[noreturn]] void RaiseUndefined(int32_t fix) const;
  void CheckText(int32_t fix, const String& FeatVal, bool AllowEmpty) const;
  void FillWith(int32_t fix, const String& text);
  void ReadDefinitions(TTextFile& TFile, int32_t n);
  void ReadValues(TTextFile& TFile);

  int32_t FNFeats = 0;
  int32_t FNObjs = 0;
  std::vector<std::unique_ptr<TFeatMatProps>> FFeatProps;
  std::vector<std::vector<String>> FFeatVals;  // [feature - 1][object - 1]
  TNotifyEvent FOnChange;
};

}  // namespace kvo
