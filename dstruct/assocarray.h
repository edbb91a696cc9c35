// TAssocArray: a small associative array of string keys and Variant values,
// kept in insertion order and searched linearly; a property bag such as the
// attributes of an XML element.
//
// Keys. With IgnoreCase (the default) keys are compared after folding the
// ASCII letters A to Z to lower case, and Add stores a new key folded. Without
// it keys compare exactly.
//
// Storage. Keys and values live in two parallel arrays whose length is
// Capacity(); entries 0 .. NumEntries() - 1 are in use. They start with 1024
// slots and grow in steps of Granularity. Decision: a Granularity below 1
// acts as 1 wherever the arrays are sized (growth and Clear); the property
// keeps the value that was set.
//
// Failures. A missing key or an index out of range is never an error:
// lookups give null, "", 0 or an empty-string Variant as each says.
// Conversions of values are Variant's and raise its EVariantTypeCastError
// where it does (see ResolveAsString and ResolveAsInt). Nothing here fires a
// notification.
//
// XML file. The array is written as one element:
//
//   <?xml version="1.0" encoding="UTF-8"?>          (only with a header)
//   <assocarray dataid="shape">
//   <numentries>3</numentries>
//   <assoc key="width" type="integer">42</assoc>
//   <assoc key="title" type="string">a &amp; b</assoc>
//   <assoc key="ratio" type="double">0.30000000000000004</assoc>
//   </assocarray>
//
// in UTF-8, one element per line, lines ended by CR LF. The type attribute
// names the value's Variant type:
//   empty, null                          no text
//   shortint, byte, smallint, word,      decimal integer in the type's range
//   integer, longword, int64, uint64
//   single                               shortest text that reads back to the
//                                        same float
//   double, date                         shortest text that reads back to the
//                                        same double (FloatToStrShortest; a
//                                        date as its day number, so it keeps
//                                        every bit); INF, -INF and NAN
//   currency                             exact decimal, at most 4 decimals
//   boolean                              true or false (any case)
//   string                               UTF-16 text
//   string8                              8-bit text (Latin-1 characters)
// Text is the exact text between the tags; "&", "<", ">", "\"", characters
// below U+0020 and lone UTF-16 surrogates are written as references, all
// else as UTF-8, so every string comes back code unit for code unit.
// Numbers may have white space around them. Decision: values that are
// arrays are not written (numentries counts the entries written); the file
// has no form for them.
//
// Reading accepts what the string table's XML reader accepts (both quote
// styles, attributes in any order, any white space between elements,
// comments, a leading declaration, elements of other names inside the array,
// skipped with their content, the five named and the numeric references; a
// reference above U+FFFF gives its surrogate pair) and refuses: a missing or
// repeated numentries, numentries after an entry, an entry without key or
// type, an unknown type, a value that does not fit its type (an integer out
// of range, a currency with more than four decimals, a string8 character
// above U+00FF), child elements inside an entry, text between elements, an
// unknown reference, a tag that is not well formed, a number of entries
// other than numentries, and a stream that ends before "</assocarray>".
// numentries is checked, never used to allocate.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/classes.h"
#include "platform/export.h"
#include "platform/streams.h"
#include "platform/strings.h"
#include "platform/variant.h"

namespace kvo {

// The tag names of the XML file: the element holding the entry count, one
// entry, the end of the array, and a name that is never written (readers
// skip it like any unknown element).
inline constexpr std::array<std::string_view, 4> AssocArrayXMLTags = {"numentries", "assoc",
                                                                      "/assocarray", "dummy"};

class KVO_API TAssocArray : public TComponent {
 public:
  // An empty array: Granularity 1024, IgnoreCase true, DataID empty, room
  // for 1024 entries.
  explicit TAssocArray(TComponent* AOwner = nullptr);
  ~TAssocArray() override;

  // Number of entries in use.
  int32_t NumEntries() const { return FNEntries; }
  // Length of the key and value arrays (slots in use and free).
  int32_t Capacity() const { return static_cast<int32_t>(FKeyArray.size()); }

  // Growth step of the arrays. Plain properties: setting one has no other
  // effect (see the Granularity decision above).
  int32_t Granularity() const { return FGranularity; }
  void SetGranularity(int32_t Value) { FGranularity = Value; }
  bool IgnoreCase() const { return FIgnoreCase; }
  void SetIgnoreCase(bool Value) { FIgnoreCase = Value; }
  // Identifier of the data set; kept for the caller. The XML operations
  // take theirs as an argument (pass DataID() to use this one).
  const String& DataID() const { return FDataID; }
  void SetDataID(const String& Value) { FDataID = Value; }

  // Add
  //
  // Stores Value under Key (folded first with IgnoreCase). An existing key
  // gets the new value in its place; a new one is appended, and when the
  // arrays are full both grow to the new count plus Granularity.
  void Add(const String& Key, const Variant& Value);

  // Remove
  //
  // Removes the entry of Key; false when there is none. The last entry
  // moves into the removed one's place, so removing an inner entry changes
  // the order: removing a from a, b, c leaves c, b.
  bool Remove(const String& Key);

  // Resolve
  //
  // A copy of Key's value; the null Variant when the key is missing.
  Variant Resolve(const String& Key) const;

