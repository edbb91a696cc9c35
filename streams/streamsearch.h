// Searching streams: the next XML tag of a given name, text up to one of
// several targets, lines that contain a key, and search-and-replace between
// memory streams.
//
// As everywhere in this module, text is 8-bit: each byte is the character
// with that code, written characters keep their low 8 bits, and a search
// text holding a character above 255 never matches. Comparisons that ignore
// case fold the ASCII letters only. Every function reads from the stream's
// position and leaves it right behind what it consumed.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/export.h"
#include "platform/streams.h"
#include "platform/stringlist.h"
#include "platform/strings.h"

namespace kvo {

// ScanStreamForXMLTag
//
// Skips to the next tag named TagName (ASCII case ignored) and returns
// true; false when the stream ends first (then at its end, Attributes and
// Contents empty). A tag is '<' up to and including the next '>'; tags
// beginning with '!' (comments, declarations) are skipped, and their text
// is not searched for other tags. The name is the tag text before its first
// space (without the '>' or "/>"); the attributes are the text between that
// space and the '>' or "/>", trimmed of spaces. For an opening tag the
// contents are the raw bytes up to the next "</" TagName ">" (case
// ignored), which the stream is left behind; for an empty-element tag
// ("/>") and a closing tag (TagName "/x") the contents are empty and the
// stream stands behind the '>'. Our choices: an empty TagName matches the
// next opening or empty-element tag of any name; contents that run to the
// end of the stream without their closing tag are returned whole, with
// true. Memory: the longest tag text plus the contents returned.
//   ScanStreamForXMLTag(s, u"b", a, c) over '<a><B x="1">hi</b>':
//   true, a = 'x="1"', c = 'hi', stream at the end.
KVO_API bool ScanStreamForXMLTag(TStream* S, StringView TagName, String& Attributes,
                                 String& Contents);

// ReadStreamUntilTagList
//
// Reads until the text read ends with one of the targets in TagList (ASCII
// case ignored) and returns that text, ending with the target as it stood
// in the stream; TagIndex is the target's 0-based index and the stream
// stands right behind it. The first place where some target ends wins;
// when several end there, the first in the list. Empty targets never
// match. When none is found TagIndex is -1, the result is the rest of the
// stream and the stream is at its end.
//   TagList {"</td>", "<tr>"} over 'a<TR>b</td>': 'a<TR>', TagIndex 1.
KVO_API String ReadStreamUntilTagList(TStream* S, const std::vector<String>& TagList,
                                      int32_t& TagIndex);

// ExtractFromStream
//
// Copies every line from the position to the end that contains one of
// Keys' strings (ASCII case ignored, tested on the line without its line
// end) to Dest at Dest's position, line end included as it stood, and
// returns the number of lines copied. A line ends with LF (a CR before it
// belongs to the line end); a last line without LF counts as well. An empty
// key matches every line; an empty list matches none. When Dest is null a
// new TMemoryStream is created for it, which the caller owns. S is left at
// its end; memory is bounded by the longest line. Dest's write errors pass
// through. Dest being S itself would read what it writes: EStreamError
// "Cannot extract a stream into itself", with nothing read or written.
KVO_API int32_t ExtractFromStream(TStream* S, TMemoryStream*& Dest, const TStringList& Keys);

// TSRUnknownModifierEvent: asked by SearchAndReplace for a modifier it
// does not know. Command is the modifier's text between the marks, as
// written; Substring comes in as the matched text and what it holds on
// return is inserted.
using TSRUnknownModifierEvent = void (*)(const String& Command, String& Substring);

// SearchAndReplace
//
// Copies InStream from its position to its end to OutStream at OutStream's
// position, with occurrences of SearchText replaced. Occurrences are found
// left to right without overlap (IgnoreCase folds ASCII letters) and
// numbered from 1; those numbered below FirstOccurrence are copied
// unchanged, then up to MaxReplacements are replaced (0 or less: all); the
// rest is copied unchanged. An empty SearchText copies everything unchanged.
//
// ReplaceText is inserted with its modifiers expanded: a modifier is
// ModifierMark, a command and ModifierMark again (an empty ModifierMark
// turns modifiers off; a mark without its closing mark is plain text). The
// commands, ASCII case ignored: "" (two marks in a row) inserts the mark
// itself; "match" the matched text as it stood; "upper" and "lower" the
// matched text with its ASCII letters in that case; "n" the 1-based number
// of this replacement in decimal. Any other command goes to
// OnUnknownModifier (see TSRUnknownModifierEvent); without a handler the
// modifier is inserted as written, marks included.
//   Search 'cat', replace '<%upper%>', mark '%', over 'a cat, a Cat':
//   'a <CAT>, a Cat' (case kept); with IgnoreCase 'a <CAT>, a <CAT>'.
//
// InStream is left at its end and OutStream behind the bytes written. A
// null InStream is an empty input; a null OutStream gets a new
// TMemoryStream, which the caller owns. When both are the same stream the
// result replaces the bytes from the position on (the stream is cut behind
// it). Write errors of OutStream pass through.
KVO_API void SearchAndReplace(TMemoryStream*& InStream, TMemoryStream*& OutStream,
                              StringView SearchText, StringView ReplaceText, bool IgnoreCase,
                              int32_t FirstOccurrence, int32_t MaxReplacements,
                              StringView ModifierMark, TSRUnknownModifierEvent OnUnknownModifier);

}  // namespace kvo
