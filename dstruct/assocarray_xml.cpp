// TAssocArray: the XML file (writer, reader and attribute lists).
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <unordered_map>

#include "dstruct/assocarray.h"
#include "dstruct/internal/codec_io.h"
#include "dstruct/internal/xml_reader.h"
#include "platform/ascii.h"
#include "platform/convert.h"

namespace kvo {

namespace {

using internal::IsXmlSpace;
using internal::XmlTag;

// The type names of the file, one per Variant type it can hold.
struct TypeName {
  TVarType code;
  std::u16string_view name;
};
constexpr TypeName kTypeNames[] = {
    {varEmpty, u"empty"},     {varNull, u"null"},         {varShortInt, u"shortint"},
    {varByte, u"byte"},       {varSmallint, u"smallint"}, {varWord, u"word"},
    {varInteger, u"integer"}, {varLongWord, u"longword"}, {varInt64, u"int64"},
    {varUInt64, u"uint64"},   {varSingle, u"single"},     {varDouble, u"double"},
    {varDate, u"date"},       {varCurrency, u"currency"}, {varBoolean, u"boolean"},
    {varString, u"string8"},  {varUString, u"string"},
};

std::u16string_view NameOfType(TVarType code) {
  for (const TypeName& t : kTypeNames)
    if (t.code == code) return t.name;
  return {};
}

std::optional<TVarType> TypeOfName(StringView name) {
  for (const TypeName& t : kTypeNames)
    if (t.name == name) return t.code;
  return std::nullopt;
}

// ---- Writing ----------------------------------------------------------------

// The shortest text that reads back (ScanDecimal, then rounding to float) to
// exactly f. The shortest float digits nearly always do; where rounding
// through a double would move them the exact double's text is taken.
String SingleText(float f) {
  if (!std::isfinite(f)) return FloatToStr(f);
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, f);
  String text;
  for (const char* p = buf; p != r.ptr; ++p) text.push_back(*p == 'e' ? u'E' : Char(*p));
  const DecimalScan back = ScanDecimal(text);
  if (back.Ok && back.End == text.size() && static_cast<float>(back.Value) == f &&
      std::signbit(back.Value) == std::signbit(f))
    return text;
  return FloatToStrShortest(f);
}

// The value's text in the file (without escaping).
String ValueText(const Variant& v) {
  switch (v.VarType()) {
    case varEmpty:
    case varNull: return String();
    case varUInt64: return IntToStr(static_cast<uint64_t>(v.ToInt64()));
    case varSingle: return SingleText(static_cast<float>(v.ToDouble()));
    case varDouble:
    case varDate: return FloatToStrShortest(v.ToDouble());
    case varBoolean: return v.ToBool() ? u"true" : u"false";
    default: return v.ToString();  // integers, currency (exact), strings
  }
}

// Collects the output and hands it to the stream in large writes.
class Output {
 public:
  explicit Output(TStream& s) : FStream(s) {}
  void Line(StringView text) {
    FBuf += ToUtf8(text);
    FBuf += "\r\n";
    if (FBuf.size() >= static_cast<size_t>(internal::kChunk)) Flush();
  }
  void Flush() {
    for (size_t at = 0; at < FBuf.size();) {
      const size_t n = std::min(FBuf.size() - at, size_t{1} << 30);
      FStream.WriteBuffer(FBuf.data() + at, static_cast<int32_t>(n));
      at += n;
    }
    FBuf.clear();
  }

 private:
  TStream& FStream;
  std::string FBuf;
};

// ---- Reading ----------------------------------------------------------------

String Trimmed(StringView s) {
  size_t i = 0, n = s.size();
  while (i < n && IsXmlSpace(s[i])) ++i;
  while (n > i && IsXmlSpace(s[n - 1])) --n;
  return String(s.substr(i, n - i));
}

// An optional sign and decimal digits: its sign and magnitude. False for
// anything else or a magnitude beyond 64 bits.
bool ParseWhole(StringView s, bool& negative, uint64_t& magnitude) {
  size_t i = 0;
  negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  if (i == s.size()) return false;
  magnitude = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < u'0' || s[i] > u'9') return false;
    const uint64_t d = s[i] - u'0';
    if (magnitude > (std::numeric_limits<uint64_t>::max() - d) / 10) return false;
    magnitude = magnitude * 10 + d;
  }
  return true;
}

