// TFeatureMatrix: sizes and notifications, typed values, filling, editing
// against a reference model, naming and numbering features, copying.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dstruct/featmatrix.h"
#include "kvobase/errors.h"
#include "platform/convert.h"
#include "platform/exceptions.h"

namespace kvo {
namespace {

// The message of the exception E that f raises; "(no error)" otherwise.
template <typename E>
std::string MessageOf(const std::function<void()>& f) {
  // Only E is caught: any other exception escapes and fails the calling test, and a call that
  // returns normally yields the fixed marker that the tables compare against.
  try {
    f();
  } catch (const E& e) {
    return ToUtf8(e.Message());
  }
  return "(no error)";
}

// A named matrix with a handler that counts notifications.
struct Counted {
  Counted() {
    // Every expected error message below begins with Component "M": because of this name.
    m.SetName(u"M");
    // The handler captures this, so a Counted must stay where it was built; a copy would still
    // count into the original and check against the original's m.
    m.SetOnChange([this](TObject* sender) {
      EXPECT_EQ(sender, &m);
      ++changes;
    });
  }
  TFeatureMatrix m;
  // Tests zero this after setup so that only the notifications of the action under test are
  // counted.
  int changes = 0;
};

// Features 1 .. kinds.size() with the given kinds and nObjs objects.
void Shape(TFeatureMatrix& m, const std::vector<TFeatKind>& kinds, int32_t nObjs) {
  // An ASSERT inside a void helper returns only from Shape, so the calling test goes on and a
  // failed resize also shows up as later failures.
  ASSERT_TRUE(m.Resize(static_cast<int32_t>(kinds.size()), nObjs));
  for (size_t i = 0; i < kinds.size(); ++i) {
    // Features are numbered from 1, so vector index i becomes feature i + 1, and the range f..f
    // sets the kind of that single feature.
    const auto f = static_cast<int32_t>(i + 1);
    m.SetFeatType(f, f, kinds[i]);
  }
}

TEST(FeatureMatrix, NewFeaturesAreUndefinedAndRefuseValues) {
  Counted c;
  // Two features by three objects, with neither kind set yet.
  ASSERT_TRUE(c.m.Resize(2, 3));
  EXPECT_EQ(c.m.NFeatures(), 2);
  EXPECT_EQ(c.m.NObjects(), 3);
  TFeatMatProps* p = c.m.GetFeatProps(2);
  EXPECT_EQ(p->FeatName(), u"undefined");
  EXPECT_EQ(p->FeatKind(), fkUndefined);
  // Inside the matrix, writes and reads of a feature whose kind is fkUndefined throw, and the
  // message names the feature number.
  EXPECT_EQ(MessageOf<EKVODStructError>([&] { c.m.SetFeatValStr(1, 1, u"x"); }),
            "Component \"M\": feature 1 is undefined");
  EXPECT_EQ(MessageOf<EKVODStructError>([&] { (void)c.m.GetFeatValStr(2, 3); }),
            "Component \"M\": feature 2 is undefined");
  // Outside the matrix nothing is checked.
  EXPECT_EQ(c.m.GetFeatValStr(3, 1), u"");
  // Object 4 is one past the three objects, so this write is dropped without an exception, just
  // like the read above.
  c.m.SetFeatValStr(1, 4, u"x");
}

TEST(FeatureMatrix, SizesAndTheirNotifications) {
  // Each case starts from a fresh integer-and-string matrix with four objects. The table pins down
  // several rules: Resize notifies three times even to the same size; rejected sizes notify
  // nothing and keep 2 x 4. A size is rejected when a count is negative or when features times
  // objects exceeds the cell limit, for example 2 x (MaxFeatureMatrixCells / 2 + 1).
  // ResetToDefault notifies once per object. Any operation addressed outside the matrix stays
  // silent.
  struct Case {
    const char* what;
    std::function<void(TFeatureMatrix&)> act;
    // The number of notifications that act alone sends.
    int changes;
    // The counts afterwards; 2, 4 means the action left the shape unchanged.
    int32_t nf, no;
  } cases[] = {
      {"Resize notifies three times", [](TFeatureMatrix& m) { EXPECT_TRUE(m.Resize(3, 5)); }, 3, 3,
       5},
      {"Resize to the same size", [](TFeatureMatrix& m) { EXPECT_TRUE(m.Resize(2, 4)); }, 3, 2, 4},
      {"SetNFeats", [](TFeatureMatrix& m) { m.SetNFeats(7); }, 1, 7, 4},
      {"SetNObjs to zero", [](TFeatureMatrix& m) { m.SetNObjs(0); }, 1, 2, 0},
      {"negative feature count", [](TFeatureMatrix& m) { m.SetNFeats(-1); }, 0, 2, 4},
      {"negative object count", [](TFeatureMatrix& m) { m.SetNObjs(-5); }, 0, 2, 4},
      {"Resize with a negative count", [](TFeatureMatrix& m) { EXPECT_FALSE(m.Resize(3, -1)); }, 0,
       2, 4},
      {"Resize beyond the cell limit",
       [](TFeatureMatrix& m) { EXPECT_FALSE(m.Resize(1 << 14, 1 << 14)); }, 0, 2, 4},
      {"Resize far beyond",
       [](TFeatureMatrix& m) { EXPECT_FALSE(m.Resize(std::numeric_limits<int32_t>::max(), 2)); }, 0,
       2, 4},
      {"objects beyond the limit",
       [](TFeatureMatrix& m) { m.SetNObjs(static_cast<int32_t>(MaxFeatureMatrixCells / 2 + 1)); },
       0, 2, 4},
      {"objects without features cost nothing",
       [](TFeatureMatrix& m) {
         // Clear sends one notification and Resize three, which gives the expected 4. With zero
         // features the cell product is 0, so even the largest object count passes the cell limit.
         m.Clear();
         EXPECT_TRUE(m.Resize(0, std::numeric_limits<int32_t>::max()));
       },
       4, 0, std::numeric_limits<int32_t>::max()},
      {"Clear", [](TFeatureMatrix& m) { m.Clear(); }, 1, 0, 0},
      {"ResetToDefault once per object", [](TFeatureMatrix& m) { m.ResetToDefault(); }, 4, 2, 4},
      {"InsertObject", [](TFeatureMatrix& m) { m.InsertObject(2); }, 3, 2, 5},
      {"InsertObject cannot append", [](TFeatureMatrix& m) { m.InsertObject(5); }, 0, 2, 4},
      {"RemoveObject", [](TFeatureMatrix& m) { m.RemoveObject(4); }, 2, 2, 3},
      {"RemoveObject outside", [](TFeatureMatrix& m) { m.RemoveObject(0); }, 0, 2, 4},
      {"InsertFeature appends", [](TFeatureMatrix& m) { m.InsertFeature(3); }, 2, 3, 4},
      {"InsertFeature outside", [](TFeatureMatrix& m) { m.InsertFeature(4); }, 0, 2, 4},
      {"RemoveFeature", [](TFeatureMatrix& m) { m.RemoveFeature(1); }, 2, 1, 4},
      {"ClearObject", [](TFeatureMatrix& m) { m.ClearObject(4); }, 1, 2, 4},
      {"ClearFeature", [](TFeatureMatrix& m) { m.ClearFeature(2); }, 1, 2, 4},
      {"CopyObject", [](TFeatureMatrix& m) { m.CopyObject(1, 4); }, 1, 2, 4},
      {"CopyObject outside", [](TFeatureMatrix& m) { m.CopyObject(1, 5); }, 0, 2, 4},
      {"Fill", [](TFeatureMatrix& m) { EXPECT_TRUE(m.Fill(1, int64_t{3})); }, 1, 2, 4},
      {"Fill outside", [](TFeatureMatrix& m) { EXPECT_FALSE(m.Fill(3, u"x")); }, 0, 2, 4},
      {"SetFeatValStr", [](TFeatureMatrix& m) { m.SetFeatValStr(2, 1, u"a"); }, 1, 2, 4},
      {"typed writes outside",
       [](TFeatureMatrix& m) {
         // Each write is one step outside the 2 x 4 matrix: object 5, feature 0, feature 3 or
         // object 0. None of them throws or notifies.
         m.SetFeatValStr(2, 5, u"a");
         m.SetFeatValint(0, 1, 1);
         m.SetFeatValDouble(3, 1, 1);
         m.SetFeatValTriState(1, 0, tsTrue);
       },
       0, 2, 4},
      {"SetFeatType, RenumberFeatures, GenerateFeatNames are silent",
       [](TFeatureMatrix& m) {
         // A range of 0..0 covers every feature (RangesNumbersAndSearch and GenerateFeatNames rely
         // on it), yet none of these three calls notifies.
         m.SetFeatType(0, 0, fkString);
         m.RenumberFeatures(0, 0, 1, 1);
         EXPECT_EQ(m.GenerateFeatNames(u"F<%D%>", 0, 0, 1, 1), 0);
       },
       0, 2, 4},
      {"SetFeatProps",
       [](TFeatureMatrix& m) { EXPECT_NE(m.SetFeatProps(1, new TFeatMatProps()), nullptr); }, 1, 2,
       4},
      {"Assign notifies once",
       [](TFeatureMatrix& m) {
         // src has no handler. The one notification counted here still reaches the destination's
         // own handler, although Assign takes over the source's handler (see
         // AssignCopiesEverythingAndTheHandler).
         TFeatureMatrix src;
         ASSERT_TRUE(src.Resize(5, 6));
         m.Assign(&src);
       },
       1, 5, 6},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.what);
    // A fresh matrix per case, so sizes, values and counts cannot leak from one case into the
    // next.
    Counted c;
    Shape(c.m, {fkInteger, fkString}, 4);
    // Shape's Resize alone sends three notifications, so the count must start at zero here.
    c.changes = 0;
    tc.act(c.m);
    EXPECT_EQ(c.changes, tc.changes);
    EXPECT_EQ(c.m.NFeatures(), tc.nf);
    EXPECT_EQ(c.m.NObjects(), tc.no);
  }
}

TEST(FeatureMatrix, SetFeatValStrChecksTheKind) {
  // SetFeatValStr checks syntax only, never range. Integers accept an empty text, signs and digits
  // past 64 bits, but not a point or a leading blank. Doubles accept leading blanks and any text
  // that starts with a number, such as "12abc", and reject none-numbers and overflow such as
  // 1E4201. Tri-states accept true or false in any case, or an empty text, and nothing else.
  struct Case {
    TFeatKind kind;
    const char16_t* text;
    const char* error;  // nullptr: stored as given
  } cases[] = {
      {fkInteger, u"", nullptr},
      {fkInteger, u"-12", nullptr},
      {fkInteger, u"+3", nullptr},
      {fkInteger, u"99999999999999999999", nullptr},
      {fkInteger, u"1.5", "feature value \"1.5\" is not a valid integer number"},
      {fkInteger, u" 1", "feature value \" 1\" is not a valid integer number"},
      {fkDouble, u"12abc", nullptr},
      {fkDouble, u"  -3.5e+2", nullptr},
      {fkDouble, u"", nullptr},
      {fkDouble, u"abc", "feature value \"abc\" is not a valid floating point number"},
      {fkDouble, u"1E4201", "feature value \"1E4201\" is not a valid floating point number"},
      {fkDouble, u"1,5", nullptr},  // a number prefix: "1"
      {fkTriState, u"TRUE", nullptr},
      {fkTriState, u"fAlSe", nullptr},
      {fkTriState, u"", nullptr},
      {fkTriState, u"yes", "feature value \"yes\" is not a valid tri-state value"},
      {fkTriState, u" true", "feature value \" true\" is not a valid tri-state value"},
      {fkString, u"  any thing  ", nullptr},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(ToUtf8(tc.text));
    Counted c;
    Shape(c.m, {fkString}, 1);
    c.m.SetFeatValStr(1, 1, u"old");  // the kind is not checked against stored values
    // The stored "old" stays under the new kind. Rejected writes must keep exactly this text.
    c.m.SetFeatType(1, 1, tc.kind);
    c.changes = 0;
    const std::string msg = MessageOf<EKVODStructError>([&] { c.m.SetFeatValStr(1, 1, tc.text); });
    if (tc.error == nullptr) {
      EXPECT_EQ(msg, "(no error)");
      EXPECT_EQ(c.m.GetFeatValStr(1, 1), tc.text);
      // An accepted text is stored as given, not normalized: "+3" and "  -3.5e+2" read back
      // unchanged.
      EXPECT_EQ(c.changes, 1);
    } else {
      EXPECT_EQ(msg, std::string("Component \"M\": ") + tc.error);
      // A rejected text leaves the previous value in place and sends no notification.
      EXPECT_EQ(c.m.GetFeatValStr(1, 1), u"old");
      EXPECT_EQ(c.changes, 0);
    }
  }
}

TEST(FeatureMatrix, TypedReadsOfStoredTexts) {
  // Each text is read from an fkString cell, so every getter may look at it.
  struct Case {
    const char16_t* text;
    const char* intResult;  // value, or "!" + the error message
    const char* doubleResult;
    const char* triResult;
  } cases[] = {
      {u"12", "12", "12", "!feature is not a tri-state value"},
      {u"-9223372036854775808", "-9223372036854775808", "-9.2233720368547758e+18",
       "!feature is not a tri-state value"},
      {u"99999999999999999999", "!EConvertError", "1e+20", "!feature is not a tri-state value"},
      {u"", "!feature is not an integer", "!feature is not a floating point number", "undefined"},
      {u"1.5e3", "!feature is not an integer", "1500", "!feature is not a tri-state value"},
      {u" 2.5 ", "!feature is not an integer", "2.5", "!feature is not a tri-state value"},
      {u"12abc", "!feature is not an integer", "!EConvertError",
       "!feature is not a tri-state value"},
      {u"abc", "!feature is not an integer", "!feature is not a floating point number",
       "!feature is not a tri-state value"},
      {u"TRUE", "!feature is not an integer", "!feature is not a floating point number", "true"},
      {u"false", "!feature is not an integer", "!feature is not a floating point number", "false"},
      {u"yes", "!feature is not an integer", "!feature is not a floating point number",
       "!feature is not a tri-state value"},
  };
  // Turns a value or an exception into one string so that a single table column can hold either.
  // Matrix errors lose the component prefix; an EConvertError is reduced to its type, because its
  // message is not compared.
  auto outcome = [](const std::function<std::string()>& read) -> std::string {
    try {
      return read();
    } catch (const EKVODStructError& e) {
      const std::string m = ToUtf8(e.Message());
      const std::string prefix = "Component \"M\": ";
      // rfind with start position 0 matches only at the beginning, so this is a prefix test; a
      // message without the prefix is kept whole.
      return "!" + (m.rfind(prefix, 0) == 0 ? m.substr(prefix.size()) : m);
    } catch (const EConvertError&) {
      return "!EConvertError";
    }
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(ToUtf8(tc.text));
    Counted c;
    Shape(c.m, {fkString}, 1);
    c.m.SetFeatValStr(1, 1, tc.text);
    EXPECT_EQ(outcome([&] { return std::to_string(c.m.GetFeatValInt(1, 1)); }), tc.intResult);
    EXPECT_EQ(outcome([&] {
                char buf[40];
                // %.17g prints enough digits to tell any two doubles apart, so "1e+20" and
                // "-9.2233720368547758e+18" pin the exact value that was read.
                std::snprintf(buf, sizeof buf, "%.17g", c.m.GetFeatValDouble(1, 1));
                return std::string(buf);
              }),
              tc.doubleResult);
    EXPECT_EQ(outcome([&] {
                const TTriState t = c.m.GetFeatValTriState(1, 1);
                return std::string(t == tsTrue ? "true" : t == tsFalse ? "false" : "undefined");
              }),
              tc.triResult);
  }
  // Outside the matrix: the neutral values, whatever the kind.
  TFeatureMatrix m;
  // Reads outside return 0, 0.0 and tsUndefined instead of throwing, even on a matrix with no
  // features.
  EXPECT_EQ(m.GetFeatValInt(1, 1), 0);
  EXPECT_EQ(m.GetFeatValDouble(1, 1), 0.0);
  EXPECT_EQ(m.GetFeatValTriState(1, 1), tsUndefined);
}

TEST(FeatureMatrix, TypedSettersByKind) {
  // One typed write per row, tried on each kind: the stored text, or "!"
  // and the error after "Component \"M\": ".
  const std::string notNumeric = "!feature is not of numeric or string type";
  const std::string notDouble = "!feature is not a floating point or string type";
  const std::string notTri = "!feature is not a tri-state or string type";
  struct Case {
    const char* what;
    std::function<void(TFeatureMatrix&)> write;
    // The accept and refuse patterns of the three errors fix the order: index 1 integer, 2 double,
    // 3 string, 4 tri-state. This order matches the cast in the loop below.
    std::string byKind[5];  // fkUndefined .. fkTriState
  } cases[] = {
      {"SetFeatValint -42",
       [](TFeatureMatrix& m) { m.SetFeatValint(1, 1, -42); },
       {notNumeric, "-42", "-42", "-42", notNumeric}},
      {"SetFeatValint min",
       [](TFeatureMatrix& m) { m.SetFeatValint(1, 1, std::numeric_limits<int64_t>::min()); },
       {notNumeric, "-9223372036854775808", "-9223372036854775808", "-9223372036854775808",
        notNumeric}},
      {"SetFeatValDouble 0.1 + 0.2",
       [](TFeatureMatrix& m) { m.SetFeatValDouble(1, 1, 0.1 + 0.2); },
       {notDouble, notDouble, "0.30000000000000004", "0.30000000000000004", notDouble}},
      {"SetFeatValDouble 1e300",
       [](TFeatureMatrix& m) { m.SetFeatValDouble(1, 1, 1e300); },
       {notDouble, notDouble, "1E+300", "1E+300", notDouble}},
      {"SetFeatValTriState true",
       [](TFeatureMatrix& m) { m.SetFeatValTriState(1, 1, tsTrue); },
       {notTri, notTri, notTri, "true", "true"}},
      {"SetFeatValTriState undefined",
       [](TFeatureMatrix& m) { m.SetFeatValTriState(1, 1, tsUndefined); },
       {notTri, notTri, notTri, "", ""}},
  };
  for (const Case& tc : cases) {
    for (int k = 0; k < 5; ++k) {
      // FeatKindFileNames is indexed by the kind value and only labels the trace.
      SCOPED_TRACE(std::string(tc.what) + " on " + ToUtf8(String(FeatKindFileNames[k])));
      Counted c;
      Shape(c.m, {static_cast<TFeatKind>(k)}, 1);
      c.changes = 0;
      const std::string msg = MessageOf<EKVODStructError>([&] { tc.write(c.m); });
      const std::string& expected = tc.byKind[k];
      // The empty check is needed: writing tsUndefined stores an empty text, so an empty
      // expectation means "stored empty", not an error.
      if (!expected.empty() && expected[0] == '!') {
        EXPECT_EQ(msg, "Component \"M\": " + expected.substr(1));
        EXPECT_EQ(c.changes, 0);
      } else {
        EXPECT_EQ(msg, "(no error)");
        EXPECT_EQ(ToUtf8(c.m.GetFeatValStr(1, 1)), expected);
        EXPECT_EQ(c.changes, 1);
      }
    }
  }
}

TEST(FeatureMatrix, ValuesReadBackThroughTheirTypes) {
  TFeatureMatrix m;
  Shape(m, {fkInteger, fkDouble, fkString}, 1);
  // The doubles include the smallest subnormal, the largest finite value and -0.0. Each must
  // survive the round trip through stored text bit for bit.
  const double doubles[] = {0.1, -1e-300, 5e-324, 1.7976931348623157e308, 123456789.125, -0.0};
  for (double d : doubles) {
    SCOPED_TRACE(d);
    m.SetFeatValDouble(2, 1, d);
    EXPECT_EQ(m.GetFeatValDouble(2, 1), d);
    // -0.0 compares equal to 0.0, so only signbit shows whether the minus sign survived.
    EXPECT_EQ(std::signbit(m.GetFeatValDouble(2, 1)), std::signbit(d));
  }
  const int64_t ints[] = {0, -1, std::numeric_limits<int64_t>::max(),
                          std::numeric_limits<int64_t>::min()};
  for (int64_t i : ints) {
    SCOPED_TRACE(i);
    m.SetFeatValint(1, 1, i);
    EXPECT_EQ(m.GetFeatValInt(1, 1), i);
    m.SetFeatValint(2, 1, i);  // an integer in a double feature reads as a double
    // The double reader parses the integer text, so the int64 maximum rounds to 2^63, the same as
    // the static_cast does.
    EXPECT_EQ(m.GetFeatValDouble(2, 1), static_cast<double>(i));
  }
  // Infinities are stored as text that the reader refuses.
  m.SetFeatValDouble(3, 1, std::numeric_limits<double>::infinity());
  // Storing an infinity succeeds and leaves the text INF, which the double reader then refuses.
  EXPECT_EQ(m.GetFeatValStr(3, 1), u"INF");
  EXPECT_THROW((void)m.GetFeatValDouble(3, 1), EKVODStructError);
}

TEST(FeatureMatrix, FillAcceptsOnlyItsOwnKind) {
  // Fill is stricter than the single-cell setters. A number fills only a feature of exactly its
  // kind, so an int goes into an integer feature but not a double one. An empty text is refused
  // for integer and double features but taken by tri-states. Other texts are checked as
  // SetFeatValStr checks them, so "7x" still fills a double feature.
  struct Case {
    const char* what;
    TFeatKind kind;
    std::function<bool(TFeatureMatrix&)> fill;
    const char* result;  // the text in every cell, or the error after "Component \"M\": "
  } cases[] = {
      {"int into integer", fkInteger, [](TFeatureMatrix& m) { return m.Fill(1, 5); }, "5"},
      {"int into string", fkString, [](TFeatureMatrix& m) { return m.Fill(1, int64_t{5}); },
       "!feature 1 is not an integer number"},
      {"int into double", fkDouble, [](TFeatureMatrix& m) { return m.Fill(1, 5); },
       "!feature 1 is not an integer number"},
      {"double into double", fkDouble, [](TFeatureMatrix& m) { return m.Fill(1, 2.5); }, "2.5"},
      {"double into integer", fkInteger, [](TFeatureMatrix& m) { return m.Fill(1, 2.0); },
       "!feature 1 is not floating point number"},
      {"tristate into tristate", fkTriState, [](TFeatureMatrix& m) { return m.Fill(1, tsFalse); },
       "false"},
      {"tristate into string", fkString, [](TFeatureMatrix& m) { return m.Fill(1, tsTrue); },
       "!feature 1 is not a tri-state value"},
      {"empty text into integer", fkInteger, [](TFeatureMatrix& m) { return m.Fill(1, u""); },
       "!feature value \"\" is not a valid integer number"},
      {"empty text into double", fkDouble, [](TFeatureMatrix& m) { return m.Fill(1, u""); },
       "!feature value \"\" is not a valid floating point number"},
      {"empty text into tristate", fkTriState, [](TFeatureMatrix& m) { return m.Fill(1, u""); },
       ""},
      {"text into tristate", fkTriState, [](TFeatureMatrix& m) { return m.Fill(1, u"nope"); },
       "!feature value \"nope\" is not a valid tri-state value"},
      {"text into undefined", fkUndefined, [](TFeatureMatrix& m) { return m.Fill(1, u"x"); },
       "!feature 1 is undefined"},
      {"text into string", fkString, [](TFeatureMatrix& m) { return m.Fill(1, u" a b "); },
       " a b "},
      {"number text into double", fkDouble, [](TFeatureMatrix& m) { return m.Fill(1, u"7x"); },
       "7x"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.what);
    Counted c;
    // The second feature's value at (2, 2) checks that Fill writes only the feature it is given,
    // whether it succeeds or fails.
    Shape(c.m, {tc.kind, fkString}, 3);
    c.m.SetFeatValStr(2, 2, u"other");
    c.changes = 0;
    bool ok = false;
    // ok is assigned only if fill returns, so it stays false whenever an exception is thrown.
    const std::string msg = MessageOf<EKVODStructError>([&] { ok = tc.fill(c.m); });
    const std::string expected = tc.result;
    if (!expected.empty() && expected[0] == '!') {
      EXPECT_EQ(msg, "Component \"M\": " + expected.substr(1));
      EXPECT_EQ(c.changes, 0);
    } else {
      EXPECT_TRUE(ok);
      EXPECT_EQ(c.changes, 1);
      // On success all three objects of feature 1 hold the same text.
      for (int32_t o = 1; o <= 3; ++o) EXPECT_EQ(ToUtf8(c.m.GetFeatValStr(1, o)), expected);
    }
    EXPECT_EQ(c.m.GetFeatValStr(2, 2), u"other");
  }
}

// A plain model of the matrix for the editing operations: kinds and names of
// the features and the texts of the cells.
struct Model {
  std::vector<TFeatKind> kinds;
  std::vector<String> names;
  std::vector<std::vector<String>> vals;  // [feature][object]
  // Kept apart from vals because with no features vals is empty and cannot tell the object count.
  size_t nObjs = 0;

