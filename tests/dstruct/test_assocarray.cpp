// TAssocArray: keys, growth, removal, typed lookups, copying, the XML file
// and attribute lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "dstruct/assocarray.h"
#include "dstruct/bitfld.h"
#include "platform/convert.h"
#include "platform/exceptions.h"
#include "platform/streams.h"

namespace kvo {
namespace {

// Collects the keys by index 1 ... NumEntries, so comparisons against it check the stored order
// and not just the set of keys.
std::vector<String> Keys(const TAssocArray& a) {
  std::vector<String> k;
  for (int32_t i = 1; i <= a.NumEntries(); ++i) k.push_back(a.GetKeys(i));
  return k;
}

// Same type code and the same value; floating-point values bit for bit.
::testing::AssertionResult SameValue(const Variant& a, const Variant& b) {
  // The type codes must match first, so an integer 1 and a double 1.0 count as different values.
  if (a.VarType() != b.VarType())
    return ::testing::AssertionFailure() << "type " << a.VarType() << " vs " << b.VarType();
  const TVarType t = a.VarType();
  // Floating and date values are compared bit for bit, so 0.0 and -0.0 differ. Two NaNs count as
  // equal, because NaN never compares equal and would otherwise fail every round trip.
  if (t == varSingle || t == varDouble || t == varDate) {
    const double x = a.ToDouble(), y = b.ToDouble();
    if (std::isnan(x) && std::isnan(y)) return ::testing::AssertionSuccess();
    if (std::memcmp(&x, &y, sizeof x) != 0)
      return ::testing::AssertionFailure() << x << " vs " << y;
    return ::testing::AssertionSuccess();
  }
  // All other types fall back to the Variant's own equality.
  if (a == b) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "values differ";
}

void ExpectSameArray(const TAssocArray& a, const TAssocArray& b) {
  // ASSERT stops on a count mismatch, so the loop never indexes past the shorter array; keys and
  // values are compared per index, so the order must match too.
  ASSERT_EQ(a.NumEntries(), b.NumEntries());
  for (int32_t i = 1; i <= a.NumEntries(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a.GetKeys(i), b.GetKeys(i));
    EXPECT_TRUE(SameValue(a.GetValues(i), b.GetValues(i)));
  }
}

// ---- Entries -----------------------------------------------------------------

TEST(AssocArray, StartsEmptyWithItsDefaults) {
  TAssocArray a;
  EXPECT_EQ(a.NumEntries(), 0);
  EXPECT_EQ(a.Capacity(), 1024);
  EXPECT_EQ(a.Granularity(), 1024);
  EXPECT_TRUE(a.IgnoreCase());
  EXPECT_EQ(a.DataID(), u"");
}

TEST(AssocArray, KeysFoldOnlyWithIgnoreCase) {
  TAssocArray a;
  a.Add(u"Width", 1);
  a.Add(u"WIDTH", 2);
  // With the default IgnoreCase, the second Add of a spelling that folds to the same key replaces
  // the value (2) and leaves one entry whose key is stored lower-cased.
  EXPECT_EQ(Keys(a), std::vector<String>{u"width"});
  EXPECT_TRUE(SameValue(a.Resolve(u"wIdTh"), Variant(2)));
  // Only A to Z fold: a Latin-1 capital stays a different key.
  a.Add(u"\u00C4", 3);
  a.Add(u"\u00E4", 4);
  EXPECT_EQ(a.NumEntries(), 3);

  TAssocArray b;
  b.SetIgnoreCase(false);
  b.Add(u"Width", 1);
  b.Add(u"width", 2);
  EXPECT_EQ(Keys(b), (std::vector<String>{u"Width", u"width"}));
  // With IgnoreCase off, lookups are exact: neither stored spelling matches "WIDTH", so Resolve
  // gives Null.
  EXPECT_TRUE(b.Resolve(u"WIDTH").IsNull());
}

TEST(AssocArray, GrowsInStepsOfGranularity) {
  struct Case {
    int32_t granularity, adds, capacity;
  } cases[] = {
      {1024, 1024, 1024},  // the first 1024 fit the initial arrays
      {1024, 1025, 1025 + 1024}, {10, 1025, 1025 + 10},
      {10, 1035, 1035},          {10, 1036, 1036 + 10},  // 1035 fit, the 1036th grows again
      {0, 1025, 1026},  // below 1 the step is 1
      {-5, 1026, 1026},          {-5, 1027, 1028},
  };
  // Growth sets the capacity to the new count plus the step, where the step is the granularity
  // clamped to at least 1. With 10, the 1025th Add grows to 1035 and the 1036th to 1046. With -5,
  // the 1025th grows to 1026 and the 1027th to 1028.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.granularity << " " << c.adds);
    TAssocArray a;
    a.SetGranularity(c.granularity);
    // The keys are distinct, so every Add makes a new entry and triggers the growth being
    // measured.
    for (int32_t i = 0; i < c.adds; ++i) a.Add(u"k" + IntToStr(i), i);
    EXPECT_EQ(a.NumEntries(), c.adds);
    EXPECT_EQ(a.Capacity(), c.capacity);
    EXPECT_EQ(a.Granularity(), c.granularity);  // the property keeps its value
    // The last entry still holds its value after all the growth steps, so growth keeps the stored
    // data.
    EXPECT_TRUE(SameValue(a.GetValues(c.adds), Variant(c.adds - 1)));
  }
}

// Removing "a" from a, b, c leaves c, b: the last entry fills the hole instead of the rest
// shifting down. Removing the last entry only shortens the array, and "B" finds "b" through case
// folding.
TEST(AssocArray, RemoveMovesTheLastEntryIntoTheHole) {
  struct Case {
    const char16_t* remove;
    bool found;
    std::vector<String> left;
  } cases[] = {
      {u"a", true, {u"c", u"b"}},
      {u"B", true, {u"a", u"c"}},
      {u"c", true, {u"a", u"b"}},
      {u"d", false, {u"a", u"b", u"c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.remove));
    TAssocArray a;
    a.Add(u"a", 1);
    a.Add(u"b", 2);
    a.Add(u"c", 3);
    EXPECT_EQ(a.Remove(c.remove), c.found);
    EXPECT_EQ(Keys(a), c.left);
    // Each value is derived from its key's letter ('c' - 'a' + 1 = 3), which proves the moved
    // entry carried its value along.
    for (const String& k : c.left) EXPECT_TRUE(SameValue(a.Resolve(k), Variant(k[0] - u'a' + 1)));
  }
  TAssocArray one;
  one.Add(u"x", 1);
  EXPECT_TRUE(one.Remove(u"x"));
  EXPECT_EQ(one.NumEntries(), 0);
  EXPECT_FALSE(one.Remove(u"x"));
  // Removing entries never shrinks the arrays: the capacity stays at the initial 1024.
  EXPECT_EQ(one.Capacity(), 1024);
}

TEST(AssocArray, IndexAccessIsOneBasedAndNeutralOutside) {
  TAssocArray a;
  a.Add(u"One", 1);
  a.Add(u"two", 2);
  EXPECT_EQ(a.GetKeys(1), u"one");
  // Indexes 0, 3 and -1 lie outside 1 ... 2. The getters return an empty key and an empty-string
  // Variant, and the setters do nothing, which the key list checked afterwards confirms.
  for (int32_t ix : {0, 3, -1}) {
    SCOPED_TRACE(ix);
    EXPECT_EQ(a.GetKeys(ix), u"");
    EXPECT_TRUE(SameValue(a.GetValues(ix), Variant(String())));  // not null
    a.SetKeys(ix, u"x");
    a.SetValues(ix, 9);
  }
  EXPECT_EQ(Keys(a), (std::vector<String>{u"one", u"two"}));
  EXPECT_TRUE(a.Resolve(u"missing").IsNull());

  // SetKeys stores the key as given; the search still folds it.
  a.SetKeys(2, u"ONE");
  a.SetValues(2, u"second");
  EXPECT_EQ(a.GetKeys(2), u"ONE");
  // Two stored keys now fold to "one", and Resolve returns the entry with the lower index. After
  // Remove drops that entry, the other one ("second") is found.
  EXPECT_TRUE(SameValue(a.Resolve(u"one"), Variant(1)));  // the first of two equal keys
  a.Remove(u"one");
  EXPECT_TRUE(SameValue(a.Resolve(u"one"), Variant(u"second")));
}

// Strings are read as their leading number, with ',' or '.' as the decimal point and leading
// blanks skipped. Currency holds ten-thousandths, so 15000 gives 1.5. Date, boolean, uint64, null,
// empty and array values give 0.
TEST(AssocArray, ResolveAsNumberByTypeCode) {
  struct Case {
    const char* what;
    Variant value;
    double expected;
  } cases[] = {
      {"comma point", Variant(u"2,5"), 2.5},
      {"dot point", Variant(u" -3.25e1x"), -32.5},
      {"prefix only", Variant(u"12abc"), 12},
      {"no number", Variant(u"abc"), 0},
      {"exponent letter only", Variant(u"1E"), 1},
      {"huge exponent", Variant(u"1e5000"), 1.7e308},
      {"8-bit string", Variant("0,125"), 0.125},
      {"currency", Variant(Currency{15000}), 1.5},
      {"int64", Variant(int64_t{1} << 40), 1099511627776.0},
      {"byte", Variant(uint8_t{200}), 200},
      {"single", Variant(0.5f), 0.5},
      {"date", Variant::FromDate(45000.5), 0},
      {"boolean", Variant(true), 0},
      {"uint64", Variant(uint64_t{7}), 0},
      {"null", Variant::Null(), 0},
      {"empty", Variant(), 0},
      {"array", VarArrayOf({1, 2}), 0},
  };
  // Each case uses a fresh array, so a value cannot leak from one case into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TAssocArray a;
    a.Add(u"k", c.value);
    EXPECT_DOUBLE_EQ(a.ResolveAsNumber(u"k"), c.expected);
  }
  TAssocArray a;
  EXPECT_EQ(a.ResolveAsNumber(u"missing"), 0);
}

// Strings give their leading integer, saturated at 2147483647. Doubles round half to even (2.5 ->
// 2, 3.5 -> 4, -2.5 -> -2). Currency, date, boolean, uint64 and null give 0, so ResolveAsInt
// differs from ResolveAsNumber for currency.
TEST(AssocArray, ResolveAsIntByTypeCode) {
  struct Case {
    const char* what;
    Variant value;
    int32_t expected;
  } cases[] = {
      {"text with unit", Variant(u"42 px"), 42},
      {"blanks and sign", Variant(u"  -7x"), -7},
      {"no digits", Variant(u"px"), 0},
      {"beyond 32 bits held", Variant(u"99999999999"), 2147483647},
      {"8-bit string", Variant("12"), 12},
      {"double tie to even", Variant(2.5), 2},
      {"double tie up", Variant(3.5), 4},
      {"negative tie", Variant(-2.5), -2},
      {"single", Variant(1.5f), 2},
      {"currency gives 0", Variant(Currency{15000}), 0},
      {"int64 in range", Variant(int64_t{-5}), -5},
      {"byte", Variant(uint8_t{200}), 200},
      {"date", Variant::FromDate(3.0), 0},
      {"boolean", Variant(true), 0},
      {"uint64", Variant(uint64_t{7}), 0},
      {"null", Variant::Null(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TAssocArray a;
    a.Add(u"k", c.value);
    EXPECT_EQ(a.ResolveAsInt(u"k"), c.expected);
  }
  TAssocArray a;
  EXPECT_EQ(a.ResolveAsInt(u"missing"), 0);
  // Numbers beyond 32 bits are the Variant conversion's error.
  for (const Variant& v :
       {Variant(int64_t{1} << 40), Variant(3e9), Variant(uint32_t{3000000000u})}) {
    // Numeric values beyond 32 bits throw EVariantTypeCastError instead of saturating as the
    // string "99999999999" does. The key is the same on each pass, so each Add replaces the
    // previous value.
    a.Add(u"big", v);
    EXPECT_THROW(a.ResolveAsInt(u"big"), EVariantTypeCastError);
  }
}

TEST(AssocArray, ResolveAsStringUsesTheVariantText) {
  TAssocArray a;
  a.Add(u"n", Variant::Null());
  a.Add(u"i", 42);
  a.Add(u"d", 0.5);
  a.Add(u"b", false);
  // Null and missing keys both give the empty text, and a boolean gives the word "False".
  EXPECT_EQ(a.ResolveAsString(u"n"), u"");
  EXPECT_EQ(a.ResolveAsString(u"missing"), u"");
  EXPECT_EQ(a.ResolveAsString(u"i"), u"42");
  EXPECT_EQ(a.ResolveAsString(u"d"), u"0.5");
  EXPECT_EQ(a.ResolveAsString(u"b"), u"False");
}

TEST(AssocArray, ClearKeepsTheSettings) {
  for (int32_t g : {7, 0, -3}) {
    SCOPED_TRACE(g);
    TAssocArray a;
    a.SetGranularity(g);
    a.SetIgnoreCase(false);
    a.SetDataID(u"id");
    // The 2000 adds force growth beyond the initial 1024 with every granularity, so Clear has to
    // reset the enlarged arrays.
    for (int i = 0; i < 2000; ++i) a.Add(IntToStr(i), i);
    a.Clear();
    EXPECT_EQ(a.NumEntries(), 0);
    // After Clear the capacity is the step: 7 for granularity 7, and 1 for 0 and -3.
    EXPECT_EQ(a.Capacity(), g < 1 ? 1 : g);
    EXPECT_EQ(a.Granularity(), g);
    EXPECT_FALSE(a.IgnoreCase());
    EXPECT_EQ(a.DataID(), u"id");
    EXPECT_TRUE(a.Resolve(u"5").IsNull());
  }
}

TEST(AssocArray, AssignCopiesEntriesAndSettings) {
  TAssocArray src;
  src.SetGranularity(5);
  src.SetIgnoreCase(false);
  src.SetDataID(u"d");
  src.Add(u"A", 1);
  src.Add(u"b", u"two");
  TAssocArray dst;
  dst.Add(u"old", 0);
  dst.Assign(&src);
  ExpectSameArray(src, dst);
  // The copy's arrays hold exactly the copied entries, so its next Add grows to 3 + 5, the count
  // plus the copied granularity.
  EXPECT_EQ(dst.Capacity(), 2);  // exactly the entries
  EXPECT_EQ(dst.Granularity(), 5);
  EXPECT_FALSE(dst.IgnoreCase());
  EXPECT_EQ(dst.DataID(), u"d");
  dst.Add(u"c", 3);
  EXPECT_EQ(dst.Capacity(), 3 + 5);

  TAssocArray viaTo;
  src.AssignTo(&viaTo);
  ExpectSameArray(src, viaTo);
  // Assigning an array to itself must leave its three entries in place.
  dst.Assign(&dst);  // itself: nothing changes
  EXPECT_EQ(dst.NumEntries(), 3);

  TBitFld bits;
  // Assigning across unrelated types throws EConvertError in either direction and leaves the
  // target's entries as they were.
  EXPECT_THROW(dst.Assign(&bits), EConvertError);
  EXPECT_THROW(src.AssignTo(&bits), EConvertError);
  EXPECT_EQ(dst.NumEntries(), 3);
}

// ---- XML file ----------------------------------------------------------------

std::string Written(const TAssocArray& a, bool header, const String& id) {
  // Writes into an initially empty string stream and returns the raw UTF-8 bytes, so the expected
  // text can be compared byte for byte.
  TStringStream s(std::string_view{});
  a.WriteToXMLStream(&s, header, id);
  return s.DataString();
}

TEST(AssocArrayXml, WritesTheDocumentedLayout) {
  TAssocArray a;
  a.Add(u"Width", 42);
  a.Add(u"title", u"a & b <c> \"d\"\r\n");
  a.Add(u"ratio", 0.1 + 0.2);
  a.Add(u"list", VarArrayOf({1, 2}));  // arrays are not written
  a.Add(u"gr\u00FC\u00DFe", Variant(Currency{-12345}));
  // This pins down the byte layout. The key is lower-cased, lines end in CR LF, and non-ASCII text
  // is UTF-8. &, <, > and " become entities, and CR and LF become numeric references. The double
  // is written with the digits that read back to the same bits, and currency -12345 becomes
  // -1.2345. The array entry is skipped, and numentries counts the 4 entries that are written.
  EXPECT_EQ(Written(a, true, u"sh\u00E4pe & co"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<assocarray dataid=\"sh\xC3\xA4pe &amp; co\">\r\n"
            "<numentries>4</numentries>\r\n"
            "<assoc key=\"width\" type=\"integer\">42</assoc>\r\n"
            "<assoc key=\"title\" type=\"string\">a &amp; b &lt;c&gt; &quot;d&quot;&#13;&#10;"
            "</assoc>\r\n"
            "<assoc key=\"ratio\" type=\"double\">0.30000000000000004</assoc>\r\n"
            "<assoc key=\"gr\xC3\xBC\xC3\x9F"
            "e\" type=\"currency\">-1.2345</assoc>\r\n"
            "</assocarray>\r\n");
  TAssocArray empty;
  // Without the header flag the XML declaration line is left out, and an empty dataid still gets
  // its attribute.
  EXPECT_EQ(Written(empty, false, u""),
            "<assocarray dataid=\"\">\r\n<numentries>0</numentries>\r\n</assocarray>\r\n");
}

TEST(AssocArrayXml, EveryValueTypeSurvivesARoundTrip) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::string latin1;
  for (int b = 1; b < 256; ++b) latin1.push_back(static_cast<char>(b));
  String every;
  // Every 7th code below 0x3000 covers control characters, Latin-1 and surrogate-range code units
  // in one string.
  for (int c = 0; c < 0x3000; c += 7) every.push_back(static_cast<Char>(c));
  const std::vector<Variant> values = {
      Variant(int8_t{-128}),
      Variant(uint8_t{255}),
      Variant(int16_t{-32768}),
      Variant(uint16_t{65535}),
      Variant(std::numeric_limits<int32_t>::min()),
      Variant(std::numeric_limits<uint32_t>::max()),
      Variant(std::numeric_limits<int64_t>::min()),
      Variant(std::numeric_limits<int64_t>::max()),
      Variant(std::numeric_limits<uint64_t>::max()),
      Variant(0.1f),
      Variant(1e-45f),
      Variant(std::numeric_limits<float>::max()),
      Variant(16777217.0f),
      Variant(-0.0f),
      Variant(static_cast<float>(inf)),
      Variant(static_cast<float>(nan)),
      Variant(0.1 + 0.2),
      Variant(5e-324),
      Variant(-1.7976931348623157e308),
      Variant(-0.0),
      Variant(-inf),
      Variant(nan),
      Variant(123456789012345678.0),
      Variant(Currency{std::numeric_limits<int64_t>::max()}),
      Variant(Currency{std::numeric_limits<int64_t>::min()}),
      Variant(Currency{-1}),
      Variant(Currency{0}),
      Variant::FromDate(45000.123456789),
      Variant::FromDate(-700000.25),
      Variant(true),
      Variant(false),
      Variant(latin1),
      Variant(std::string()),
      Variant(every),
      Variant(u"\U0001F600 pair"),
      Variant(u"lone " + String(1, Char{0xD800}) + u" and " + String(1, Char{0xDC00})),
      Variant(String(u"nul \0 inside", 12)),
      Variant(u"  blanks  "),
      Variant(String()),
      Variant(),
      Variant::Null()};
  TAssocArray a;
  // IgnoreCase is off on both sides, so keys that differ only in case would also survive the round
  // trip unchanged.
  a.SetIgnoreCase(false);
  for (size_t i = 0; i < values.size(); ++i)
    a.Add(u"k" + IntToStr(static_cast<int32_t>(i)), values[i]);
  // This key mixes markup characters, a surrogate pair, a lone high surrogate and a tab, so keys
  // must be escaped as thoroughly as values.
  a.Add(u"Key & \"<x>\" \U0001F600 " + String(1, Char{0xDBFF}) + u"\t", 1);
  TStringStream s(std::string_view{});
  a.WriteToXMLStream(&s, true, u"all");
  s.SetPosition(0);
  TAssocArray b;
  b.SetIgnoreCase(false);
  ASSERT_TRUE(b.ReadFromXMLStream(&s, u"all"));
  ExpectSameArray(a, b);
  // The reader stops right after the closing tag, leaving the writer's final CR LF unread.
  EXPECT_EQ(s.Position(), s.Size() - 2);  // before the final CR LF
  // And the text is a fixed point.
  EXPECT_EQ(Written(b, true, u"all"), s.DataString());
}

TEST(AssocArrayXml, ReadingLeavesTheStreamRightAfterTheElement) {
  TAssocArray a;
  a.Add(u"x", 1);
  const std::string one = Written(a, false, u"one");
  a.Add(u"y", u"\u00E9\U0001F600");
  const std::string two = Written(a, true, u"two");
  // The element "one" starts after the 14 bytes of "caller's data\n", and "two" is followed by its
  // own CR LF and then "tail".
  const std::string bytes = "caller's data\n" + one + "between" + two + "tail";
  TStringStream s(bytes);
  // Starting at 5 lands inside the caller's prefix, which the reader must skip while searching for
  // the element.
  s.SetPosition(5);
  TAssocArray got;
  ASSERT_TRUE(got.ReadFromXMLStream(&s, u"two"));  // passes over "one"
  EXPECT_EQ(got.NumEntries(), 2);
  // The 6 unread bytes are "\r\n" and "tail".
  EXPECT_EQ(s.Position(), static_cast<int64_t>(bytes.size() - 6));  // at "\r\ntail"
  s.SetPosition(0);
  ASSERT_TRUE(got.ReadFromXMLStream(&s, u""));  // the first element
  EXPECT_EQ(got.NumEntries(), 1);
  // With an empty dataid the first element is taken; the position is 14 plus its length minus its
  // trailing CR LF.
  EXPECT_EQ(s.Position(), static_cast<int64_t>(14 + one.size() - 2));
  ASSERT_TRUE(got.ReadFromXMLStream(&s, u""));  // then the next
  EXPECT_EQ(got.NumEntries(), 2);
  const int64_t end = s.Position();
  // A failed search restores the position and leaves the entries from the previous read.
  EXPECT_FALSE(got.ReadFromXMLStream(&s, u""));  // no more: put back
  EXPECT_EQ(s.Position(), end);
  EXPECT_EQ(got.NumEntries(), 2);
}

// A stream that hands out at most a few bytes per read, as a pipe would.
class TrickleStream : public TMemoryStream {
 public:
  explicit TrickleStream(const std::string& bytes) {
    WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    SetPosition(0);
  }
  int32_t Read(void* Buffer, int32_t Count) override {
    // FCalls is incremented before the modulo, so successive reads return at most 2, 3, 4, 5, 1,
    // 2, ... bytes, and every block boundary falls at varying offsets.
    return TMemoryStream::Read(Buffer, std::min(Count, ++FCalls % 5 + 1));
  }

 private:
  int32_t FCalls = 0;
};

TEST(AssocArrayXml, LargeValuesAcrossReadBlocksKeepEveryCharacter) {
  // Values of many multi-byte characters, so that sequences of two, three
  // and four bytes fall on every block boundary of the reader.
  TAssocArray a;
  String text;
  for (int i = 0; i < 40000; ++i) {
    // In UTF-8 these pieces take 1, 2, 3 and 4 bytes, and '&' and CR are written as references.
    static const String kPieces[] = {u"a", u"\u00E9", u"\u20AC", u"\U0001F600", u"&", u"\r"};
    text += kPieces[i % 6];
  }
  // Each substr(k) starts one piece later, shifting where the multi-byte sequences fall relative
  // to the read blocks.
  for (int k = 0; k < 4; ++k) a.Add(u"v" + IntToStr(k), text.substr(static_cast<size_t>(k)));
  const std::string bytes = Written(a, true, u"big") + "after";
  for (int trickle = 0; trickle < 2; ++trickle) {
    SCOPED_TRACE(trickle);
    TStringStream plain(bytes);
    TrickleStream slow(bytes);
    TStream& s = trickle ? static_cast<TStream&>(slow) : plain;
    TAssocArray b;
    ASSERT_TRUE(b.ReadFromXMLStream(&s, u"big"));
    ExpectSameArray(a, b);
    // The 7 unread bytes are the writer's closing CR LF and "after", for both the plain and the
    // trickling stream.
    EXPECT_EQ(s.Position(), static_cast<int64_t>(bytes.size() - 7));
  }
}

TEST(AssocArrayXml, AcceptsTheFormatWrittenByHand) {
  // This text uses single quotes, an XML declaration, comments, whitespace around numbers,
  // reversed attribute order, unknown elements that get skipped, and a self-closing assoc that
  // yields the empty string.
  const std::string file =
      "<?xml version='1.0'?>\n<!-- by hand -->\n"
      "<assocarray dataid='x &amp; y'>\n"
      "  <numentries> 7 </numentries>\n"
      "  <assoc type='integer' key='Count'> -12 </assoc>\n"
      "  <note>anything <b>here</b> is skipped</note><dummy/>\n"
      "  <assoc key=\"t\" type=\"string\">caf&#xE9; &#233;&apos;&gt; <!-- gone "
      "-->&#x1F600;</assoc>\n"
      "  <assoc key=\"e\" type=\"string\"/>\n"
      "  <assoc key=\"COUNT\" type=\"byte\">7</assoc>\n"
      "  <assoc key=\"f\" type=\"double\">\t1.5E3\n</assoc>\n"
      "  <assoc key=\"b\" type=\"boolean\">TRUE</assoc>\n"
      "  <assoc key=\"c\" type=\"currency\">+3.5</assoc>\n"
      "</assocarray>";
  TStringStream s(file);
  TAssocArray a;
  ASSERT_TRUE(a.ReadFromXMLStream(&s, u"x & y"));
  // "COUNT" folds to "count", so with IgnoreCase it replaces the first entry's value but keeps its
  // slot, giving six entries for the seven assoc elements.
  EXPECT_EQ(Keys(a), (std::vector<String>{u"count", u"t", u"e", u"f", u"b", u"c"}));
  EXPECT_TRUE(SameValue(a.Resolve(u"count"), Variant(uint8_t{7})));  // the later one wins
  EXPECT_TRUE(SameValue(a.Resolve(u"t"), Variant(u"caf\u00E9 \u00E9'> \U0001F600")));
  EXPECT_TRUE(SameValue(a.Resolve(u"e"), Variant(String())));
  EXPECT_TRUE(SameValue(a.Resolve(u"f"), Variant(1500.0)));
  EXPECT_TRUE(SameValue(a.Resolve(u"b"), Variant(true)));
  EXPECT_TRUE(SameValue(a.Resolve(u"c"), Variant(Currency{35000})));
  // The file has no trailing line break, so reading ends exactly at the stream's end.
  EXPECT_EQ(s.Position(), s.Size());

  // Without IgnoreCase the two spellings are two entries.
  TAssocArray exact;
  exact.SetIgnoreCase(false);
  s.SetPosition(0);
  ASSERT_TRUE(exact.ReadFromXMLStream(&s, u""));
  // numentries is 7 here, which equals the number of assoc elements, so the check counts elements
  // in the file rather than distinct folded keys.
  EXPECT_EQ(exact.NumEntries(), 7);
}

TEST(AssocArrayXml, ReadArraysHaveTheRoomAddGives) {
  TAssocArray a;
  for (int i = 0; i < 3; ++i) a.Add(IntToStr(i), i);
  TStringStream s(Written(a, false, u""));
  TAssocArray b;
  b.SetGranularity(2);
  b.SetDataID(u"mine");
  ASSERT_TRUE(b.ReadFromXMLStream(&s, u""));
  // Reading sizes the arrays as Add does, count plus step (3 + 2). Granularity and DataID stay the
  // receiving array's own.
  EXPECT_EQ(b.Capacity(), 3 + 2);
  EXPECT_EQ(b.Granularity(), 2);
  EXPECT_EQ(b.DataID(), u"mine");
}

TEST(AssocArrayXml, MalformedFilesChangeNothing) {
  const std::string head = "<assocarray dataid=\"d\">\n";
  const std::string one = "<numentries>1</numentries>\n";
  struct Case {
    const char* what;
    std::string body;
  } cases[] = {
      {"empty stream", ""},
      {"no element", "<other/>"},
      {"truncated", head + one + "<assoc key=\"a\" type=\"integer\">1</assoc>\n</assoc"},
      {"truncated in a value", head + one + "<assoc key=\"a\" type=\"string\">abc"},
      {"no end tag", head + one + "<assoc key=\"a\" type=\"integer\">1</assoc>\n"},
      {"other dataid only", "<assocarray dataid=\"e\"><numentries>0</numentries></assocarray>"},
      {"no numentries", head + "<assoc key=\"a\" type=\"integer\">1</assoc></assocarray>"},
      {"numentries twice",
       head + one + one + "<assoc key=\"a\" type=\"integer\">1</assoc></assocarray>"},
      {"numentries after an entry",
       head + "<assoc key=\"a\" type=\"integer\">1</assoc>" + one + "</assocarray>"},
      {"fewer entries",
       head + "<numentries>2</numentries><assoc key=\"a\" type=\"integer\">1</assoc></assocarray>"},
      {"more entries", head + one +
                           "<assoc key=\"a\" type=\"integer\">1</assoc><assoc key=\"b\" "
                           "type=\"integer\">1</assoc></assocarray>"},
      {"huge numentries", head + "<numentries>2147483647</numentries><assoc key=\"a\" "
                                 "type=\"integer\">1</assoc></assocarray>"},
      {"numentries beyond 32 bits", head + "<numentries>99999999999</numentries></assocarray>"},
      {"negative numentries", head + "<numentries>-1</numentries></assocarray>"},
      {"numentries not a number", head + "<numentries>one</numentries></assocarray>"},
      {"unknown type", head + one + "<assoc key=\"a\" type=\"quad\">1</assoc></assocarray>"},
      {"no type", head + one + "<assoc key=\"a\">1</assoc></assocarray>"},
      {"no key", head + one + "<assoc type=\"integer\">1</assoc></assocarray>"},
      {"byte too big", head + one + "<assoc key=\"a\" type=\"byte\">256</assoc></assocarray>"},
      {"shortint too small",
       head + one + "<assoc key=\"a\" type=\"shortint\">-129</assoc></assocarray>"},
      {"negative uint64", head + one + "<assoc key=\"a\" type=\"uint64\">-1</assoc></assocarray>"},
      {"int64 overflow",
       head + one + "<assoc key=\"a\" type=\"int64\">9223372036854775808</assoc></assocarray>"},
      {"integer with a fraction",
       head + one + "<assoc key=\"a\" type=\"integer\">1.5</assoc></assocarray>"},
      {"currency with five decimals",
       head + one + "<assoc key=\"a\" type=\"currency\">1.00001</assoc></assocarray>"},
      {"currency overflow",
       head + one + "<assoc key=\"a\" type=\"currency\">922337203685478</assoc></assocarray>"},
      {"double beyond range",
       head + one + "<assoc key=\"a\" type=\"double\">1e400</assoc></assocarray>"},
      {"double not a number",
       head + one + "<assoc key=\"a\" type=\"double\">1.5x</assoc></assocarray>"},
      {"single beyond range",
       head + one + "<assoc key=\"a\" type=\"single\">1e39</assoc></assocarray>"},
      {"boolean word", head + one + "<assoc key=\"a\" type=\"boolean\">yes</assoc></assocarray>"},
      {"null with text", head + one + "<assoc key=\"a\" type=\"null\">x</assoc></assocarray>"},
      {"string8 beyond Latin-1",
       head + one + "<assoc key=\"a\" type=\"string8\">&#256;</assoc></assocarray>"},
      {"unknown reference",
       head + one + "<assoc key=\"a\" type=\"string\">&nbsp;</assoc></assocarray>"},
      {"reference beyond Unicode",
       head + one + "<assoc key=\"a\" type=\"string\">&#x110000;</assoc></assocarray>"},
      {"bare ampersand", head + one + "<assoc key=\"a &\" type=\"string\">x</assoc></assocarray>"},
      {"child element", head + one + "<assoc key=\"a\" type=\"string\">x<b/></assoc></assocarray>"},
      {"text between elements",
       head + one + "stray<assoc key=\"a\" type=\"integer\">1</assoc></assocarray>"},
      {"wrong end tag", head + one + "<assoc key=\"a\" type=\"integer\">1</asoc></assocarray>"},
      {"unterminated comment",
       head + one + "<!-- <assoc key=\"a\" type=\"integer\">1</assoc></assocarray>"},
      {"unquoted attribute", head + one + "<assoc key=a type=\"integer\">1</assoc></assocarray>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The "prefix" bytes plus starting at 3 show that the reader returns to the caller's position,
    // not to 0.
    const std::string bytes = "prefix" + c.body;
    TStringStream s(bytes);
    s.SetPosition(3);
    TAssocArray a;
    a.Add(u"kept", 5);
    // Every case must return false with the stream back at 3 and the earlier entry untouched, so a
    // failed read commits nothing.
    EXPECT_FALSE(a.ReadFromXMLStream(&s, u"d"));
    EXPECT_EQ(s.Position(), 3);
    ASSERT_EQ(a.NumEntries(), 1);
    EXPECT_TRUE(SameValue(a.Resolve(u"kept"), Variant(5)));
  }
  TAssocArray a;
  // A null stream makes the read fail and the write do nothing.
  EXPECT_FALSE(a.ReadFromXMLStream(nullptr, u""));
  a.WriteToXMLStream(nullptr, true, u"");  // nothing to write to
}

// ---- Attribute lists --------------------------------------------------------

TEST(AssocArray, AddXMLAttributes) {
  // result is the number of attributes parsed, or -1 on any syntax error, in which case nothing is
  // added. Duplicates that fold together still count: "a" and "A" give 2 while the later value
  // wins in a single entry.
  struct Case {
    const char16_t* list;
    int32_t result;
    std::vector<std::pair<String, String>> entries;
  } cases[] = {
      {u"", 0, {}},
      {u" \t\r\n", 0, {}},
      {u"width=\"42\" Title='a &amp; b'", 2, {{u"width", u"42"}, {u"title", u"a & b"}}},
      {u"\n a = \"x\"\t", 1, {{u"a", u"x"}}},
      {u"q='say \"hi\"' s=\"it's\"", 2, {{u"q", u"say \"hi\""}, {u"s", u"it's"}}},
      {u"r=\"&lt;&gt;&quot;&apos;&#65;&#x42;&#x1F600;\"", 1, {{u"r", u"<>\"'AB\U0001F600"}}},
      {u"e=\"\"", 1, {{u"e", u""}}},
      {u"a=\"1\" A=\"2\"", 2, {{u"a", u"2"}}},
      {u"ns:x-y_z.1=\"v\"", 1, {{u"ns:x-y_z.1", u"v"}}},
      {u"a=\"1\"b=\"2\"", -1, {}},
      {u"a=1", -1, {}},
      {u"a", -1, {}},
      {u"a=", -1, {}},
      {u"a=\"1", -1, {}},
      {u"=\"1\"", -1, {}},
      {u"a=\"1\" b", -1, {}},
      {u"a=\"<\"", -1, {}},
      {u"a=\"&bogus;\"", -1, {}},
      {u"a=\"&#xZZ;\"", -1, {}},
      {u"a=\"1\" />", -1, {}},
      {u"\u00E4=\"1\"", -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << ToUtf8(c.list));
    TAssocArray a;
    a.Add(u"pre", 0);
    EXPECT_EQ(a.AddXMLAttributes(c.list), c.result);
    // The preset entry "pre" stays and each parsed attribute adds one, so a -1 case must leave the
    // count at 1.
    ASSERT_EQ(a.NumEntries(), 1 + static_cast<int32_t>(c.entries.size()));
    for (const auto& [k, v] : c.entries) EXPECT_TRUE(SameValue(a.Resolve(k), Variant(v)));
  }
  // A name may be 64 characters, not more.
  TAssocArray a;
  // 64 characters are accepted as a name, while 65 make the whole list fail with -1.
  EXPECT_EQ(a.AddXMLAttributes(String(64, u'n') + u"=\"v\""), 1);
  EXPECT_EQ(a.AddXMLAttributes(String(65, u'n') + u"=\"v\""), -1);
}

}  // namespace
}  // namespace kvo
