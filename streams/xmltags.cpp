// XML tag scanning over streams and text files, and the attribute lookup.
#include "streams/xmltags.h"

#include <cstring>
#include <string>
#include <string_view>

#include "platform/ascii.h"
#include "platform/streams.h"
#include "platform/textfile.h"
#include "streams/internal/byte_reader.h"

namespace kvo {
namespace {

using internal::StreamByteReader;

// The character code of a stream byte or a text-file character.
inline Char Code(char c) { return static_cast<Char>(static_cast<unsigned char>(c)); }
inline Char Code(Char c) { return c; }

template <class C>
using Str = std::basic_string<C>;

// The index of the first entry equal to Name, else the last index (-1 for
// an empty list).
template <class C>
int32_t LookUpTag(std::span<const String> TagList, const Str<C>& Name) {
  for (size_t i = 0; i < TagList.size(); ++i) {
    const String& e = TagList[i];
    if (e.size() != Name.size()) continue;
    size_t k = 0;
    while (k < e.size() && e[k] == Code(Name[k])) ++k;
    if (k == e.size()) return static_cast<int32_t>(i);
  }
  return static_cast<int32_t>(TagList.size()) - 1;
}

// Takes a tag text apart into the trimmed attribute text and the
// lower-cased name. An empty element ends with "/>" (the text holds a '>'
// only as its last character, so "/>" anywhere means at the end), any other
// tag text with one character to drop, normally the '>' (a tag cut off by
// the end of the input loses its last character read all the same).
template <class C>
void SplitTag(const Str<C>& Tag, String& Attributes, Str<C>& Name) {
  const size_t n = Tag.size();
  const size_t drop = Tag.find(Str<C>{C('/'), C('>')}) != Str<C>::npos ? 2 : 1;
  const size_t end = n >= drop ? n - drop : 0;
  const size_t blank = Tag.find(C(' '));
  if (blank != Str<C>::npos) {
    size_t b = blank + 1, e = end;
    while (b < e && Tag[b] == C(' ')) ++b;
    while (e > b && Tag[e - 1] == C(' ')) --e;
    for (size_t i = b; i < e; ++i) Attributes.push_back(Code(Tag[i]));
    Name.assign(Tag, 0, blank);
  } else {
    Name.assign(Tag, 0, end);
  }
  for (C& c : Name) {
    if (c >= C('A') && c <= C('Z')) c = static_cast<C>(c + 32);
  }
}

// True when Text ends with Pattern (lower case), ignoring the ASCII case of
// Text. Pattern is "</" + name + ">": it holds a '>' only at its end, so its
// first occurrence in text collected up to each '>' is always a suffix.
template <class C>
bool EndsWithFolded(const Str<C>& Text, const Str<C>& Pattern) {
  if (Text.size() < Pattern.size()) return false;
  const size_t off = Text.size() - Pattern.size();
  for (size_t i = 0; i < Pattern.size(); ++i) {
    C c = Text[off + i];
    if (c >= C('A') && c <= C('Z')) c = static_cast<C>(c + 32);
    if (c != Pattern[i]) return false;
  }
  return true;
}

template <class C>
Str<C> ClosingTag(const Str<C>& Name) {
  Str<C> p{C('<'), C('/')};
  p += Name;
  p += C('>');
  return p;
}

// Stream side: skips through the next byte b; false at the end.
bool SkipThrough(StreamByteReader& r, char b) {
  while (r.Fill()) {
    const uint8_t* d = r.Data();
    const size_t avail = r.Available();
    const void* hit = std::memchr(d, b, avail);
    if (hit != nullptr) {
      r.Advance(static_cast<const uint8_t*>(hit) - d + 1);
      return true;
    }
    r.Advance(avail);
  }
  return false;
}

// Appends the bytes up to and including the next byte b to Out; false when
// the end came first (what was read is appended all the same).
bool CollectThrough(StreamByteReader& r, char b, std::string& Out) {
  while (r.Fill()) {
    const uint8_t* d = r.Data();
    const size_t avail = r.Available();
    const void* hit = std::memchr(d, b, avail);
    const size_t n = hit != nullptr ? static_cast<const uint8_t*>(hit) - d + 1 : avail;
    Out.append(reinterpret_cast<const char*>(d), n);
    r.Advance(n);
    if (hit != nullptr) return true;
  }
  return false;
}

// Text-file side: the same on characters, the end being what Eof reports
// (ReadChar's Ctrl-Z at the end cannot be told from a Ctrl-Z in the file).
bool SkipThrough(TTextFile& F, Char b) {
  while (!F.Eof()) {
    if (F.ReadChar() == b) return true;
  }
  return false;
}

bool CollectThrough(TTextFile& F, Char b, String& Out) {
  while (!F.Eof()) {
    const Char c = F.ReadChar();
    Out.push_back(c);
    if (c == b) return true;
  }
  return false;
}

// Reads the next tag text that does not begin with '!' (comments and
// declarations are skipped; each round consumes at least the '<', and an
// exhausted input gives an empty text, which ends the loop).
template <class Source, class C>
void ReadTagText(Source& src, Str<C>& Tag) {
  do {
    Tag.clear();
    if (SkipThrough(src, '<')) CollectThrough(src, '>', Tag);
  } while (!Tag.empty() && Tag[0] == C('!'));
}

// Contents follow an opening tag: a name that is not empty and is not a
// closing tag, and only when the tag was not an empty element.
template <class C>
bool WantsContents(const Str<C>& Tag, const Str<C>& Name) {
  return !Name.empty() && Name[0] != C('/') && Tag.find(Str<C>{C('/'), C('>')}) == Str<C>::npos;
}

}  // namespace

int32_t ReadNextTagInStream(TStream* S, std::span<const String> TagList, String& Attributes,
                            String& Contents) {
  Attributes.clear();
  Contents.clear();
  std::string tag, name;
  if (S == nullptr) return LookUpTag(TagList, name);
  StreamByteReader r(S);
  ReadTagText(r, tag);
  SplitTag(tag, Attributes, name);
  if (WantsContents(tag, name)) {
    const std::string closing = ClosingTag(name);
    std::string body;
    while (CollectThrough(r, '>', body)) {
      if (EndsWithFolded(body, closing)) {
        body.resize(body.size() - closing.size());
        break;
      }
    }
    Contents.resize(body.size());
    for (size_t i = 0; i < body.size(); ++i) Contents[i] = Code(body[i]);
  }
  r.Finish();
  return LookUpTag(TagList, name);
}

int32_t ReadNextTagInTextFile(TTextFile& F, std::span<const String> TagList, String& Attributes,
                              String& Contents) {
  // Let the text file raise its own error for a file not open for reading
  // (Eof alone would answer true for a file open for writing).
  if (F.Mode() != tmInput) F.ReadChar();
  Attributes.clear();
  Contents.clear();
  String tag, name;
  ReadTagText(F, tag);
  SplitTag(tag, Attributes, name);
  if (WantsContents(tag, name)) {
    const String closing = ClosingTag(name);
    String chunk;
    for (;;) {
      chunk.clear();
      // A chunk without its '>' reached the end of the file: dropped.
      if (!CollectThrough(F, u'>', chunk)) break;
      if (EndsWithFolded(chunk, closing)) {
        Contents.append(chunk, 0, chunk.size() - closing.size());
        break;
      }
      Contents += chunk;
    }
  }
  return LookUpTag(TagList, name);
}

namespace {

// The attribute walk as a transition table: state x character class ->
// what to do with the character and the next state.
enum AttrState : uint8_t { asName, asAfterEq, asQuoted, asUnquoted };
enum AttrClass : uint8_t { acSpace, acQuote, acEq, acOther };
enum AttrAct : uint8_t { aaName, aaValue, aaSkip, aaDone, aaFail1, aaFail2, aaFail3 };

struct AttrStep {
  AttrAct act;
  AttrState next;
};

constexpr AttrStep kAttrTable[4][4] = {
    // space               quote                 '='                   other
    {{aaName, asName}, {aaFail1, asName}, {aaSkip, asAfterEq}, {aaName, asName}},  // name
    {{aaSkip, asAfterEq},
     {aaSkip, asQuoted},
     {aaFail2, asName},
     {aaValue, asUnquoted}},  // after '='
    {{aaValue, asQuoted}, {aaDone, asName}, {aaValue, asQuoted}, {aaValue, asQuoted}},  // quoted
    {{aaDone, asName}, {aaDone, asName}, {aaFail3, asName}, {aaValue, asUnquoted}},  // unquoted
};

constexpr AttrClass ClassOf(Char c) {
  return c == u' ' ? acSpace : c == u'"' ? acQuote : c == u'=' ? acEq : acOther;
}

// Reads one name/value pair from Pos on; returns 0 (a pair, possibly cut off
// by the end of the text), 1 to 3 (the walk failed) or 4 (nothing left).
// Name and value are each one run of the text: a state appends only the
// characters it consumes, one after another.
int ReadAttrPair(StringView Text, size_t& Pos, StringView& Name, StringView& Value) {
  if (Pos >= Text.size()) return 4;
  const size_t nameBegin = Pos;
  size_t nameEnd = Pos, valueBegin = 0, valueEnd = 0;
  bool hasValue = false;
  AttrState st = asName;
  int code = 0;
  while (Pos < Text.size()) {
    const AttrStep step = kAttrTable[st][ClassOf(Text[Pos])];
    ++Pos;
    switch (step.act) {
      case aaName: nameEnd = Pos; break;
      case aaValue:
        if (!hasValue) valueBegin = Pos - 1, hasValue = true;
        valueEnd = Pos;
        break;
      case aaSkip: break;
      case aaDone: goto done;
      case aaFail1: code = 1; goto done;
      case aaFail2: code = 2; goto done;
      case aaFail3: code = 3; goto done;
    }
    st = step.next;
  }
done:
  Name = Text.substr(nameBegin, nameEnd - nameBegin);
  Value = hasValue ? Text.substr(valueBegin, valueEnd - valueBegin) : StringView();
  return code;
}

StringView TrimSpaces(StringView s) {
  while (!s.empty() && s.front() == u' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == u' ') s.remove_suffix(1);
  return s;
}

}  // namespace

String ScanForXMLAttrib(const String& AttribText, const String& Name) {
  const StringView text(AttribText);
  size_t pos = 0;
  StringView pairName, pairValue;
  while (ReadAttrPair(text, pos, pairName, pairValue) == 0) {
    if (AsciiEqualIgnoreCase(TrimSpaces(pairName), Name)) return String(pairValue);
  }
  return String();
}

}  // namespace kvo