// A whole number of type T from its sign and magnitude, when it fits.
template <typename T>
bool MakeInteger(bool negative, uint64_t magnitude, Variant& out) {
  using L = std::numeric_limits<T>;
  if (negative) {
    if (magnitude == 0) {
      out = Variant(T{0});
      return true;
    }
    if (!L::is_signed || magnitude - 1 > static_cast<uint64_t>(L::max())) return false;
    // Two's complement of the magnitude: exact also for the type's minimum.
    out = Variant(static_cast<T>(static_cast<int64_t>(0 - magnitude)));
    return true;
  }
  if (magnitude > static_cast<uint64_t>(L::max())) return false;
  out = Variant(static_cast<T>(magnitude));
  return true;
}

bool ParseInteger(StringView s, TVarType code, Variant& out) {
  bool neg;
  uint64_t mag;
  if (!ParseWhole(s, neg, mag)) return false;
  switch (code) {
    case varShortInt: return MakeInteger<int8_t>(neg, mag, out);
    case varByte: return MakeInteger<uint8_t>(neg, mag, out);
    case varSmallint: return MakeInteger<int16_t>(neg, mag, out);
    case varWord: return MakeInteger<uint16_t>(neg, mag, out);
    case varInteger: return MakeInteger<int32_t>(neg, mag, out);
    case varLongWord: return MakeInteger<uint32_t>(neg, mag, out);
    case varInt64: return MakeInteger<int64_t>(neg, mag, out);
    default: return MakeInteger<uint64_t>(neg, mag, out);
  }
}

