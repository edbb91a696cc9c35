// The shared types of the library: enumerations, small records, growable
// array types, fixed buffers, and the callback and event types.
//
// Every enumeration is unscoped with a one-byte underlying type; ordinals
// start at 0 and follow the declared order, which is part of the interface:
// values are written as text by ordinal or by the names in kvobase/tables.h.
// The graphics value types (TColor, TPoint, TAlignment, TFontStyle,
// TFontStyles, TPenStyle) come from platform/graphics_types.h. The variant
// array type TVariantArray is declared here over a forward declaration of
// Variant, so that this header does not pull in the whole variant header;
// include platform/variant.h to use its elements.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/classes.h"
#include "platform/enumlist.h"
#include "platform/export.h"
#include "platform/graphics_types.h"
#include "platform/strings.h"

namespace kvo {

// ---------------------------------------------------------------------------
// Enumerations. Those with a name or value table in kvobase/tables.h are
// written as KVO_ENUM_<Type> lists (platform/enumlist.h), which the tables
// expand as well; the enumerators are the identifiers listed, in order.

#define KVO_ENUM_TBkgFill(X) X(bfSimple) X(bfStretch) X(bfTile)
enum TBkgFill : uint8_t { KVO_ENUM_TBkgFill(KVO_ENUMERATOR) };
#define KVO_ENUM_TBoundingBox(X) X(bbNone) X(bbFrame) X(bbFaces)
enum TBoundingBox : uint8_t { KVO_ENUM_TBoundingBox(KVO_ENUMERATOR) };
#define KVO_ENUM_TColorScheme(X) X(csBWG) X(csSystem)
enum TColorScheme : uint8_t { KVO_ENUM_TColorScheme(KVO_ENUMERATOR) };
enum TDecPSep : uint8_t { dsSystem, dsDot, dsComma, dsBoth };
#define KVO_ENUM_TFigType(X) X(ftNoFigs) X(ftNum) X(ftTime) X(ftDateTime) X(ftUserText)
enum TFigType : uint8_t { KVO_ENUM_TFigType(KVO_ENUMERATOR) };
#define KVO_ENUM_TScaleType(X) X(sctXB) X(sctXT) X(sctYL) X(sctYR)
enum TScaleType : uint8_t { KVO_ENUM_TScaleType(KVO_ENUMERATOR) };
#define KVO_ENUM_TVerticalAlignment(X) X(vaTop) X(vaCenter) X(vaBottom)
enum TVerticalAlignment : uint8_t { KVO_ENUM_TVerticalAlignment(KVO_ENUMERATOR) };
#define KVO_ENUM_TYearLength(X) X(ylNone) X(ylYY) X(ylYYYY)
enum TYearLength : uint8_t { KVO_ENUM_TYearLength(KVO_ENUMERATOR) };
#define KVO_ENUM_TDateOrder(X) X(doMMDDYY) X(doDDMMYY) X(doYYMMDD)
enum TDateOrder : uint8_t { KVO_ENUM_TDateOrder(KVO_ENUMERATOR) };
#define KVO_ENUM_TDateForTime(X) X(dtNone) X(dtOnePerChart) X(dtOnePerDay) X(dtAllTicks)
enum TDateForTime : uint8_t { KVO_ENUM_TDateForTime(KVO_ENUMERATOR) };
#define KVO_ENUM_TShadowStyle(X) X(ssFlying) X(ssBox)
enum TShadowStyle : uint8_t { KVO_ENUM_TShadowStyle(KVO_ENUMERATOR) };
// clang-format off
#define KVO_ENUM_TFrameStyle(X) \
  X(fsNone) X(fsSimple) X(fsLowered) X(fsRaised) X(fsEmbossed) X(fsEngraved)
// clang-format on
enum TFrameStyle : uint8_t { KVO_ENUM_TFrameStyle(KVO_ENUMERATOR) };
// clang-format off
#define KVO_ENUM_TDistMode(X) \
  X(dmJaccard, u"Jaccard coefficient") X(dmManhattan, u"Manhattan") X(dmEuclid, u"Euclidean") \
  X(dmEuclidSqr, u"squared Euclidean") X(dmDice, u"Dice coefficient") \
  X(dmUserDef, u"user defined")
// clang-format on
enum TDistMode : uint8_t { KVO_ENUM_TDistMode(KVO_ENUMERATOR) };
#define KVO_ENUM_TTimeFormat(X) X(tfHHMMSS) X(tfHHhMM) X(tfAMPM)
enum TTimeFormat : uint8_t { KVO_ENUM_TTimeFormat(KVO_ENUMERATOR) };
#define KVO_ENUM_TDirection(X) X(dirUpward) X(dirDownward) X(dirLeftward) X(dirRightward)
enum TDirection : uint8_t { KVO_ENUM_TDirection(KVO_ENUMERATOR) };
enum TOrientation : uint8_t { orVert, orHoriz };
enum TEdgeOp : uint8_t { eopMin, eopMax, eopSum, eopMean };
enum TAxis : uint8_t { atXAxis, atYAxis, atZAxis };
// The four dimensions of a TCellPosition4D.
enum TDims : uint8_t { dimX, dimY, dimL, dimT };
enum TTriState : uint8_t { tsFalse, tsTrue, tsUndefined };
#define KVO_ENUM_TCrossHMode(X) X(chOff) X(chHoriz) X(chVert) X(chBoth) X(chCrossBox) X(chBox)
enum TCrossHMode : uint8_t { KVO_ENUM_TCrossHMode(KVO_ENUMERATOR) };
#define KVO_ENUM_TTxtLblAttachMode(X) X(tlamNone) X(tlamXOnly) X(tlamYOnly) X(tlamBoth)
enum TTxtLblAttachMode : uint8_t { KVO_ENUM_TTxtLblAttachMode(KVO_ENUMERATOR) };
// Note the lower-case s of tlsimple.
#define KVO_ENUM_TTxtLblMode(X) X(tlOff) X(tlsimple) X(tlBox) X(tlUnderline) X(tlShadow)
enum TTxtLblMode : uint8_t { KVO_ENUM_TTxtLblMode(KVO_ENUMERATOR) };
enum TDegreeFormat : uint8_t { dfDeg, dfDegMin, dfDegMinSec, dfNumeric };
// clang-format off
#define KVO_ENUM_TCSVDelimiters(X) \
  X(csvUnknown, u'\0', u"undefined") X(csvBlank, u' ', u"blank") \
  X(csvSemicolon, u';', u"semicolon") X(csvComma, u',', u"comma") X(csvColon, u':', u"colon") \
  X(csvTab, u'\t', u"tab")
// clang-format on
enum TCSVDelimiters : uint8_t { KVO_ENUM_TCSVDelimiters(KVO_ENUMERATOR) };
enum TZoomPanMode : uint8_t { zpmPan, zpmColZoomLeft, zpmColZoomRight };
#define KVO_ENUM_TLanguage(X) X(lgUnknown) X(lgEnglish) X(lgGerman) X(lgFrench) X(lgSpanish)
enum TLanguage : uint8_t { KVO_ENUM_TLanguage(KVO_ENUMERATOR) };
// Kinds of numeric and other values: real, double, single, integer, long
// integer, Boolean and string. (A program that also includes X11's Xlib.h,
// which defines a macro named Bool, must include that header after this one
// and #undef Bool before using this enumerator.)
#define KVO_ENUM_TVarKind(X) X(rnum) X(dnum) X(snum) X(inum) X(lnum) X(Bool) X(strg)
enum TVarKind : uint8_t { KVO_ENUM_TVarKind(KVO_ENUMERATOR) };
#define KVO_ENUM_TMouseBoxState(X) X(msNormal) X(msFirstCorner) X(msRectDraw) X(msFinished)
enum TMouseBoxState : uint8_t { KVO_ENUM_TMouseBoxState(KVO_ENUMERATOR) };
// clang-format off
#define KVO_ENUM_TMouseActMode(X) \
  X(maNone) X(maPan) X(maPanHoriz) X(maPanVert) X(maPanGrid) X(maRubberBand) X(maZoom) \
  X(maZoomWind) X(maZoomWindPos) X(maZoomDrag) X(maDragCrossH) X(maDragLabel) X(maRotate) \
  X(maRotAndZoom) X(maRotXOnly) X(maRotZOnly) X(maSelectRect) X(maDrawMTrace) \
  X(maZoomPanColors)
// clang-format on
enum TMouseActMode : uint8_t { KVO_ENUM_TMouseActMode(KVO_ENUMERATOR) };
#define KVO_ENUM_TZoomState(X) X(zsNormal) X(zsDrawWin)
enum TZoomState : uint8_t { KVO_ENUM_TZoomState(KVO_ENUMERATOR) };

// ---------------------------------------------------------------------------
// Records (fields in the stated order, no padding beyond alignment)

struct KVO_API TPointDouble {
  double X = 0.0;
  double Y = 0.0;

