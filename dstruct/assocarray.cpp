// TAssocArray: entries, lookups and conversions.
#include "dstruct/assocarray.h"

#include <utility>

#include "dstruct/numtext.h"
#include "platform/ascii.h"
#include "platform/convert.h"

namespace kvo {

TAssocArray::TAssocArray(TComponent* AOwner)
    : TComponent(AOwner), FDataArray(1024), FKeyArray(1024) {}

TAssocArray::~TAssocArray() = default;

// The Key argument is compared as given; with IgnoreCase both sides are folded per comparison, so
// callers need not fold it first. The scan runs in insertion order and returns the first match.
int32_t TAssocArray::Find(const String& Key) const {
  // Stored keys are folded again on every comparison: SetKeys may have put
  // in a key with capitals, and the search must still find it.
  for (int32_t i = 0; i < FNEntries; ++i) {
    const String& k = FKeyArray[i];
    if (FIgnoreCase ? AsciiEqualIgnoreCase(k, Key) : k == Key) return i;
  }
  return -1;
}

// Growth example: Capacity 1024 with 1024 entries gives n = 1025, so both arrays resize to 1025 +
// 1024 = 2049 slots. Step() keeps growth at least one slot even when Granularity is 0 or negative.
void TAssocArray::Append(String Key, Variant Value) {
  const int32_t n = FNEntries + 1;
  if (Capacity() < n) {
    const size_t len = static_cast<size_t>(n) + static_cast<size_t>(Step());
    FKeyArray.resize(len);
    FDataArray.resize(len);
  }
  FKeyArray[FNEntries] = std::move(Key);
  FDataArray[FNEntries] = std::move(Value);
  FNEntries = n;
}

void TAssocArray::Add(const String& Key, const Variant& Value) {
  const int32_t i = Find(Key);
  if (i >= 0) {
    FDataArray[i] = Value;
    return;
  }
  // Only a new key is folded; an existing entry keeps its stored key, because Find matched it
  // without changing it.
  Append(FIgnoreCase ? AsciiLowerCase(Key) : Key, Value);
}

bool TAssocArray::Remove(const String& Key) {
  const int32_t i = Find(Key);
  if (i < 0) return false;
  const int32_t last = FNEntries - 1;
  // When the removed entry is already the last one, nothing moves; otherwise the last entry fills
  // the gap, so entries 0 .. last - 1 stay contiguous.
  if (i != last) {
    FKeyArray[i] = std::move(FKeyArray[last]);
    FDataArray[i] = std::move(FDataArray[last]);
  }
  // The freed slot lets go of its text and value now rather than when it
  // is next used.
  FKeyArray[last] = String();
  FDataArray[last] = Variant();
  FNEntries = last;
  return true;
}

Variant TAssocArray::Resolve(const String& Key) const {
  const int32_t i = Find(Key);
  return i < 0 ? Variant::Null() : FDataArray[i];
}

String TAssocArray::ResolveAsString(const String& Key) const {
  const int32_t i = Find(Key);
  // A null value gives "" without calling ToString.
  if (i < 0 || FDataArray[i].IsNull()) return String();
  return FDataArray[i].ToString();
}

double TAssocArray::ResolveAsNumber(const String& Key) const {
  const int32_t i = Find(Key);
  if (i < 0) return 0;
  const Variant& v = FDataArray[i];
  switch (v.VarType()) {
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: return v.ToDouble();
    case varString:
    case varUString: {
      // Positions are 1-based; ScanNumberPrefix advances pos past the number read, and that end
      // position is not used here.
      int32_t pos = 1;
      return ScanNumberPrefix(v.ToString(), pos, npmEither, true);
    }
    default: return 0;  // null, empty, date, Boolean, uint64, arrays
  }
}

int32_t TAssocArray::ResolveAsInt(const String& Key) const {
  const int32_t i = Find(Key);
  if (i < 0) return 0;
  const Variant& v = FDataArray[i];
  switch (v.VarType()) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    // Floating-point values round to nearest, ties to even, in ToInt32.
    case varSingle:
    case varDouble: return v.ToInt32();
    case varString:
    case varUString: {
      int32_t pos = 1;
      return ReadIntegerAt(v.ToString(), pos);
    }
    default: return 0;  // null, empty, currency, date, Boolean, uint64, arrays
  }
}

String TAssocArray::GetKeys(int32_t ix) const {
  // The public index is 1-based, so entry ix lives in slot ix - 1.
  return ix >= 1 && ix <= FNEntries ? FKeyArray[ix - 1] : String();
}

Variant TAssocArray::GetValues(int32_t ix) const {
  // Out of range gives a Variant holding "" rather than null, unlike Resolve for a missing key.
  return ix >= 1 && ix <= FNEntries ? FDataArray[ix - 1] : Variant(String());
}

void TAssocArray::SetKeys(int32_t ix, const String& v) {
  if (ix >= 1 && ix <= FNEntries) FKeyArray[ix - 1] = v;
}

void TAssocArray::SetValues(int32_t ix, const Variant& v) {
  if (ix >= 1 && ix <= FNEntries) FDataArray[ix - 1] = v;
}

void TAssocArray::Clear() {
  FNEntries = 0;
  // Fresh slots: the old keys and values are released, not kept unseen.
  FKeyArray.clear();
  FDataArray.clear();
  // Step() is at least 1, so after Clear both arrays hold at least one free slot (Granularity 0
  // gives 1).
  FKeyArray.resize(static_cast<size_t>(Step()));
  FDataArray.resize(static_cast<size_t>(Step()));
}

void TAssocArray::Assign(const TPersistent* Source) {
  if (const auto* src = dynamic_cast<const TAssocArray*>(Source)) {
    // Self-assignment returns early, because assigning a vector from a range of itself is not
    // allowed.
    if (src == this) return;
    const size_t n = static_cast<size_t>(src->FNEntries);
    // Only used slots are copied, so Capacity equals NumEntries afterwards; for a source of 3
    // entries the next Add grows the arrays to 4 + Step() slots.
    FKeyArray.assign(src->FKeyArray.begin(), src->FKeyArray.begin() + n);
    FDataArray.assign(src->FDataArray.begin(), src->FDataArray.begin() + n);
    FNEntries = src->FNEntries;
    FGranularity = src->FGranularity;
    FIgnoreCase = src->FIgnoreCase;
    FDataID = src->FDataID;
    return;
  }
  TComponent::Assign(Source);
}

void TAssocArray::AssignTo(TPersistent* Dest) const {
  if (auto* dst = dynamic_cast<TAssocArray*>(Dest)) {
    // Copying to another TAssocArray goes through Assign, so both directions share one copy path.
    dst->Assign(this);
    return;
  }
  TComponent::AssignTo(Dest);
}

}  // namespace kvo
