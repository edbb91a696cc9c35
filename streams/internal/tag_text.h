// The tag text of XML-like input, shared by the stream and text-file tag
// readers and the tag search: reading the next tag, taking it apart into
// name and attributes, and finding the end of its contents. Works on bytes
// (a StreamByteReader) and on characters (a TTextFile) alike.
#pragma once

#include <cstring>
#include <string>

#include "platform/strings.h"
#include "platform/textfile.h"
#include "streams/internal/byte_reader.h"

namespace kvo::internal {

// The character code of a stream byte or a text-file character.
inline Char Code(char c) { return static_cast<Char>(static_cast<unsigned char>(c)); }
inline Char Code(Char c) { return c; }

template <class C>
using Str = std::basic_string<C>;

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
inline bool SkipThrough(StreamByteReader& r, char b) {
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
inline bool CollectThrough(StreamByteReader& r, char b, std::string& Out) {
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
inline bool SkipThrough(TTextFile& F, Char b) {
  while (!F.Eof()) {
    if (F.ReadChar() == b) return true;
  }
  return false;
}

inline bool CollectThrough(TTextFile& F, Char b, String& Out) {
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
// True when the text ended with its '>'; false when the input ended first.
template <class Source, class C>
bool ReadTagText(Source& src, Str<C>& Tag) {
  bool closed = false;
  do {
    Tag.clear();
    closed = SkipThrough(src, '<') && CollectThrough(src, '>', Tag);
  } while (!Tag.empty() && Tag[0] == C('!'));
  return closed;
}

// Contents follow an opening tag: a name that is not empty and is not a
// closing tag, and only when the tag was not an empty element.
template <class C>
bool WantsContents(const Str<C>& Tag, const Str<C>& Name) {
  return !Name.empty() && Name[0] != C('/') && Tag.find(Str<C>{C('/'), C('>')}) == Str<C>::npos;
}

// Collects the raw bytes that follow an opening tag named Name (lower
// case) up to its closing tag, ASCII case ignored, which is taken as well;
// contents that run to the end of the input are collected whole.
inline void CollectContents(StreamByteReader& r, const std::string& Name, std::string& Body) {
  const std::string closing = ClosingTag(Name);
  while (CollectThrough(r, '>', Body)) {
    if (EndsWithFolded(Body, closing)) {
      Body.resize(Body.size() - closing.size());
      return;
    }
  }
}

}  // namespace kvo::internal