  friend constexpr bool operator==(const TPointDouble&, const TPointDouble&) = default;
};

// A point with a flag word and a colour; padded to 24 bytes by alignment.
struct KVO_API TColoredPoint {
  double X = 0.0;
  double Y = 0.0;
  uint16_t Flag = 0;
  TColor Color = 0;

  friend constexpr bool operator==(const TColoredPoint&, const TColoredPoint&) = default;
};

// A cell position in four dimensions (see TDims).
struct KVO_API TCellPosition4D {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t L = 0;
  int32_t T = 0;

  friend constexpr bool operator==(const TCellPosition4D&, const TCellPosition4D&) = default;
};

// TRectDouble
//
// A rectangle of four doubles. Its corners are also reachable as points:
// TopLeft() is (Left, Top) and BottomRight() is (Right, Bottom). The corners
// are accessor functions instead of an overlaid union member, which would
// make reading one view after writing the other undefined in C++; the
// setters write the same storage, so SetTopLeft({1, 2}) makes Left 1 and
// Top 2. The memory layout is the four doubles Left, Top, Right, Bottom in
// order.
struct KVO_API TRectDouble {
  double Left = 0.0;
  double Top = 0.0;
  double Right = 0.0;
  double Bottom = 0.0;

  constexpr TPointDouble TopLeft() const { return {Left, Top}; }
  constexpr TPointDouble BottomRight() const { return {Right, Bottom}; }
  constexpr void SetTopLeft(const TPointDouble& P) {
    Left = P.X;
    Top = P.Y;
  }
  constexpr void SetBottomRight(const TPointDouble& P) {
    Right = P.X;
    Bottom = P.Y;
  }