// A floating-point text: a decimal number (ScanDecimal) that is finite, or
// INF, -INF, NAN as FloatToStr writes them.
bool ParseFloat(StringView s, double& value) {
  if (s == u"INF" || s == u"-INF") {
    value = s[0] == u'-' ? -HUGE_VAL : HUGE_VAL;
    return true;
  }
  if (s == u"NAN") {
    value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  const DecimalScan r = ScanDecimal(s);
  if (!r.Ok || r.End != s.size() || !std::isfinite(r.Value)) return false;
  value = r.Value;
  return true;
}

// An exact amount: sign, digits, and at most four decimals after a point.
bool ParseCurrency(StringView s, Currency& out) {
  const size_t point = s.find(u'.');
  const StringView whole = s.substr(0, point);
  const StringView frac = point == StringView::npos ? StringView() : s.substr(point + 1);
  if (point != StringView::npos && (frac.empty() || frac.size() > 4)) return false;
  bool neg;
  uint64_t mag;
  if (!ParseWhole(whole, neg, mag)) return false;
  for (size_t k = 0; k < 4; ++k) {
    const Char c = k < frac.size() ? frac[k] : u'0';
    if (c < u'0' || c > u'9') return false;
    if (mag > (std::numeric_limits<uint64_t>::max() - 9) / 10) return false;
    mag = mag * 10 + static_cast<uint64_t>(c - u'0');
  }
  const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (neg ? 1 : 0);
  if (mag > limit) return false;
  out.Scaled = static_cast<int64_t>(neg ? 0 - mag : mag);
  return true;
}

// The value of an entry of type code from its element text.
bool ParseValue(TVarType code, String text, Variant& out) {
  switch (code) {
    case varUString: out = Variant(std::move(text)); return true;
    case varString: {
      for (Char c : text)
        if (c > 0xFF) return false;
      out = Variant(ToLatin1(text));
      return true;
    }
    default: break;
  }
  const String s = Trimmed(text);
  switch (code) {
    case varEmpty: out = Variant(); return s.empty();
    case varNull: out = Variant::Null(); return s.empty();
    case varBoolean: {
      const bool t = AsciiEqualIgnoreCase(s, u"true");
      if (!t && !AsciiEqualIgnoreCase(s, u"false")) return false;
      out = Variant(t);
      return true;
    }
    case varCurrency: {
      Currency c;
      if (!ParseCurrency(s, c)) return false;
      out = Variant(c);
      return true;
    }
    case varSingle: {
      double d;
      if (!ParseFloat(s, d)) return false;
      const auto f = static_cast<float>(d);
      if (std::isinf(f) && !std::isinf(d)) return false;  // beyond the float range
      out = Variant(f);
      return true;
    }
    case varDouble:
    case varDate: {
      double d;
      if (!ParseFloat(s, d)) return false;
      out = code == varDate ? Variant::FromDate(d) : Variant(d);
      return true;
    }
    default: return ParseInteger(s, code, out);
  }
}

// Characters of a stream from its position on, read in blocks and decoded
// from UTF-8 (a byte that does not begin a valid sequence is the Latin-1
// character of that byte, as in the library's text files). It remembers
// where each character of the current block ends, so that the stream can be
// put exactly after the last character taken.
class StreamReader : public internal::XmlReader {
 public:
  explicit StreamReader(TStream& s)
      : XmlReader(Options{std::numeric_limits<size_t>::max(), true}),
        FStream(s),
        FBytes(static_cast<size_t>(internal::kChunk)),
        FChunkPos(s.Position()) {}

  // The stream position just after the last character taken.
  int64_t PositionAfterTaken() const {
    const size_t n = Consumed();
    return FChunkPos + (n == 0 || FEnds.empty() ? 0 : FEnds[n - 1]);
  }

 protected:
  bool Fill(String& buf) override {
    FChunkPos += static_cast<int64_t>(FDecoded);
    // A sequence cut by the end of the last block moves to the front.
    std::memmove(FBytes.data(), FBytes.data() + FDecoded, FCarry);
    size_t n = FCarry;
    if (!FEnd) {
      const auto want = static_cast<int32_t>(FBytes.size() - n);
      const int32_t got = internal::ReadFull(&FStream, FBytes.data() + n, want);
      FEnd = got < want;
      n += static_cast<size_t>(got);
    }
    buf.clear();
    FEnds.clear();
    size_t i = 0;
    while (i < n) {
      const uint8_t b = FBytes[i];
      const size_t len = b < 0x80 ? 0 : Utf8SequenceLength(b);
      if (len > 0 && i + len > n && !FEnd) break;  // the rest comes with the next block
      uint32_t cp;
      if (len > 0 && i + len <= n && DecodeUtf8Sequence(&FBytes[i], len, cp)) {
        if (cp > 0xFFFF) {
          cp -= 0x10000;
          Put(buf, static_cast<Char>(0xD800 + (cp >> 10)), i);
          Put(buf, static_cast<Char>(0xDC00 + (cp & 0x3FF)), i + len);
        } else {
          Put(buf, static_cast<Char>(cp), i + len);
        }
        i += len;
      } else {
        Put(buf, static_cast<Char>(b), i + 1);
        ++i;
      }
    }
    FDecoded = i;
    FCarry = n - i;
    return i > 0;
  }

 private:
  void Put(String& buf, Char c, size_t end) {
    buf.push_back(c);
    FEnds.push_back(static_cast<uint32_t>(end));
  }

  TStream& FStream;
  std::vector<uint8_t> FBytes;
  std::vector<uint32_t> FEnds;  // end of each character of the block, in bytes
  int64_t FChunkPos;  // stream position of the block's first byte
  size_t FDecoded = 0;  // bytes of the block decoded
  size_t FCarry = 0;  // bytes after them, not decoded yet
  bool FEnd = false;  // the stream has no more bytes
};

constexpr size_t kMaxNumberText = 64;

}  // namespace