  // ResolveAsString
  //
  // Key's value as text (Variant::ToString); "" when the key is missing or
  // its value is null. Values ToString refuses (arrays, dates outside the
  // calendar) raise its error.
  String ResolveAsString(const String& Key) const;

  // ResolveAsNumber
  //
  // Key's value as a double; 0 when the key is missing or the value null.
  // By type code: 2 to 6 and 16 to 20 (integers up to 64-bit signed,
  // single, double, currency) convert; 8-bit and UTF-16 strings are read by
  // ScanNumberPrefix from their first character with either "." or "," as
  // the point and an exponent allowed ("2,5" 2.5, "12abc" 12, "abc" 0,
  // "1e5000" 1.7e308); every other type (date, Boolean, uint64, arrays,
  // empty) gives 0. Decision: for an accepted text that is not a whole
  // number ("1E", "1e+", ".") ScanNumberPrefix's own rule gives the value:
  // that of its longest leading number ("1E" 1), 0 when there is none.
  double ResolveAsNumber(const String& Key) const;

  // ResolveAsInt
  //
  // Key's value as a 32-bit integer; 0 when the key is missing or the value
  // null. Integers of type codes 2, 3 and 16 to 20 convert; single and
  // double round to the nearest integer, ties to even (2.5 gives 2); 8-bit
  // and UTF-16 strings are read by ReadIntegerAt from the first character
  // ("42 px" 42, "px" 0; beyond 32 bits held at the range's end); every
  // other type, currency included, gives 0. A number outside the 32-bit
  // range (or NaN) raises EVariantTypeCastError, Variant's conversion error.
  int32_t ResolveAsInt(const String& Key) const;

  // GetKeys / GetValues
  //
  // The key (as stored) and a copy of the value of entry ix, 1-based. Out
  // of 1 .. NumEntries(): "" and a Variant holding the empty string (not
  // null).
  String GetKeys(int32_t ix) const;
  Variant GetValues(int32_t ix) const;

  // SetKeys / SetValues
  //
  // Replace the key (stored as given, not folded) or the value of entry ix;
  // nothing out of range. Nothing stops two entries from getting equal
  // keys; a search then finds the first.
  void SetKeys(int32_t ix, const String& v);
  void SetValues(int32_t ix, const Variant& v);

  // Clear
  //
  // No entries; both arrays shrink or grow to Granularity slots (at least
  // one). Granularity, IgnoreCase and DataID stay.
  void Clear();

  // Assign / AssignTo
  //
  // From another TAssocArray: its entries, Granularity, IgnoreCase and
  // DataID, with arrays of exactly NumEntries slots. Other sources and
  // destinations go to the base class (EConvertError).
  void Assign(const TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) const override;

  // WriteToXMLStream
  //
  // Writes the array as one assocarray element (format above) in UTF-8 at
  // the stream's position, the XML declaration first with CreateHeader;
  // DataID goes into the dataid attribute. The last line ends with CR LF
  // after "</assocarray>". Stream errors (EWriteError) pass through; a null
  // stream writes nothing.
  void WriteToXMLStream(TStream* OutStream, bool CreateHeader, const String& DataID) const;

  // ReadFromXMLStream
  //
  // Reads from the stream's position the first assocarray element whose
  // dataid is DataID; elements of another dataid, and anything before them,
  // are passed over. An empty DataID takes the first element, whatever its
  // dataid. On success the entries are exactly the file's (keys folded with
  // this array's IgnoreCase; a later entry of an equal key replaces the
  // earlier one's value, as Add does), the arrays have the room that Clear
  // and one Add per entry would give them, the stream is left just after
  // "</assocarray>" and the result is true. On failure (see the format
  // above; also a null stream) the result is false, the array is unchanged
  // and the stream is put back where it was. Granularity, IgnoreCase and
  // DataID are not changed. Never raises for bad content; stream errors
  // (EReadError) pass through and leave the array unchanged.
  bool ReadFromXMLStream(TStream* InStream, const String& DataID);

  // AddXMLAttributes
  //
  // Adds each attribute of an XML attribute list such as
  // `width="42" title='a &amp; b'` as an entry whose value is the decoded
  // text as a UTF-16 string. Attributes are separated by white space (blank,
  // tab, CR, LF), which may also stand around "=" and at both ends; names
  // are ASCII letters, digits, "_", "-", "." and ":", at most 64 characters.
  // Values take the five named references and decimal or hexadecimal
  // character references. Result: the number of attributes in the list (a
  // repeated name counts each time and its later value wins); 0 for an empty
  // or blank list. Decision: a list that is not well formed (no quotes, a
  // missing "=", no white space between attributes, "<" or an unknown
  // reference in a value) gives -1 and adds nothing.
  int32_t AddXMLAttributes(const String& Attributes);

 private:
  // Index (0-based) of Key's entry, -1 when there is none.
  int32_t Find(const String& Key) const;
  // Appends an entry, growing the arrays as Add does.
  void Append(String Key, Variant Value);
  // The arrays' step: Granularity, at least 1.
  int32_t Step() const { return FGranularity < 1 ? 1 : FGranularity; }

  int32_t FNEntries = 0;
  std::vector<Variant> FDataArray;
  std::vector<String> FKeyArray;
  int32_t FGranularity = 1024;
  bool FIgnoreCase = true;
  String FDataID;
};

}  // namespace kvo
