// XML tag scanning: a light, forgiving reader that finds the next tag in a
// byte stream or an open text file, and a lookup of one attribute in a tag's
// attribute text.
//
// There is no tree, no nesting model, no entity decoding and no validation:
// the caller drives the reading tag by tag and decides what a tag means.
//
// Terms used below:
// - tag text: everything after a '<' up to and including the next '>';
// - name: the tag text before its first blank (space, code 32; a TAB does
//   not separate), ASCII letters lower-cased;
// - attribute text: the tag text between that blank and the closing ">" or
//   "/>", with leading and trailing spaces (not TABs) removed; empty when the
//   tag text has no blank;
// - tag index: the 0-based index of the first entry of the tag list equal to
//   the name; when none is, the index of the last entry, so callers reserve
//   the last entry for tags they do not handle. Entries match only when
//   written in lower case, since they are compared exactly with the name.
#pragma once

#include <cstdint>
#include <span>

#include "platform/export.h"
#include "platform/strings.h"

namespace kvo {

class TStream;
class TTextFile;

// ReadNextTagInStream
//
// Reads the next tag from S's position, each byte taken as the character
// with that code (0 to 255):
// - skips to the next '<' and collects the tag text up to the next '>';
//   a tag text beginning with '!' (a comment or declaration) is skipped and
//   the next tag is read instead; one beginning with '?' is not skipped.
//   A comment ends at its first '>', whatever it contains.
// - a tag text containing "/>" is an empty element: Attributes is the text
//   between the first blank and the "/>", the name is the text before the
//   blank (or before the "/>"), Contents stays empty.
// - otherwise Attributes is the text between the first blank and the last
//   character, and the name is the text before the blank or, without one,
//   the tag text less its last character (normally the '>').
// - for a name that is not empty and does not begin with '/', Contents
//   receives the raw characters up to the first following "</" + name + ">"
//   (compared ignoring ASCII case), which ends them and is consumed but not
//   kept; nested markup stays in Contents as text ('<a><a>x</a></a>' gives
//   '<a>x'). Without such a closing tag Contents holds the rest of the
//   stream.
// Returns the tag index. Afterwards S stands right behind the last byte
// consumed: the tag's '>', the closing tag's '>', or the end of the stream.
// Attributes and Contents are cleared first.
//
// Never raises on malformed input: a tag cut off by the end of the stream is
// taken as far as it was read, with its last character removed as above. At
// the end of the stream the name is empty, so the result is the index of an
// empty entry if the list has one, else the last index. Errors of the stream
// itself (EReadError) pass through.
//
// Decisions: an empty tag list gives -1 (the index of the "last entry" of a
// list without entries), after the tag was read as usual. A null S is read
// as an empty stream. Memory grows only with the bytes read.
KVO_API int32_t ReadNextTagInStream(TStream* S, std::span<const String> TagList, String& Attributes,
                                    String& Contents);

// ReadNextTagInTextFile
//
// The same steps on the characters of a text file open for reading (as
// TTextFile delivers them: UTF-8 decoded, line ends kept as the CR and LF
// characters they are), the end of the file taking the place of the end of
// the stream. Contents are collected in chunks, a chunk being the
// characters up to and including the next '>': a chunk is kept only when it
// ends with '>', so a last piece of the file without a '>' is dropped
// (unlike the stream variant, which keeps everything read). The file stands
// behind the last character read.
//
// Errors: a file that is closed or open for writing raises the text file's
// own EInOutError (ioFileNotOpen, ioNotOpenForInput) before anything is read
// or cleared; read errors of the file pass through.
//
// Decisions: the end of the file is what Eof() reports, so a Ctrl-Z
// character inside the file is an ordinary character. An empty tag list
// gives -1, as for the stream.
KVO_API int32_t ReadNextTagInTextFile(TTextFile& F, std::span<const String> TagList,
                                      String& Attributes, String& Contents);

// ScanForXMLAttrib
//
// The value of the attribute Name in the attribute text AttribText, or an
// empty string. The text is walked once from its start, one name/value pair
// at a time:
// - a pair's name runs up to '='; spaces around it are dropped, and it is
//   compared with Name ignoring ASCII case (Name itself is not trimmed);
// - after '=' spaces are skipped; a value in double quotes runs to the next
//   double quote and may hold spaces and '='; an unquoted value ends at a
//   space or a double quote. Apostrophes are ordinary characters, so
//   a='1' gives '1' with both apostrophes.
// The value of the first pair with a matching name is returned unchanged.
//
// An empty result means any of: the attribute is missing, it is present
// with an empty value, or the walk failed before reaching it: a double
// quote inside a name, "==", or '=' inside an unquoted value ends the walk
// ('a==1 b=2' gives '' for 'b'). A pair cut off by the end of the text ends
// there without failing ('a="x y' gives 'x y' for 'a').
KVO_API String ScanForXMLAttrib(const String& AttribText, const String& Name);

}  // namespace kvo
