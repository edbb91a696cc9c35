// XML tag scanning over streams and text files, and the attribute lookup.
#include "streams/xmltags.h"

#include <cstring>
#include <string>
#include <string_view>

#include "platform/ascii.h"
#include "platform/streams.h"
#include "platform/textfile.h"
#include "streams/internal/byte_reader.h"
#include "streams/internal/tag_text.h"

namespace kvo {
namespace {

using internal::StreamByteReader;

using internal::ClosingTag;
using internal::Code;
using internal::CollectThrough;
using internal::EndsWithFolded;
using internal::ReadTagText;
using internal::SplitTag;
using internal::Str;
using internal::WantsContents;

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
    std::string body;
    internal::CollectContents(r, name, body);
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
