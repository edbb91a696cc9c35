// Fuzz target for TAssocArray::ReadFromXMLStream and AddXMLAttributes on
// arbitrary bytes.
//
// The first input byte steers the run: bits 0-1 choose the DataID asked for
// ("", "", "a" or "k"), bit 2 whether the array is written back with the XML
// declaration, bit 3 whether keys ignore case. With bit 4 the rest is an
// attribute list for AddXMLAttributes (bit 5: read as UTF-16 code units
// rather than one character per byte). Otherwise the rest is the stream,
// read from offset 1 (the steering byte stays in front of it), with the
// start tag of an array of that dataid put before it when bit 7 is set and
// the end tag after it when bit 6 is set.
//
// Checked: a failed read leaves the array and the stream position as they
// were; a successful one leaves the stream just after a ">", and the array
// written back with WriteToXMLStream reads again to the same keys and values
// (type codes and bits), whose text is then a fixed point. An attribute list
// gives -1 and adds nothing, or a count at least as large as the entries it
// added.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "dstruct/assocarray.h"
#include "fuzz/support.h"
#include "platform/streams.h"

namespace {

bool SameValue(const kvo::Variant& a, const kvo::Variant& b) {
  if (a.VarType() != b.VarType()) return false;
  const kvo::TVarType t = a.VarType();
  if (t == kvo::varSingle || t == kvo::varDouble || t == kvo::varDate) {
    const double x = a.ToDouble(), y = b.ToDouble();
    return (std::isnan(x) && std::isnan(y)) || std::memcmp(&x, &y, sizeof x) == 0;
  }
  return a == b;
}

bool SameArray(const kvo::TAssocArray& a, const kvo::TAssocArray& b) {
  if (a.NumEntries() != b.NumEntries()) return false;
  for (int32_t i = 1; i <= a.NumEntries(); ++i)
    if (a.GetKeys(i) != b.GetKeys(i) || !SameValue(a.GetValues(i), b.GetValues(i))) return false;
  return true;
}

// An array with content of its own, so that an unchanged array after a
// failed read means something.
void Prefill(kvo::TAssocArray& a, bool ignoreCase) {
  a.SetIgnoreCase(ignoreCase);
  a.SetGranularity(3);
  a.Add(u"Kept", 5);
  a.Add(u"text", u"a & b");
  a.Add(u"d", 0.25);
}

std::string Written(const kvo::TAssocArray& a, bool header, const kvo::String& id) {
  kvo::TStringStream s(std::string_view{});
  a.WriteToXMLStream(&s, header, id);
  return s.DataString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const kIds[] = {"", "", "a", "k"};
  const uint8_t steer = data[0];
  const kvo::String id = kvo::FromUtf8(kIds[steer & 3]);
  const bool header = (steer & 4) != 0;
  const bool ignoreCase = (steer & 8) != 0;

  kvo::TAssocArray array;
  Prefill(array, ignoreCase);
  kvo::TAssocArray before;
  before.Assign(&array);
  const int32_t capacity = array.Capacity();

  if (steer & 0x10) {
    const kvo::String list = DecodeInput(data + 1, size - 1, (steer & 0x20) != 0);
    const int32_t n = array.AddXMLAttributes(list);
    if (n < 0) {
      Check(n == -1 && SameArray(array, before));
    } else {
      Check(array.NumEntries() >= before.NumEntries());
      Check(array.NumEntries() - before.NumEntries() <= n);
      for (int32_t i = 1; i <= array.NumEntries(); ++i)
        Check(array.GetValues(i).VarType() == kvo::varUString || i <= before.NumEntries());
    }
    return 0;
  }

  std::string bytes(1, static_cast<char>(steer));
  if (steer & 0x80) bytes += "<assocarray dataid=\"" + std::string(kIds[steer & 3]) + "\">";
  bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);
  if (steer & 0x40) bytes += "</assocarray>";

  kvo::TStringStream in(bytes);
  in.SetPosition(1);
  if (!array.ReadFromXMLStream(&in, id)) {
    Check(in.Position() == 1 && SameArray(array, before));
    Check(array.Capacity() == capacity);
    return 0;
  }
  const int64_t pos = in.Position();
  Check(pos > 1 && pos <= static_cast<int64_t>(bytes.size()) && bytes[pos - 1] == '>');
  Check(array.Capacity() >= array.NumEntries());

  // What was read writes and reads back unchanged, and its text is a fixed
  // point.
  const std::string once = Written(array, header, id);
  kvo::TStringStream back(once);
  kvo::TAssocArray again;
  again.SetIgnoreCase(ignoreCase);
  Check(again.ReadFromXMLStream(&back, id));
  Check(SameArray(array, again));
  Check(back.Position() == static_cast<int64_t>(once.size()) - 2);  // before the last CR LF
  Check(Written(again, header, id) == once);
  return 0;
}