  friend constexpr bool operator==(const TRectDouble&, const TRectDouble&) = default;
};

// The four corners of a quadrilateral, indexed 0 to 3.
using TQuad = std::array<TPoint, 4>;

// ---------------------------------------------------------------------------
// Growable arrays (the 2-, 3- and 4-dimensional kinds are vectors of
// vectors, each inner vector sized on its own). TBoolArray is
// std::vector<bool>, the packed specialisation: its elements are proxies, so
// a single element cannot be bound to a bool&.

using TPDblArray = std::vector<TPointDouble>;
using TPIntArray = std::vector<TPoint>;
using TSingleArray = std::vector<float>;
using TDoubleArray = std::vector<double>;
using TDouble2DArray = std::vector<TDoubleArray>;
using TDouble3DArray = std::vector<TDouble2DArray>;
using TDouble4DArray = std::vector<TDouble3DArray>;
using TIntArray = std::vector<int32_t>;
using TInt2DArray = std::vector<TIntArray>;
using TInt3DArray = std::vector<TInt2DArray>;
using TInt4DArray = std::vector<TInt3DArray>;
using TBoolArray = std::vector<bool>;
using TBool2DArray = std::vector<TBoolArray>;
using TStrArray = std::vector<String>;
using TStr2DArray = std::vector<TStrArray>;
using TBytes = std::vector<uint8_t>;
// The same alias as in platform/variant.h (an alias may be declared twice).
class Variant;
using TVariantArray = std::vector<Variant>;

// ---------------------------------------------------------------------------
// Fixed buffers

// 4096 and 16384 bytes, indexed from 0.
using TBuf4096 = std::array<uint8_t, 4096>;
using TBuf16K = std::array<uint8_t, 16384>;

// TDataBuffer
//
// Raw memory of any length seen as bytes. It is used only as the target of
// a pointer: a TDataBuffer* addresses the first byte of a block, and
// p[0] .. p[n-1] are its n bytes (indexed from 0). It is the byte type itself,
// not an array object of the full extent, so that no code ever forms a
// reference to more memory than the block holds; DataBufferExtent is the
// largest length such a block may be given (the largest 32-bit signed count).
using TDataBuffer = uint8_t;
inline constexpr int32_t DataBufferExtent = 2147483647;

// ---------------------------------------------------------------------------
// Callbacks and events. None returns a value; an empty std::function means
// "no handler". Events bound to an object get the object that fires them as
// Sender.

// Receives the progress value of a long computation.
using FeedBackProcType = std::function<void(double StateCnt)>;
// Receives the progress value and the percentage done.
using TFeedbackProc = std::function<void(TObject* Sender, double StateCnt, double PercentDone)>;
// Told when a sort exchanges two items (ExchgWhat says what is exchanged).
using TSortExchgEvent = std::function<void(TObject* Sender, uint8_t ExchgWhat, int32_t index1,
                                           int32_t index2, int32_t first, int32_t last)>;
using TZoomPanEvent = std::function<void(TObject* Sender)>;
using TSelectRectEvent = std::function<void(TObject* Sender, int32_t Layer, double LoX, double LoY,
                                            double HiX, double HiY)>;
using TOnPercentDoneEvent = std::function<void(TObject* Sender, int32_t PercentDone)>;
// The handler sets Abort to true to ask the caller to stop.
using TOnCheckAbortEvent = std::function<void(TObject* Sender, bool& Abort)>;
using TOnRubberBandActionEvent = std::function<void(TObject* Sender, TPoint APoint)>;

}  // namespace kvo
