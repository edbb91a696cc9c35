// The small XML reader and the text escaping shared by the XML files of the
// data structures (the string table's and the associative array's).
//
// The reader takes characters from a source that hands them out in chunks
// (the lines of a text file, the decoded blocks of a stream, one string) and
// understands just what those files need: elements with attributes in single
// or double quotes, text with the five named references and decimal or
// hexadecimal character references, comments, declarations ("<?...?>") and
// empty elements ("<name/>"). Every read is bounded: names are at most
// kMaxXmlName characters and a reference at most ten, so hostile input cannot
// make the reader keep more than the caller allows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/strings.h"

namespace kvo::internal {

// Longest element or attribute name accepted.
inline constexpr size_t kMaxXmlName = 64;

// White space between elements and inside tags: blank, tab, LF, CR.
constexpr bool IsXmlSpace(Char c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// Characters of element and attribute names: ASCII letters and digits,
// "_", "-", "." and ":".
constexpr bool IsXmlNameChar(Char c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         c == u'_' || c == u'-' || c == u'.' || c == u':';
}

// AppendXmlEscaped
//
// Appends the text s as element text or attribute value: "&", "<", ">" and
// "\"" become &amp; &lt; &gt; &quot;, characters below U+0020 and UTF-16
// surrogates that are not part of a pair become decimal character
// references (&#13;, &#55296;), so that every code unit survives the file's
// UTF-8 and its line ends; all else is kept. The Latin-1 overload escapes
// the bytes of an 8-bit text taken as U+0000 to U+00FF.
void AppendXmlEscaped(String& out, StringView s);
void AppendXmlEscapedLatin1(String& out, std::string_view s);

// One markup item: a start tag, an end tag or an empty element, its name and
// its attributes in the order written.
struct XmlTag {
  enum Kind { kStart, kEnd, kEmpty } kind = kStart;
  String name;
  std::vector<std::pair<String, String>> attrs;
  // The value of the first attribute named key; nullptr when there is none.
  const String* Attr(StringView key) const {
    for (const auto& [k, v] : attrs)
      if (k == key) return &v;
    return nullptr;
  }
};

class XmlReader {
 public:
  struct Options {
    // Attribute values keep at most this many characters (the rest is read
    // and dropped).
    size_t MaxAttrValue = 4096;
    // A character reference above U+FFFF gives a surrogate pair when set,
    // U+FFFD (one character) otherwise.
    bool AstralAsPair = false;
  };

  XmlReader() = default;
  explicit XmlReader(Options o) : FOptions(o) {}
  virtual ~XmlReader() = default;
  XmlReader(const XmlReader&) = delete;
  XmlReader& operator=(const XmlReader&) = delete;

  // The next character; false at the end of the source.
  bool Next(Char& c) {
    if (FPos < FBuf.size()) {
      c = FBuf[FPos++];
      return true;
    }
    return Refill(c);
  }

  // Expects the literal text next.
  bool Expect(StringView s);

  // Skips to just after the text `end`.
  bool SkipPast(StringView end);

  // Reads character data up to the next "<" (consumed), decoding
  // references. At most `keep` characters are kept; `plain` is false when
  // text other than white space was seen. False at the end of the source
  // or on a bad reference.
  bool Text(String& out, size_t keep, bool& plain);

  // After "<": one markup item. Declarations and comments are skipped
  // (true with skipped = true).
  bool ReadTag(XmlTag& tag, bool& skipped);

  // One attribute name="value" or name='value' whose name begins with c;
  // white space is allowed around "=". The value's references are decoded;
  // "<" in a value is refused. On success the closing quote has been read
  // and nothing after it.
  bool Attribute(Char c, String& key, String& value);

  // Skips the content of an element whose start tag was just read, up to
  // and including its end tag.
  bool SkipElement();

  // The text content of a simple element and its end tag `name`, keeping at
  // most `keep` characters. Comments inside the text are dropped and the
  // pieces around them joined; any other tag fails.
  bool ElementText(const String& name, size_t keep, String& text);

 protected:
  // Puts the next chunk of characters into buf (replacing what it held);
  // false when the source has ended.
  virtual bool Fill(String& buf) = 0;

  // How many characters of the current chunk have been taken.
  size_t Consumed() const { return FPos; }

 private:
  bool Refill(Char& c);
  // After "&": a named or numeric reference, decoded into out (one or two
  // characters); false when it is not one.
  bool Reference(String& out);

  Options FOptions;
  String FBuf;
  size_t FPos = 0;
  String FRef;  // a decoded reference, reused
};

// A reader over one text held in memory.
class XmlStringReader : public XmlReader {
 public:
  explicit XmlStringReader(StringView text, Options o = {}) : XmlReader(o), FText(text) {}

 protected:
  bool Fill(String& buf) override {
    if (FDone) return false;
    FDone = true;
    buf.assign(FText);
    return !buf.empty();
  }

 private:
  StringView FText;
  bool FDone = false;
};

}  // namespace kvo::internal