void TAssocArray::WriteToXMLStream(TStream* OutStream, bool CreateHeader,
                                   const String& DataID) const {
  if (OutStream == nullptr) return;
  int32_t written = 0;
  for (int32_t i = 0; i < FNEntries; ++i)
    if (!FDataArray[i].IsArray()) ++written;
  Output out(*OutStream);
  String line;
  if (CreateHeader) out.Line(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  line = u"<assocarray dataid=\"";
  internal::AppendXmlEscaped(line, DataID);
  out.Line(line + u"\">");
  out.Line(u"<numentries>" + IntToStr(written) + u"</numentries>");
  for (int32_t i = 0; i < FNEntries; ++i) {
    const Variant& v = FDataArray[i];
    if (v.IsArray()) continue;
    line = u"<assoc key=\"";
    internal::AppendXmlEscaped(line, FKeyArray[i]);
    line += u"\" type=\"";
    line += NameOfType(v.VarType());
    line += u"\">";
    internal::AppendXmlEscaped(line, ValueText(v));
    line += u"</assoc>";
    out.Line(line);
  }
  out.Line(u"</assocarray>");
  out.Flush();
}

bool TAssocArray::ReadFromXMLStream(TStream* InStream, const String& DataID) {
  if (InStream == nullptr) return false;
  const int64_t start = InStream->Position();
  StreamReader in(*InStream);
  // The entries are built aside and only taken over when the whole element
  // has read well.
  TAssocArray read;
  read.FGranularity = FGranularity;
  read.FIgnoreCase = FIgnoreCase;
  read.FKeyArray.assign(static_cast<size_t>(Step()), String());
  read.FDataArray.assign(static_cast<size_t>(Step()), Variant());
  const bool ok = [&] {
    XmlTag tag;
    bool skipped;
    for (;;) {
      if (!in.SkipPast(u"<") || !in.ReadTag(tag, skipped)) return false;
      if (skipped || tag.kind != XmlTag::kStart || tag.name != u"assocarray") continue;
      const String* id = tag.Attr(u"dataid");
      if (DataID.empty() || (id && *id == DataID)) break;
      if (!in.SkipElement()) return false;
    }
    // Where each key stands, so that a repeated key replaces its value
    // without a linear search per entry. Keys are stored folded with
    // IgnoreCase, so the folded key is the map's key.
    std::unordered_map<String, int32_t> where;
    int64_t declared = -1, count = 0;
    String text;
    bool plain;
    for (;;) {
      if (!in.Text(text, 0, plain) || !plain) return false;
      if (!in.ReadTag(tag, skipped)) return false;
      if (skipped) continue;
      const bool empty = tag.kind == XmlTag::kEmpty;
      if (tag.kind == XmlTag::kEnd) return tag.name == u"assocarray" && count == declared;
      if (tag.name == u"numentries") {
        if (empty || declared >= 0 || !in.ElementText(tag.name, kMaxNumberText, text)) return false;
        const String s = Trimmed(text);
        bool neg;
        uint64_t n;
        if (text.size() >= kMaxNumberText || !ParseWhole(s, neg, n) || (neg && n != 0) ||
            n > static_cast<uint64_t>(INT32_MAX))
          return false;
        declared = static_cast<int64_t>(n);
      } else if (tag.name == u"assoc") {
        const String* key = tag.Attr(u"key");
        const String* type = tag.Attr(u"type");
        if (declared < 0 || ++count > declared || !key || !type) return false;
        const auto code = TypeOfName(*type);
        if (!code) return false;
        text.clear();
        if (!empty && !in.ElementText(tag.name, std::numeric_limits<size_t>::max(), text))
          return false;
        Variant value;
        if (!ParseValue(*code, std::move(text), value)) return false;
        String k = FIgnoreCase ? AsciiLowerCase(*key) : *key;
        const auto [it, added] = where.try_emplace(k, read.FNEntries);
        if (added) read.Append(std::move(k), std::move(value));
        else read.FDataArray[it->second] = std::move(value);
      } else if (!empty && !in.SkipElement()) {
        return false;
      }
    }
  }();
  if (!ok) {
    InStream->SetPosition(start);
    return false;
  }
  InStream->SetPosition(in.PositionAfterTaken());
  std::swap(FNEntries, read.FNEntries);
  FKeyArray.swap(read.FKeyArray);
  FDataArray.swap(read.FDataArray);
  return true;
}

int32_t TAssocArray::AddXMLAttributes(const String& Attributes) {
  internal::XmlStringReader in(
      Attributes, internal::XmlReader::Options{std::numeric_limits<size_t>::max(), true});
  std::vector<std::pair<String, String>> list;
  Char c;
  bool more = in.Next(c);
  for (;;) {
    while (more && IsXmlSpace(c)) more = in.Next(c);
    if (!more) break;
    String key, value;
    if (!in.Attribute(c, key, value)) return -1;
    list.emplace_back(std::move(key), std::move(value));
    more = in.Next(c);
    if (more && !IsXmlSpace(c)) return -1;  // attributes are apart
  }
  for (auto& [key, value] : list) Add(key, Variant(std::move(value)));
  return static_cast<int32_t>(list.size());
}

}  // namespace kvo