  // The text a cell holds after InsertObject, ClearObject, ClearFeature or ResetToDefault: "0" for
  // integer and double features, empty for the others. Cells added by SetNObjs or by a new feature
  // stay empty instead.
  static String Default(TFeatKind k) { return k == fkInteger || k == fkDouble ? u"0" : u""; }
};

// The ASSERTs stop only this helper. The caller then detects the failure through HasFailure.
void ExpectSame(const TFeatureMatrix& m, const Model& model) {
  ASSERT_EQ(m.NFeatures(), static_cast<int32_t>(model.kinds.size()));
  ASSERT_EQ(m.NObjects(), static_cast<int32_t>(model.nObjs));
  for (int32_t f = 1; f <= m.NFeatures(); ++f) {
    EXPECT_EQ(m.GetFeatProps(f)->FeatKind(), model.kinds[f - 1]) << f;
    EXPECT_EQ(m.GetFeatProps(f)->FeatName(), model.names[f - 1]) << f;
    // Values of undefined features are skipped, because reading them throws.
    if (model.kinds[f - 1] == fkUndefined) continue;
    for (int32_t o = 1; o <= m.NObjects(); ++o)
      EXPECT_EQ(m.GetFeatValStr(f, o), model.vals[f - 1][o - 1]) << f << "," << o;
  }
}

TEST(FeatureMatrix, EditingAgreesWithAModel) {
  // A fixed seed makes every run, and any failure it reports, repeatable.
  std::mt19937 rng(20240611);
  // Returns 0..n-1. For example, with nf = 2 the expression pick(nf + 3) - 1 gives -1..3, that is,
  // feature 0, features 1 and 2, and 3 for an append.
  auto pick = [&](int n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
  for (int run = 0; run < 30; ++run) {
    TFeatureMatrix m;
    Model model;
    int counter = 0;
    for (int step = 0; step < 60; ++step) {
      const auto nf = static_cast<int32_t>(model.kinds.size());
      const auto no = static_cast<int32_t>(model.nObjs);
      // Indexes run one past each end, so the out-of-range paths run too.
      const int32_t f = pick(nf + 3) - 1, o = pick(no + 3) - 1, o2 = pick(no + 3) - 1;
      const bool fIn = f >= 1 && f <= nf, oIn = o >= 1 && o <= no, o2In = o2 >= 1 && o2 <= no;
      const int op = pick(9);
      SCOPED_TRACE("run " + std::to_string(run) + " step " + std::to_string(step) + " op " +
                   std::to_string(op) + " f " + std::to_string(f) + " o " + std::to_string(o));
      switch (op) {
        case 0: {  // a new feature of a random kind with a name
          m.InsertFeature(f);
          // InsertFeature takes positions 1..nf + 1, so it can append. Other positions change
          // nothing, and the model must skip them too.
          if (f >= 1 && f <= nf + 1) {
            const auto k = static_cast<TFeatKind>(pick(5));
            model.kinds.insert(model.kinds.begin() + (f - 1), k);
            model.names.insert(model.names.begin() + (f - 1), u"N" + IntToStr(counter));
            // The new column starts with empty texts whatever kind follows. SetFeatType does not
            // rewrite stored cells, so an integer column holds "" here rather than "0".
            model.vals.insert(model.vals.begin() + (f - 1), std::vector<String>(model.nObjs));
            m.SetFeatType(f, f, k);
            // The model took the name with the counter's value before this increment, so both
            // sides get the same N name.
            m.GetFeatProps(f)->SetFeatName(u"N" + IntToStr(counter++));
          }
          break;
        }
        case 1:
          m.RemoveFeature(f);
          if (fIn) {
            model.kinds.erase(model.kinds.begin() + (f - 1));
            model.names.erase(model.names.begin() + (f - 1));
            model.vals.erase(model.vals.begin() + (f - 1));
          }
          break;
        case 2:
          m.InsertObject(o);
          // InsertObject takes only existing positions 1..no and cannot append. The new cells get
          // the default for each kind.
          if (oIn) {
            ++model.nObjs;
            for (size_t i = 0; i < model.vals.size(); ++i)
              model.vals[i].insert(model.vals[i].begin() + (o - 1), Model::Default(model.kinds[i]));
          }
          break;
        case 3:
          m.RemoveObject(o);
          if (oIn) {
            --model.nObjs;
            for (auto& col : model.vals) col.erase(col.begin() + (o - 1));
          }
          break;
        case 4:
          // Copies all values of object o onto o2, and only when both are inside.
          m.CopyObject(o, o2);
          if (oIn && o2In)
            for (auto& col : model.vals) col[o2 - 1] = col[o - 1];
          break;
        case 5:
          m.ClearObject(o);
          if (oIn)
            for (size_t i = 0; i < model.vals.size(); ++i)
              model.vals[i][o - 1] = Model::Default(model.kinds[i]);
          break;
        case 6:
          m.ClearFeature(f);
          if (fIn)
            for (auto& v : model.vals[f - 1]) v = Model::Default(model.kinds[f - 1]);
          break;
        case 7:  // grow or shrink the objects; new cells are empty
          if (pick(2) == 0) {
            // n runs 0..5, so all objects can vanish while the features stay.
            const int32_t n = pick(6);
            m.SetNObjs(n);
            model.nObjs = static_cast<size_t>(n);
            for (auto& col : model.vals) col.resize(model.nObjs);
          } else {
            m.ResetToDefault();
            for (size_t i = 0; i < model.vals.size(); ++i)
              for (auto& v : model.vals[i]) v = Model::Default(model.kinds[i]);
          }
          break;
        default:  // a text in a string feature
          // Only string features get arbitrary texts, because other kinds would check them. The
          // counter makes each text unique, so a copy or a shift shows up in the comparison.
          if (fIn && oIn && model.kinds[f - 1] == fkString) {
            const String v = u"v" + IntToStr(counter++);
            m.SetFeatValStr(f, o, v);
            model.vals[f - 1][o - 1] = v;
          }
          break;
      }
      ExpectSame(m, model);
      // Ends the whole test at the first mismatch, since every later step would repeat it.
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST(FeatureMatrix, InsertAndRemoveFeatureKeepEachSlotsPropertyObject) {
  TFeatureMatrix m;
  Shape(m, {fkInteger, fkString}, 2);
  TFeatMatProps* first = m.GetFeatProps(1);
  TFeatMatProps* second = m.GetFeatProps(2);
  first->SetFeatName(u"a");
  first->SetComment(u"c");
  // Inserting at 1 keeps the property object bound to slot 1 and clears it. The old contents move
  // on into slot 2's object, so pointers follow slots, not features.
  m.InsertFeature(1);
  EXPECT_EQ(m.GetFeatProps(1), first);  // cleared, still the same object
  EXPECT_EQ(first->FeatName(), u"undefined");
  EXPECT_EQ(first->Comment(), u"");
  EXPECT_EQ(m.GetFeatProps(2), second);
  EXPECT_EQ(second->FeatName(), u"a");
  EXPECT_EQ(second->FeatKind(), fkInteger);
  EXPECT_EQ(m.GetFeatProps(3)->FeatKind(), fkString);
  // Removing moves the contents back while every slot keeps its object.
  m.RemoveFeature(1);
  EXPECT_EQ(m.GetFeatProps(1), first);
  EXPECT_EQ(first->FeatName(), u"a");
  EXPECT_EQ(m.GetFeatProps(2), second);
  EXPECT_EQ(second->FeatKind(), fkString);
}

TEST(FeatureMatrix, GenerateFeatNames) {
  // <%D…%> gives the number in decimal. With a width n it pads with blanks, with -n it pads with
  // zeros after the sign, and it keeps only the last digits: 12345 in width 2 becomes 45. <%H…%>
  // and <%h%> give hex of the 32-bit value, at most 8 digits. <%I%> and <%i%> give the feature
  // index. Reversed bounds are put in order: 3..2 names features 2 and 3.
  struct Case {
    const char16_t* templ;
    int32_t from, to, first, delta;
    // 0 means done. -2 means a bad template, such as an unknown letter, an unclosed or stray
    // marker, or an empty placeholder. -1 means a bad range: only 0..0 means all features, and
    // ranges past the last feature fail. On any error no name changes.
    int32_t result;
    std::vector<String> names;  // of features 1 .. 3 afterwards
  } cases[] = {
      {u"F<%D3%>", 1, 3, 1, 1, 0, {u"F  1", u"F  2", u"F  3"}},
      {u"F<%D-3%>", 0, 0, 1, 1, 0, {u"F001", u"F002", u"F003"}},
      {u"<%I%>_<%H4%>", 1, 1, 255, 1, 0, {u"1_00FF", u"b", u"c"}},
      {u"<%i%>.<%d%>", 3, 2, 10, -20, 0, {u"a", u"2.10", u"3.-10"}},
      {u"<%D-3%>", 1, 2, -5, 1, 0, {u"-005", u"-004", u"c"}},
      {u"<%D3%>", 1, 1, -12345, 1, 0, {u"345", u"b", u"c"}},
      {u"<%D-2%>", 1, 1, 12345, 1, 0, {u"45", u"b", u"c"}},
      {u"<%D -2x%>", 1, 1, -2147483647 - 1, 1, 0, {u"-48", u"b", u"c"}},
      {u"<%h%>|<%H2%>|<%H12%>", 1, 1, -1, 1, 0, {u"F|FF|FFFFFFFF", u"b", u"c"}},
      {u"<%H2%>", 1, 1, 0x12345, 1, 0, {u"45", u"b", u"c"}},
      {u"<%D300%>", 1, 1, 7, 1, 0, {String(43, u' ') + u"7", u"b", u"c"}},  // 300 wraps to 44
      {u"x", 1, 3, 0, 0, 0, {u"x", u"x", u"x"}},
      {u"<%Q%>", 1, 3, 1, 1, -2, {u"a", u"b", u"c"}},
      {u"<%D", 1, 3, 1, 1, -2, {u"a", u"b", u"c"}},
      {u"%><%D%>", 1, 3, 1, 1, -2, {u"a", u"b", u"c"}},
      {u"<%>", 1, 3, 1, 1, -2, {u"a", u"b", u"c"}},
      {u"<%%>", 1, 3, 1, 1, -2, {u"a", u"b", u"c"}},
      {u"F", 0, 5, 1, 1, -1, {u"a", u"b", u"c"}},
      {u"F", 4, 1, 1, 1, -1, {u"a", u"b", u"c"}},
      {u"F", 0, 1, 1, 1, -1, {u"a", u"b", u"c"}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(ToUtf8(tc.templ) + " " + std::to_string(tc.from) + ".." + std::to_string(tc.to));
    TFeatureMatrix m;
    Shape(m, {fkString, fkString, fkString}, 0);
    m.GetFeatProps(1)->SetFeatName(u"a");
    m.GetFeatProps(2)->SetFeatName(u"b");
    m.GetFeatProps(3)->SetFeatName(u"c");
    EXPECT_EQ(m.GenerateFeatNames(tc.templ, tc.from, tc.to, tc.first, tc.delta), tc.result);
    EXPECT_EQ(m.GetFeatProps(1)->FeatName(), tc.names[0]);
    EXPECT_EQ(m.GetFeatProps(2)->FeatName(), tc.names[1]);
    EXPECT_EQ(m.GetFeatProps(3)->FeatName(), tc.names[2]);
  }
  // The date placeholder: its text comes from the format, whatever the
  // clock says.
  TFeatureMatrix m;
  Shape(m, {fkString}, 0);
  // The result is Y, 4 characters, Z, 2 characters. The checks look only at the length, the
  // literal letters, and whether the last two characters of the four-character field equal the
  // two-character field.
  ASSERT_EQ(m.GenerateFeatNames(u"Y<%Tyyyy%>Z<%tyy%>", 0, 0, 1, 1), 0);
  const String name = m.GetFeatProps(1)->FeatName();
  ASSERT_EQ(name.size(), 8u);
  EXPECT_EQ(name.substr(0, 1), u"Y");
  EXPECT_EQ(name.substr(5, 1), u"Z");
  EXPECT_EQ(name.substr(3, 2), name.substr(6, 2));
  // No features: there is no range to name.
  TFeatureMatrix empty;
  // With no features, even the all-features range 0..0 is refused.
  EXPECT_EQ(empty.GenerateFeatNames(u"F", 0, 0, 1, 1), -1);
}

TEST(FeatureMatrix, RangesNumbersAndSearch) {
  TFeatureMatrix m;
  Shape(m, {fkString, fkString, fkString}, 0);
  // The numbers start at 10 and step by 5: 10, 15, 20. Lookup needs an exact number, so 16 finds
  // nothing.
  m.RenumberFeatures(0, 0, 10, 5);
  EXPECT_EQ(m.GetFeatProps(1)->FeatNum(), 10);
  EXPECT_EQ(m.GetFeatProps(3)->FeatNum(), 20);
  EXPECT_EQ(m.FindFeatNum(15), 2);
  EXPECT_EQ(m.FindFeatNum(16), -1);
  // Bounds are clamped and put in order; the numbers wrap in 32 bits.
  m.RenumberFeatures(9, 2, 2147483647, 1);
  EXPECT_EQ(m.GetFeatProps(1)->FeatNum(), 10);
  EXPECT_EQ(m.GetFeatProps(2)->FeatNum(), 2147483647);
  EXPECT_EQ(m.GetFeatProps(3)->FeatNum(), -2147483647 - 1);
  // A range of -4..1 changes only feature 1.
  m.SetFeatType(-4, 1, fkDouble);
  EXPECT_EQ(m.GetFeatProps(1)->FeatKind(), fkDouble);
  EXPECT_EQ(m.GetFeatProps(2)->FeatKind(), fkString);
  m.SetFeatType(3, 3, static_cast<TFeatKind>(9));  // not a kind: undefined
  EXPECT_EQ(m.GetFeatProps(3)->FeatKind(), fkUndefined);
  m.GetFeatProps(2)->SetFeatName(u"Weight");
  m.GetFeatProps(3)->SetFeatName(u"weight");
  // Case-insensitive, whole-name match. Features 2 and 3 both match, and the lower index wins.
  EXPECT_EQ(m.FindFeatName(u"WEIGHT"), 2);
  EXPECT_EQ(m.FindFeatName(u"Weigh"), -1);
  m.GetFeatProps(1)->SetFeatName(u"\u00C4");
  EXPECT_EQ(m.FindFeatName(u"\u00E4"), -1);  // only A-Z fold
}

TEST(FeatureMatrix, PropertyObjects) {
  Counted c;
  Shape(c.m, {fkInteger}, 1);
  // Outside: a fresh cleared object that the caller owns.
  std::unique_ptr<TFeatMatProps> fresh(c.m.GetFeatProps(0));
  EXPECT_EQ(fresh->FeatName(), u"undefined");
  EXPECT_NE(fresh.get(), c.m.GetFeatProps(1));

  TFeatMatProps* own = c.m.GetFeatProps(1);
  auto* given = new TFeatMatProps();
  given->SetFeatKind(fkString);
  c.changes = 0;
  // The matrix takes ownership of given and hands back the object it replaced.
  std::unique_ptr<TFeatMatProps> old = c.m.SetFeatProps(1, given);
  EXPECT_EQ(old.get(), own);
  EXPECT_EQ(c.m.GetFeatProps(1), given);
  EXPECT_EQ(c.changes, 1);
  // Setting the object already in place returns nothing but still notifies.
  EXPECT_EQ(c.m.SetFeatProps(1, given), nullptr);  // the same object again
  EXPECT_EQ(c.changes, 2);
  TFeatMatProps outside;
  // An index outside the matrix or a null object is refused silently, and outside stays owned by
  // this test.
  EXPECT_EQ(c.m.SetFeatProps(2, &outside), nullptr);
  EXPECT_EQ(c.m.SetFeatProps(1, nullptr), nullptr);
  EXPECT_EQ(c.changes, 2);

  // Assign copies all seven fields; Clear resets them.
  int marker = 0;
  TFeatMatProps a, b;
  a.SetFeatNum(4);
  a.SetFeatName(u"n");
  a.SetFeatKind(fkTriState);
  a.SetComment(u"c");
  a.SetPresetValues(u"p");
  a.SetSorted(true);
  // GUIElem is a plain pointer: Assign copies it and Clear sets it to null.
  a.SetGUIElem(&marker);
  b.Assign(&a);
  EXPECT_EQ(b.FeatNum(), 4);
  EXPECT_EQ(b.FeatName(), u"n");
  EXPECT_EQ(b.FeatKind(), fkTriState);
  EXPECT_EQ(b.Comment(), u"c");
  EXPECT_EQ(b.PresetValues(), u"p");
  EXPECT_TRUE(b.Sorted());
  EXPECT_EQ(b.GUIElem(), &marker);
  b.Clear();
  EXPECT_EQ(b.FeatNum(), 0);
  EXPECT_EQ(b.FeatName(), u"undefined");
  EXPECT_EQ(b.FeatKind(), fkUndefined);
  EXPECT_EQ(b.Comment(), u"");
  EXPECT_EQ(b.PresetValues(), u"");
  EXPECT_FALSE(b.Sorted());
  EXPECT_EQ(b.GUIElem(), nullptr);
  // Assign between property objects accepts only another property object; a matrix raises
  // EConvertError.
  EXPECT_THROW(b.Assign(&c.m), EConvertError);
}

TEST(FeatureMatrix, AssignCopiesEverythingAndTheHandler) {
  TFeatureMatrix src;
  Shape(src, {fkInteger, fkString}, 3);
  src.GetFeatProps(2)->SetComment(u"note");
  src.SetFeatValint(1, 3, 7);
  src.SetFeatValStr(2, 1, u"x y");
  int srcCalls = 0;
  src.SetOnChange([&](TObject*) { ++srcCalls; });

  Counted c;
  Shape(c.m, {fkDouble, fkDouble, fkDouble, fkDouble}, 9);
  c.changes = 0;
  c.m.Assign(&src);
  EXPECT_EQ(c.changes, 1);
  EXPECT_EQ(c.m.NFeatures(), 2);
  EXPECT_EQ(c.m.NObjects(), 3);
  EXPECT_EQ(c.m.GetFeatProps(1)->FeatKind(), fkInteger);
  EXPECT_EQ(c.m.GetFeatProps(2)->Comment(), u"note");
  // Assign makes new property objects rather than sharing the source's, which the comment change
  // below confirms.
  EXPECT_NE(c.m.GetFeatProps(2), src.GetFeatProps(2));
  EXPECT_EQ(c.m.GetFeatValInt(1, 3), 7);
  EXPECT_EQ(c.m.GetFeatValStr(2, 1), u"x y");
  EXPECT_EQ(c.m.GetFeatValStr(2, 2), u"");
  // The handler now is the source's.
  srcCalls = 0;
  // After Assign, Changed reaches only the handler taken over from src; the counter of c stays at
  // 1.
  c.m.Changed();
  EXPECT_EQ(srcCalls, 1);
  EXPECT_EQ(c.changes, 1);
  // The copies are independent.
  c.m.GetFeatProps(2)->SetComment(u"changed");
  EXPECT_EQ(src.GetFeatProps(2)->Comment(), u"note");

  TFeatureMatrix viaAssignTo;
  src.AssignTo(&viaAssignTo);
  EXPECT_EQ(viaAssignTo.GetFeatValStr(2, 1), u"x y");
  TFeatMatProps p;
  // Assign and AssignTo accept only a matrix on the other side; a property object raises
  // EConvertError.
  EXPECT_THROW(c.m.Assign(&p), EConvertError);
  EXPECT_THROW(src.AssignTo(&p), EConvertError);
}

}  // namespace
}  // namespace kvo
