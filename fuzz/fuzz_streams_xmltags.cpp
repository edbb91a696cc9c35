// Fuzz target for the tag readers and the attribute lookup of
// streams/xmltags.h.
//
// Input: byte 0 is the start position in the stream (taken modulo the
// length of the rest plus one); the rest is both the stream's bytes and,
// one character per byte, the attribute text.
//
// Checked:
// - ReadNextTagInStream, called until the stream is at its end: never
//   crashes or hangs; the position only moves forward, stays within the
//   stream and moves on every call that does not start at the end (so the
//   loop ends); the tag index lies in the list; attributes and contents
//   are no longer than the bytes the call consumed (memory stays bounded by
//   the input); the attributes have no leading or trailing space.
// - ScanForXMLAttrib against a reference walk written here from the
//   header's description, with nested ifs instead of a table, for the
//   names of the first few pairs and a few fixed names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support.h"
#include "platform/streams.h"
#include "streams/xmltags.h"

namespace {

using kvo::Char;
using kvo::String;

String Lower(String s) {
  for (Char& c : s) {
    if (c >= u'A' && c <= u'Z') c = static_cast<Char>(c + 32);
  }
  return s;
}

String TrimBlanks(const String& s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == u' ') ++b;
  while (e > b && s[e - 1] == u' ') --e;
  return s.substr(b, e - b);
}

// One name/value pair from i on: false when the walk stops there (nothing
// left or a failure).
bool ModelPair(const String& t, size_t& i, String& name, String& value) {
  if (i >= t.size()) return false;
  name.clear();
  value.clear();
  enum { kName, kAfterEq, kQuoted, kPlain } st = kName;
  while (i < t.size()) {
    const Char ch = t[i++];
    if (st == kName) {
      if (ch == u'"') return false;
      if (ch == u'=') {
        st = kAfterEq;
      } else {
        name += ch;
      }
    } else if (st == kAfterEq) {
      if (ch == u'=') return false;
      if (ch == u'"') {
        st = kQuoted;
      } else if (ch != u' ') {
        value += ch;
        st = kPlain;
      }
    } else if (st == kQuoted) {
      if (ch == u'"') break;
      value += ch;
    } else {
      if (ch == u'=') return false;
      if (ch == u' ' || ch == u'"') break;
      value += ch;
    }
  }
  name = Lower(TrimBlanks(name));
  return true;
}

String ModelAttrib(const String& text, const String& wanted) {
  const String w = Lower(wanted);
  size_t i = 0;
  String name, value;
  while (ModelPair(text, i, name, value)) {
    if (name == w) return value;
  }
  return String();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t n = size - 1;
  const uint8_t* bytes = data + 1;
  const int64_t end = static_cast<int64_t>(n);

  kvo::TMemoryStream m;
  if (n > 0) m.WriteBuffer(bytes, static_cast<int32_t>(n));
  m.SetPosition(static_cast<int64_t>(data[0] % (n + 1)));
  const std::vector<String> tags = {u"a", u"b", u"?xml", u""};
  String attrs, contents;
  for (;;) {
    const int64_t before = m.Position();
    const int32_t index = kvo::ReadNextTagInStream(&m, tags, attrs, contents);
    const int64_t after = m.Position();
    Check(index >= 0 && index < static_cast<int32_t>(tags.size()));
    Check(after >= before && after <= end);
    Check(before == end || after > before);
    Check(static_cast<int64_t>(attrs.size() + contents.size()) <= after - before);
    Check(attrs.empty() || (attrs.front() != u' ' && attrs.back() != u' '));
    if (before == end) break;
  }

  const String text = DecodeInput(bytes, n, false);
  std::vector<String> names = {u"", u"a", u"B", u"filter"};
  size_t i = 0;
  String name, value;
  for (int k = 0; k < 4 && ModelPair(text, i, name, value); ++k) names.push_back(name);
  for (const String& w : names) Check(kvo::ScanForXMLAttrib(text, w) == ModelAttrib(text, w));
  return 0;
}
