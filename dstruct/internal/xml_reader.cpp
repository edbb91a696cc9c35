// The XML reader and escaping shared by the data structures' XML files.
#include "dstruct/internal/xml_reader.h"

#include <algorithm>

#include "platform/ascii.h"
#include "platform/convert.h"

namespace kvo::internal {

namespace {

// Either half of a UTF-16 pair, high (D800–DBFF) or low (DC00–DFFF).
bool IsSurrogate(uint32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Escapes one code unit. The four markup characters get named references. Control characters and
// surrogates get decimal references, so that Reference later returns the same unit.
void AppendEscapedUnit(String& out, uint32_t c) {
  switch (c) {
    case '&': out += u"&amp;"; return;
    case '<': out += u"&lt;"; return;
    case '>': out += u"&gt;"; return;
    case '"': out += u"&quot;"; return;
    default: break;
  }
  // Tab, LF and CR are below 0x20 and are escaped too: CR (13) becomes "&#13;", so a line-end
  // conversion of the file cannot alter them.
  if (c < 0x20 || IsSurrogate(c)) {
    out += u"&#" + IntToStr(c) + u";";
    return;
  }
  out.push_back(static_cast<Char>(c));
}

}  // namespace

void AppendXmlEscaped(String& out, StringView s) {
  for (size_t i = 0; i < s.size(); ++i) {
    const Char c = s[i];
    // A well-formed pair goes to UTF-8 as one character; only a lone half,
    // which UTF-8 cannot carry, needs a reference.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      out.push_back(c);
      out.push_back(s[++i]);
      continue;
    }
    AppendEscapedUnit(out, c);
  }
}

void AppendXmlEscapedLatin1(String& out, std::string_view s) {
  // The cast through uint8_t maps bytes 0x80..0xFF to U+0080..U+00FF; a plain char would be
  // negative there.
  for (char c : s) AppendEscapedUnit(out, static_cast<uint8_t>(c));
}

// Called by Next once the chunk is used up. It asks Fill again past empty chunks, since a source
// may hand out empty lines. At the end the buffer is cleared, so every later Next comes back here.
bool XmlReader::Refill(Char& c) {
  // Reset before filling, so Consumed() counts within the new chunk.
  FPos = 0;
  do {
    if (!Fill(FBuf)) {
      FBuf.clear();
      return false;
    }
  } while (FBuf.empty());
  c = FBuf[FPos++];
  return true;
}

bool XmlReader::Expect(StringView s) {
  Char c;
  for (Char want : s)
    if (!Next(c) || c != want) return false;
  return true;
}

// Counts how much of end has matched. On a mismatch it restarts at 1 when the character begins
// end, otherwise at 0.
bool XmlReader::SkipPast(StringView end) {
  size_t matched = 0;
  Char c;
  while (matched < end.size()) {
    if (!Next(c)) return false;
    if (c == end[matched]) ++matched;
    else matched = (c == end[0]) ? 1 : 0;
  }
  return true;
}

// Decoded references count against keep like plain characters. Characters beyond keep are still
// read and dropped. A reference to white space such as "&#32;" leaves plain true.
bool XmlReader::Text(String& out, size_t keep, bool& plain) {
  out.clear();
  plain = true;
  Char c;
  for (;;) {
    if (!Next(c)) return false;
    if (c == u'<') return true;
    if (c == u'&') {
      if (!Reference(FRef)) return false;
      for (Char r : FRef) {
        if (!IsXmlSpace(r)) plain = false;
        if (out.size() < keep) out.push_back(r);
      }
      continue;
    }
    if (!IsXmlSpace(c)) plain = false;
    if (out.size() < keep) out.push_back(c);
  }
}

// c is the first name character, already read by ReadTag. On success nothing after the closing
// quote has been taken.
bool XmlReader::Attribute(Char c, String& key, String& value) {
  key.clear();
  value.clear();
  while (IsXmlNameChar(c)) {
    // An over-long name fails instead of being cut.
    if (key.size() >= kMaxXmlName) return false;
    key.push_back(c);
    if (!Next(c)) return false;
  }
  if (key.empty()) return false;
  while (IsXmlSpace(c))
    if (!Next(c)) return false;
  if (c != u'=') return false;
  do {
    if (!Next(c)) return false;
  } while (IsXmlSpace(c));
  if (c != u'"' && c != u'\'') return false;
  const Char quote = c;
  for (;;) {
    if (!Next(c)) return false;
    if (c == quote) return true;
    // Only a raw "<" is refused; "&lt;" decodes to "<" below.
    if (c == u'<') return false;
    if (c == u'&') {
      if (!Reference(FRef)) return false;
      for (Char r : FRef)
        if (value.size() < FOptions.MaxAttrValue) value.push_back(r);
      continue;
    }
    if (value.size() < FOptions.MaxAttrValue) value.push_back(c);
  }
}

bool XmlReader::ReadTag(XmlTag& tag, bool& skipped) {
  skipped = false;
  tag.kind = XmlTag::kStart;
  tag.name.clear();
  tag.attrs.clear();
  Char c;
  if (!Next(c)) return false;
  // A "<!" must open a comment, so "<!DOCTYPE ...>" fails.
  if (c == u'?') {
    skipped = true;
    return SkipPast(u"?>");
  }
  if (c == u'!') {
    skipped = true;
    if (!Expect(u"--")) return false;
    return SkipPast(u"-->");
  }
  if (c == u'/') {
    tag.kind = XmlTag::kEnd;
    if (!Next(c)) return false;
  }
  while (IsXmlNameChar(c)) {
    if (tag.name.size() >= kMaxXmlName) return false;
    tag.name.push_back(c);
    if (!Next(c)) return false;
  }
  if (tag.name.empty()) return false;
  for (;;) {
    while (IsXmlSpace(c))
      if (!Next(c)) return false;
    if (c == u'>') return true;
    if (c == u'/') {
      // End tags take neither attributes nor "/".
      if (tag.kind == XmlTag::kEnd || !Next(c) || c != u'>') return false;
      tag.kind = XmlTag::kEmpty;
      return true;
    }
    if (tag.kind == XmlTag::kEnd || !IsXmlNameChar(c)) return false;
    String key, value;
    if (!Attribute(c, key, value)) return false;
    tag.attrs.emplace_back(std::move(key), std::move(value));
    // After the closing quote a separator must come, so name="a"b="c" fails.
    if (!Next(c)) return false;
    if (!IsXmlSpace(c) && c != u'>' && c != u'/') return false;
  }
}

// The name is read up to ";" (at most 10 characters). For "&#x1F600;", v = 0x1F600 gives D83D DE00
// with AstralAsPair, otherwise U+FFFD.
bool XmlReader::Reference(String& out) {
  out.clear();
  String& name = out;  // the name is read into out, then replaced
  Char c;
  for (;;) {
    if (!Next(c)) return false;
    if (c == u';') break;
    if (name.size() >= 10) return false;
    name.push_back(c);
  }
  static constexpr std::pair<std::u16string_view, Char> kNamed[] = {
      {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'}, {u"apos", u'\''}};
  for (const auto& [n, ch] : kNamed)
    if (name == n) {
      out.assign(1, ch);
      return true;
    }
  if (name.size() < 2 || name[0] != u'#') return false;
  const bool hex = name[1] == u'x' || name[1] == u'X';
  size_t i = hex ? 2 : 1;
  if (i == name.size()) return false;
  uint32_t v = 0;
  for (; i < name.size(); ++i) {
    const int digit = AsciiHexDigitValue(name[i]);
    if (digit < 0 || (!hex && digit > 9)) return false;
    v = v * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
    // The check after each digit keeps v from overflowing: 0x10FFFF * 16 still fits in 32 bits.
    if (v > 0x10FFFF) return false;
  }
  out.clear();
  // Values in the surrogate range are kept as one unit, which reads back the "&#55296;" that
  // AppendXmlEscaped writes for a lone half.
  if (v <= 0xFFFF) {
    out.push_back(static_cast<Char>(v));
  } else if (FOptions.AstralAsPair) {
    v -= 0x10000;
    out.push_back(static_cast<Char>(0xD800 + (v >> 10)));
    out.push_back(static_cast<Char>(0xDC00 + (v & 0x3FF)));
  } else {
    out.push_back(Char{0xFFFD});
  }
  return true;
}

// depth starts at 1 because the start tag was already read. Empty elements leave depth unchanged.
// End-tag names are not compared.
bool XmlReader::SkipElement() {
  int depth = 1;
  String text;
  bool plain;
  XmlTag tag;
  while (depth > 0) {
    if (!Text(text, 0, plain)) return false;
    bool skipped;
    if (!ReadTag(tag, skipped)) return false;
    if (skipped) continue;
    if (tag.kind == XmlTag::kStart) ++depth;
    if (tag.kind == XmlTag::kEnd) --depth;
  }
  return true;
}

bool XmlReader::ElementText(const String& name, size_t keep, String& text) {
  text.clear();
  String piece;
  bool plain;
  XmlTag tag;
  for (;;) {
    if (!Text(piece, keep, plain)) return false;
    // Tops text up to keep: with keep 5, "abc<!--x-->defg" gives "abc", then "de".
    text.append(piece, 0, keep - std::min(keep, text.size()));
    bool skipped;
    if (!ReadTag(tag, skipped)) return false;
    // A start or empty tag ends the text with failure; only the end tag `name` succeeds.
    if (!skipped) return tag.kind == XmlTag::kEnd && tag.name == name;
  }
}

}  // namespace kvo::internal
