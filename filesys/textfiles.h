// Text-file utilities: the encoding a file's first bytes announce, counting
// lines, the last lines of a file, appending lines, repairing line ends,
// finding a text, reading the next word, and the header of ASC data files.
//
// Text files are read through TTextFile (platform/textfile.h): UTF-8 with a
// stray byte read as its Latin-1 character, a UTF-8 byte-order mark at the
// start skipped, and LF, CR LF and a lone CR each ending one line. Lines
// written end with CR LF. Errors of the text layer (a file that cannot be
// opened, a read error) raise EInOutError with the errno value as
// ErrorCode(), unless a function says otherwise. Functions that take an
// open TTextFile leave it open; those that take a name open and close the
// file themselves. Upper- and lower-casing is ASCII-only except in
// FindFirstMatchInTextFile.
#pragma once

#include <cstdint>

#include "kvobase/types.h"
#include "platform/export.h"
#include "platform/streams.h"
#include "platform/stringlist.h"
#include "platform/strings.h"
#include "platform/textfile.h"

namespace kvo {

// The encoding a text file's first bytes announce.
enum TTextfileType : uint8_t {
  tftUnicode_le,
  tftUnicode_be,
  tftUnicode4_le,
  tftUnicode4_be,
  tftRTF,
  tftUTF8,
  tftUnknown
};

// CheckTextFileType
//
// Reads up to the first four bytes of the file (missing bytes count as 0;
// a short or empty file is no error) and classifies them, first match
// wins: EF BB BF tftUTF8; FF FE 00 00 tftUnicode4_le; 00 00 FE FF
// tftUnicode4_be; FF FE tftUnicode_le; FE FF tftUnicode_be; "{\r" (7B 5C
// 72) tftRTF; anything else tftUnknown. So a file of only FF FE is
// tftUnicode4_le. A file that cannot be opened raises EInOutError
// "Cannot open file \"<name>\". <reason>".
KVO_API TTextfileType CheckTextFileType(const String& FileName);

// CountLinesInTextFile
//
// The number of lines TTextFile::ReadLn delivers from the start to the end
// of the file: every LF, CR LF and lone CR ends one line, and text after
// the last line end is one more line (an empty file has 0 lines, "a" CR LF
// has 1, "a" CR CR "b" has 3). After every 1000th line Feedback, when
// given, is called with (nullptr, the count so far, 0).
// The open-file form rewinds F (Reset) before and after counting, so F
// stands at its start afterwards and is open for reading (a file open for
// writing is closed and reopened for reading, as Reset does). The
// file-name form opens and closes the file.
// Decided here: the line ends are counted on the file's bytes, read by the
// file's name in large blocks, instead of decoding every line: CR and LF
// are single bytes that never occur inside a UTF-8 sequence or as a stray
// byte, so the count is exactly the one ReadLn gives, at the speed of the
// disk. A count above 2147483647 returns 2147483647 (the feedback still
// sees the true count). Errors: EInOutError ("Cannot open file ..." when
// the file cannot be opened, "<reason> (file \"<name>\")" on a read error).
KVO_API int32_t CountLinesInTextFile(TTextFile& F, const TFeedbackProc& Feedback = nullptr);
KVO_API int32_t CountLinesInTextFile(const String& FileName,
                                     const TFeedbackProc& Feedback = nullptr);

// ReadLastNLinesOfTextFile
//
// Rewinds F, reads it to the end and returns its last N lines, oldest
// first; NumLines receives the number of lines the file has. The result has
// exactly N entries: a file with fewer than N lines gives N minus its line
// count empty strings followed by all its lines. F is rewound again
// (Reset) before the function returns.
//   N = 3 over a, b, c, d, e: (c, d, e), NumLines 5;
//   N = 3 over a, b: ('', a, b), NumLines 2.
// Decided here: N below 1 gives an empty array, and the lines are still
// counted (NumLines is the file's line count in every case; they are
// counted as CountLinesInTextFile counts them, without decoding). Only the
// last N lines are ever held in memory; the result itself holds N strings,
// so an N too large for the memory raises std::bad_alloc before anything is
// read. The file-name form opens and closes the file. Errors: those of the
// text layer (EInOutError).
KVO_API TStrArray ReadLastNLinesOfTextFile(TTextFile& F, int32_t N, int32_t& NumLines);
KVO_API TStrArray ReadLastNLinesOfTextFile(const String& FileName, int32_t N, int32_t& NumLines);

// AppendToTextFile
//
// Appends Line (or each string of Lines in order) to the file as a line
// ending in CR LF, encoded as TTextFile writes text (UTF-8). A missing file
// is created (permissions 0666 less the umask); an empty list then only
// creates it.
// Decided here, so that an append never leaves a partial line: all the new
// text is encoded first and handed to the system in one write at the end of
// the file; if that write fails or stores only part (a full disk, a
// file-size limit), the file is cut back to the length it had before the
// write, so it holds its old content exactly, and the error is raised. (Two
// processes appending to the same file at the same moment are not guarded
// against: the cut would also remove what the other wrote meanwhile.)
// Errors: EInOutError with the errno value: "Cannot create file \"<name>\".
// <reason>" when the file is missing and cannot be created (ENOENT for a
// missing folder), "Cannot open file \"<name>\". <reason>" when an existing
// one cannot be opened for writing (EACCES, EISDIR), "<reason> (file
// \"<name>\")" when the write fails.
KVO_API void AppendToTextFile(const String& FileName, const String& Line);
KVO_API void AppendToTextFile(const String& FileName, const TStringList& Lines);

// EnsureCRLFInFile
//
// Copies InFile to OutFile so that every CR (13) is followed by LF (10):
// a CR whose next byte is LF is copied as it is, any other CR gets a LF
// written after it (also a CR at the very end and a CR followed by another
// CR); a LF without a CR before it is copied unchanged.
//   'a' CR 'b' -> 'a' CR LF 'b'; 'a' CR CR 'b' -> 'a' CR LF CR LF 'b';
//   'a' LF 'b' stays as it is.
// Decided here: the copy is made on the bytes, so every byte other than the
// inserted LFs is kept exactly (a byte-order mark, bytes that are not
// UTF-8); CR and LF are single bytes in every text this library reads, so
// this repairs the same line ends a character copy would. OutFile is
// written without loss (SaveFileWithoutLoss): it is complete or, after any
// failure, as it was before, and InFile is never changed. InFile and
// OutFile may be the same file: it is then replaced by its repaired copy in
// one step and never lost.
// Errors: EInOutError "Cannot open file \"<name>\". <reason>" when InFile
// cannot be opened (OutFile is then not touched) and "<reason> (file
// \"<name>\")" when reading it fails; the save's own errors for OutFile
// (EFCreateError "Cannot create file ...", EWriteError "Cannot write file
// ...").
KVO_API void EnsureCRLFInFile(const String& InFile, const String& OutFile);

// DetectStringInFile
//
// Finds Text within the first Limit characters of the file, line ends not
// counted. Reads line after line (ASCII lower-cased, as Text, when
// IgnoreCase), keeping a running count of characters: a line without Text
// adds its length, a line with it adds the 1-based position of the first
// occurrence, and Text is found when the count is then at most Limit.
// Reading stops at the end of the file, when Text is found, or once the
// count reaches Limit. Returns the count when found (the position of the
// occurrence over all lines read, line ends not counted), otherwise 0.
//   'xy' over 'abc', 'dexy': 6 with Limit 100, 0 with Limit 5.
// Decided here: an empty Text is never found (0), and a Limit below 1
// finds nothing. Errors: those of the text layer (EInOutError).
KVO_API int32_t DetectStringInFile(const String& FileName, const String& Text, bool IgnoreCase,
                                   int32_t Limit);

// FindFirstMatchInTextFile
//
// The first line of the file that contains Text: returns the 1-based
// position of Text within it and sets MatchingLine to the line as read; 0
// and an empty MatchingLine when no line contains it (an empty Text is
// never found). With IgnoreCase both sides are lower-cased by the C
// library's current locale (towlower under LC_CTYPE: only the ASCII letters
// in the default "C" locale; a mapping outside 16 bits leaves the character
// as it is). Errors: those of the text layer (EInOutError).
//   'B' with IgnoreCase over 'xyz', 'abc': 2, MatchingLine 'abc'.
KVO_API int32_t FindFirstMatchInTextFile(const String& FileName, const String& Text,
                                         bool IgnoreCase, String& MatchingLine);

// ReadNextWordInTextFile
//
// Skips characters with codes up to 32 (blanks, TABs, line ends, control
// characters), then collects characters above 32 up to the next character
// of code 32 or less, which is consumed, or to the end of the file. Returns
// the word; empty when only such characters remained.
//   '  alpha beta': 'alpha', then 'beta', then ''.
// Errors: those of the text layer (a file not open for reading raises).
KVO_API String ReadNextWordInTextFile(TTextFile& F);

// Result codes of ReadHeaderOfASC.
inline constexpr int32_t ascOk = 0;
inline constexpr int32_t ascBadFirstCount = -1;  // line 2: no whole number above 0
inline constexpr int32_t ascBadSecondCount = -2;  // line 3: no whole number above 0
inline constexpr int32_t ascBadFlag = -3;  // one of the first three flags not TRUE/FALSE
inline constexpr int32_t ascLFInComment = -4;  // the comment holds LF (first count valid)

// ReadHeaderOfASC
//
// Reads the four header lines of an ASC data file:
//   1 the comment (any text, returned as read);
//   2 the first count, 3 the second count: a whole number above 0 as the
//     first item of the line, the rest of the line ignored;
//   4 four flags: the words TRUE or FALSE in any letter case, separated by
//     blanks or TABs; the first three are required, the fourth is true only
//     when TRUE stands there.
// Returns 0 (ascOk) or the error code of the first rule broken (see
// above); format errors never raise. The count of line 3 is read only when
// everything before was right, the flags only when both counts were; the
// out-arguments keep what was read before an error (a count holds the
// number read even when it is not above 0; the flags are set to false
// before line 4 is read). The flags line has TABs made blanks, is ASCII
// upper-cased and trimmed; each of the first three words is TRUE or FALSE,
// then the rest is trimmed again.
//   'My data', '12', '5 columns', 'true' TAB 'FALSE   true': 0, comment
//   'My data', counts 12 and 5, flags true, false, true, false.
//
// File form: the file is opened and closed here (a file that cannot be
// opened raises EInOutError). Counts are read with TTextFile::ReadInteger
// (blanks and line ends before the number skipped; "$", "0x" hexadecimal
// accepted), then the rest of the line is skipped; a token that is no
// number, or the end of the file, gives the error code. Since TTextFile
// ends a line at every LF, the comment never holds one there, so
// ascLFInComment does not arise in practice.
//
// Stream form: the same from the stream's position. Lines are read with
// ReadLnStream in EOL mode 0 (the comment loses its trailing CR and LF),
// counts with ScanStreamDecimal (no digit gives 0 and so the error code),
// which consumes the byte after the number; then the rest of the count line
// is read and dropped. Decided here: when the byte the number scanner
// consumed is the LF that ends the count line, that line is complete and
// nothing more is dropped, so LF-only header files read exactly like CR LF
// ones (otherwise the next line would be lost as the rest of the count
// line); this looks back one byte, so S must allow Seek(-1, soCurrent)
// (file and memory streams do). The stream is left behind line 2 for the
// codes -1 and -4, behind line 3 for -2, behind line 4 otherwise. Stream
// errors pass through.
KVO_API int32_t ReadHeaderOfASC(const String& FileName, String& Comment, int32_t& FirstCount,
                                int32_t& SecondCount, bool& Flag1, bool& Flag2, bool& Flag3,
                                bool& Flag4);
KVO_API int32_t ReadHeaderOfASC(TStream* S, String& Comment, int32_t& FirstCount,
                                int32_t& SecondCount, bool& Flag1, bool& Flag2, bool& Flag3,
                                bool& Flag4);

}  // namespace kvo
