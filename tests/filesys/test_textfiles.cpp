/*
 * Tests the text-file helpers against bytes written into a temporary folder. It covers type
 * detection from leading bytes, line counting checked against TTextFile's own ReadLn loop, reading
 * the last lines, appending, CR to CR LF conversion, text and word search, and the ASC header
 * reader in its file and stream forms. Most tests are case tables run under SCOPED_TRACE, and
 * errors are checked through the EInOutError code that IoErrorOf extracts. Functions that take an
 * open TTextFile are called after a first ReadLn, to show that they rewind it. WithFileSizeLimit
 * makes writes fail partway, so the tests can check that old content survives a failed append or
 * save.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "filesys/internal/textfiles_count.h"
#include "filesys/textfiles.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "support/files.h"
#include "support/fsizelimit.h"
#include "support/tempdir.h"

namespace kvo {
namespace {

using kvo::testing::FolderListing;
using kvo::testing::Slurp;
using kvo::testing::Spit;
using kvo::testing::TempDir;
using kvo::testing::WithFileSizeLimit;

// Converts a UTF-8 test path to the library's String type.
String Name(const std::string& path) { return FromUtf8(path); }

// The line count as TTextFile's own line loop gives it: the reference the
// byte-level counter must agree with.
int32_t CountByReadLn(const std::string& path) {
  // One count per ReadLn until Eof: an empty file gives 0, and a last line without a line end
  // still counts.
  TTextFile f(Name(path));
  f.Reset();
  int32_t n = 0;
  while (!f.Eof()) {
    f.ReadLn();
    ++n;
  }
  return n;
}

// The error code a call raises as EInOutError, or -1 when it does not.
template <typename Fn>
int IoErrorOf(Fn&& fn) {
  // Any other exception passes through to the test.
  try {
    fn();
  } catch (const EInOutError& e) {
    return e.ErrorCode();
  }
  return -1;
}

TEST(CheckTextFileType, ClassifiesTheFirstBytes) {
  struct Case {
    const char* what;
    std::string bytes;
    TTextfileType expected;
  };
  // The type is chosen from up to four leading bytes, with missing ones read as 0. FF FE alone
  // therefore looks like UTF-32 LE, while FF FE 41 00 is UTF-16 LE. RTF needs "{\r" exactly, in
  // lower case, and an empty file is unknown.
  const Case cases[] = {
      {"UTF-8 mark", "\xEF\xBB\xBFtext", tftUTF8},
      {"UTF-16 LE before its four-byte form", std::string("\xFF\xFE\x41\x00", 4), tftUnicode_le},
      {"only FF FE: the missing bytes are 0", "\xFF\xFE", tftUnicode4_le},
      {"UTF-32 LE", std::string("\xFF\xFE\x00\x00", 4), tftUnicode4_le},
      {"UTF-32 BE", std::string("\x00\x00\xFE\xFF", 4), tftUnicode4_be},
      {"UTF-16 BE", "\xFE\xFF\x00\x41", tftUnicode_be},
      {"RTF", "{\\rtf1", tftRTF},
      {"RTF mark alone", "{\\r", tftRTF},
      {"almost RTF", "{\\R", tftUnknown},
      {"a UTF-8 mark cut short", "\xEF\xBB", tftUnknown},
      {"plain text", "hello", tftUnknown},
      {"empty file", "", tftUnknown},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Spit(dir.file("f"), c.bytes);
    EXPECT_EQ(CheckTextFileType(Name(dir.file("f"))), c.expected);
  }
  // A missing file and a folder raise EInOutError with ENOENT and EISDIR.
  EXPECT_EQ(IoErrorOf([&] { CheckTextFileType(Name(dir.file("missing"))); }), ENOENT);
  EXPECT_EQ(IoErrorOf([&] { CheckTextFileType(Name(dir.path().string())); }), EISDIR);
}

// Line ends at the edges of the counter's blocks and of the text layer's
// buffer: a CR LF pair split between two reads is still one line end.
std::string AtBlockEdge(size_t at, const std::string& tail) { return std::string(at, 'x') + tail; }

TEST(CountLinesInTextFile, CountsWhatReadLnDelivers) {
  struct Case {
    const char* what;
    std::string bytes;
    int32_t expected;
  };
  // CR LF, a lone CR and a lone LF are each one line end, but LF CR is two. The mark is skipped
  // only at the very start. With (1 << 20) - 1 leading bytes the CR is the last byte of a 1 MiB
  // block and its LF the first of the next, yet the pair counts once.
  const Case cases[] = {
      {"empty", "", 0},
      {"one line without end", "a", 1},
      {"LF", "a\nb\n", 2},
      {"CR LF", "a\r\nb\r\n", 2},
      {"lone CR", "a\rb\r", 2},
      {"CR CR", "a\r\rb", 3},
      {"LF CR is two ends", "a\n\rb", 3},
      {"empty lines", "\n\n\r\n\r", 4},
      {"byte-order mark only", "\xEF\xBB\xBF", 0},
      {"byte-order mark and a line",
       "\xEF\xBB\xBF"
       "a",
       1},
      {"mark bytes later are text", "\n\xEF\xBB\xBF", 2},
      {"stray bytes next to line ends", "\xE2\r\n\xC3\n\xFF", 3},
      {"CR LF split at 1 MiB", AtBlockEdge((1 << 20) - 1, "\r\nz"), 2},
      {"CR at 1 MiB, text after", AtBlockEdge((1 << 20) - 1, "\rz"), 2},
      {"CR LF split at 64 KiB", AtBlockEdge(65535, "\r\n"), 1},
  };
  TempDir dir;
  const std::string path = dir.file("f");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Spit(path, c.bytes);
    // The reference is checked too, so a wrong expectation is told apart from a wrong counter.
    EXPECT_EQ(CountByReadLn(path), c.expected) << "the reference itself";
    EXPECT_EQ(CountLinesInTextFile(Name(path)), c.expected);
  }
}

TEST(CountLinesInTextFile, AgreesWithReadLnOnRandomText) {
  // Texts drawn from the bytes that matter: line ends, the mark's bytes,
  // stray and multi-byte UTF-8, plain letters.
  const std::string alphabet = "ab\r\n\r\n\xEF\xBB\xBF\xC3\xA9\xE2";
  // A fixed seed makes any failing text reproducible.
  std::mt19937 rng(42);
  TempDir dir;
  const std::string path = dir.file("f");
  for (int round = 0; round < 300; ++round) {
    // Lengths run from 0 to 39.
    std::string text(rng() % 40, ' ');
    for (char& ch : text) ch = alphabet[rng() % alphabet.size()];
    // Every third text starts with the mark, which the counter must skip just as ReadLn does.
    if (round % 3 == 0) text.insert(0, "\xEF\xBB\xBF");
    Spit(path, text);
    SCOPED_TRACE(::testing::PrintToString(text));
    ASSERT_EQ(CountLinesInTextFile(Name(path)), CountByReadLn(path));
  }
}

TEST(CountLinesInTextFile, FeedbackEveryThousandAndFileRewound) {
  struct Case {
    const char* what;
    int lines;
    bool lastEnded;
    std::vector<double> feedback;
  };
  // Feedback comes at each multiple of 1000 counted lines, with a null sender and percent 0. 2500
  // lines report 1000 and 2000, 999 lines report nothing, and a 2000th line without a line end
  // still reports 2000.
  const Case cases[] = {
      {"2500 lines", 2500, true, {1000, 2000}},
      {"999 lines", 999, true, {}},
      {"2000th line without line end", 2000, false, {1000, 2000}},
  };
  TempDir dir;
  const std::string path = dir.file("f");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text;
    for (int i = 1; i <= c.lines; ++i) text += "line " + std::to_string(i) + "\r\n";
    // Drops the final CR LF.
    if (!c.lastEnded) text.resize(text.size() - 2);
    Spit(path, text);
    std::vector<double> seen;
    TFeedbackProc fb = [&](TObject* sender, double count, double percent) {
      EXPECT_EQ(sender, nullptr);
      EXPECT_EQ(percent, 0);
      seen.push_back(count);
    };
    TTextFile f(Name(path));
    f.Reset();
    f.ReadLn();  // not at the start: the count rewinds first
    EXPECT_EQ(CountLinesInTextFile(f, fb), c.lines);
    EXPECT_EQ(seen, c.feedback);
    // The file form leaves the file rewound, so the next ReadLn gives the first line again.
    EXPECT_EQ(f.ReadLn(), u"line 1");
    seen.clear();
    EXPECT_EQ(CountLinesInTextFile(Name(path), fb), c.lines);
    EXPECT_EQ(seen, c.feedback);
  }
  // The name form raises ENOENT for a missing file.
  EXPECT_EQ(IoErrorOf([&] { CountLinesInTextFile(Name(dir.file("missing"))); }), ENOENT);
}

TEST(ReadLastNLinesOfTextFile, LastLinesOldestFirst) {
  struct Case {
    const char* what;
    std::string bytes;
    int32_t n;
    TStrArray expected;
    int32_t lines;
  };
  // For N > 0 the result has N entries, oldest first, padded at the front with empty strings when
  // the file has fewer lines. N of 0 or below returns an empty array. The out-argument gets the
  // total line count either way.
  const Case cases[] = {
      {"more lines than N", "a\r\nb\r\nc\r\nd\r\ne\r\n", 3, {u"c", u"d", u"e"}, 5},
      {"fewer lines than N", "a\nb\n", 3, {u"", u"a", u"b"}, 2},
      {"exactly N", "a\rb\rc", 3, {u"a", u"b", u"c"}, 3},
      {"N = 1", "a\nb\nlast", 1, {u"last"}, 3},
      {"empty file", "", 2, {u"", u""}, 0},
      {"N = 0: nothing returned, lines counted", "a\nb\n", 0, {}, 2},
      {"N below 0", "a\r\n", -5, {}, 1},
  };
  TempDir dir;
  const std::string path = dir.file("f");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Spit(path, c.bytes);
    // Starts at -1, so a call that leaves it unset fails the check.
    int32_t lines = -1;
    EXPECT_EQ(ReadLastNLinesOfTextFile(Name(path), c.n, lines), c.expected);
    EXPECT_EQ(lines, c.lines);
    TTextFile f(Name(path));
    f.Reset();
    f.ReadLn();
    lines = -1;
    EXPECT_EQ(ReadLastNLinesOfTextFile(f, c.n, lines), c.expected);
    EXPECT_EQ(lines, c.lines);
    // Each case's first line is one character long, so getting that character from the next ReadLn
    // shows the file was rewound; an empty file gives an empty string.
    EXPECT_EQ(f.ReadLn(), c.lines > 0 ? String(1, c.bytes[0]) : String()) << "rewound";
  }
}

TEST(AppendToTextFile, AppendsLinesOrCreatesTheFile) {
  TempDir dir;
  const std::string path = dir.file("log.txt");
  AppendToTextFile(Name(path), u"first");
  // The line gets CR LF, and the file, not yet existing, is created.
  EXPECT_EQ(Slurp(path), "first\r\n");
  TStringList list;
  list.Add(u"zweite Zeile \u00E4");
  list.Add(u"");
  list.Add(u"third");
  AppendToTextFile(Name(path), list);
  // Lines are written as UTF-8, and an empty entry still adds its CR LF.
  EXPECT_EQ(Slurp(path), "first\r\nzweite Zeile \xC3\xA4\r\n\r\nthird\r\n");

  // An empty list still creates the file, with no bytes in it.
  AppendToTextFile(Name(dir.file("empty.txt")), TStringList());
  EXPECT_TRUE(std::filesystem::exists(dir.file("empty.txt")));
  EXPECT_EQ(Slurp(dir.file("empty.txt")), "");

  struct Failure {
    const char* what;
    std::string name;
    int code;
    const char* message;
  };
  // The message tells create from open: a missing folder fails at create with ENOENT, a folder
  // fails at open with EISDIR.
  const Failure failures[] = {
      {"missing folder", dir.file("no/such.txt"), ENOENT, "Cannot create file"},
      {"a folder", dir.path().string(), EISDIR, "Cannot open file"},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.what);
    try {
      AppendToTextFile(Name(f.name), u"x");
      ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.ErrorCode(), f.code);
      EXPECT_NE(std::string(e.what()).find(f.message), std::string::npos) << e.what();
    }
  }
}

TEST(AppendToTextFile, AFailedAppendLeavesTheOldContent) {
  TempDir dir;
  const std::string path = dir.file("log.txt");
  const std::string old = "old line\r\n";
  Spit(path, old);
  // The limit lets part of the new text in: the file must be cut back.
  TStringList list;
  for (int i = 0; i < 100; ++i) list.Add(u"a new line that will not fit");
  // The limit is 40 bytes above the old size, so part of the new text would fit. The append must
  // raise EFBIG and cut the file back to the old bytes; rc is 0 only when EFBIG was raised.
  const int rc = WithFileSizeLimit(old.size() + 40, [&] {
    return IoErrorOf([&] { AppendToTextFile(Name(path), list); }) == EFBIG ? 0 : 1;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(Slurp(path), old);
  // At the limit exactly: nothing fits at all.
  const int rc2 = WithFileSizeLimit(old.size(), [&] {
    return IoErrorOf([&] { AppendToTextFile(Name(path), u"x"); }) == EFBIG ? 0 : 1;
  });
  EXPECT_EQ(rc2, 0);
  EXPECT_EQ(Slurp(path), old);
}

TEST(EnsureCRLFInFile, EveryCRGetsItsLF) {
  struct Case {
    const char* what;
    std::string in;
    std::string out;
  };
  const std::string big((1 << 20) - 1, 'x');
  // A CR not followed by LF gets one, while LF alone and all other bytes are copied as they are.
  // The big prefix puts a CR on the last byte of a 1 MiB block, checking that the LF in the next
  // block is seen and not doubled.
  const Case cases[] = {
      {"lone CR", "a\rb", "a\r\nb"},
      {"CR CR", "a\r\rb", "a\r\n\r\nb"},
      {"LF alone unchanged", "a\nb", "a\nb"},
      {"CR LF unchanged", "a\r\nb\r\n", "a\r\nb\r\n"},
      {"CR at the end", "a\r", "a\r\n"},
      {"only CRs", "\r\r", "\r\n\r\n"},
      {"empty", "", ""},
      {"other bytes kept exactly", "\xEF\xBB\xBF\xE9\r\xFF", "\xEF\xBB\xBF\xE9\r\n\xFF"},
      {"CR at a block edge, LF in the next block", big + "\r\nz", big + "\r\nz"},
      {"CR at a block edge, text in the next block", big + "\rz", big + "\r\nz"},
  };
  TempDir dir;
  const std::string in = dir.file("in"), out = dir.file("out");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Spit(in, c.in);
    // Written to a second file, the input must stay as it was; the same call in place must then
    // give the same output.
    EnsureCRLFInFile(Name(in), Name(out));
    // EXPECT_TRUE keeps a failure from printing the megabyte-long strings.
    EXPECT_TRUE(Slurp(out) == c.out);
    EXPECT_TRUE(Slurp(in) == c.in);
    EnsureCRLFInFile(Name(in), Name(in));
    EXPECT_TRUE(Slurp(in) == c.out) << "in place";
  }
}

TEST(EnsureCRLFInFile, FailuresLoseNothing) {
  TempDir dir;
  const std::string in = dir.file("in"), out = dir.file("out");
  // 4000 CRs become 8000 bytes, above the 5000-byte limit.
  const std::string text(4000, '\r');
  Spit(in, text);
  Spit(out, "previous");
  // The output needs 8000 bytes: the save fails and keeps the old file.
  const int rc = WithFileSizeLimit(5000, [&] {
    try {
      EnsureCRLFInFile(Name(in), Name(out));
    } catch (const EWriteError&) {
      return 0;
    }
    return 1;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(Slurp(out), "previous");
  EXPECT_EQ(Slurp(in), text);
  // In place under the same limit: the input stays whole.
  const int rc2 = WithFileSizeLimit(5000, [&] {
    try {
      EnsureCRLFInFile(Name(in), Name(in));
    } catch (const EWriteError&) {
      return 0;
    }
    return 1;
  });
  EXPECT_EQ(rc2, 0);
  EXPECT_EQ(Slurp(in), text);
  // Neither failure leaves any temporary file in the folder.
  EXPECT_EQ(FolderListing(dir.path()), (std::vector<std::string>{"in", "out"}));
  // A missing input raises before the output is touched.
  EXPECT_EQ(IoErrorOf([&] { EnsureCRLFInFile(Name(dir.file("none")), Name(dir.file("new"))); }),
            ENOENT);
  // No "new" file was created.
  EXPECT_EQ(FolderListing(dir.path()), (std::vector<std::string>{"in", "out"}));
}

// Positions are 1-based over the text's characters, with line ends left out. In 'abc', 'dexy',
// 'XYZ' the x of "xy" is the 6th, so a limit of 6 still finds it and 5 does not. Matches do not
// span lines, and an empty text or a limit of 0 gives 0.
TEST(DetectStringInFile, PositionWithinTheFirstCharacters) {
  struct Case {
    const char* what;
    const char16_t* text;
    bool ignoreCase;
    int32_t limit;
    int32_t expected;
  };
  // Lines 'abc', 'dexy', 'XYZ'.
  const Case cases[] = {
      {"found in line 2", u"xy", false, 100, 6},
      {"beyond the limit", u"xy", false, 5, 0},
      {"at the limit", u"xy", false, 6, 6},
      {"case matters", u"XY", false, 100, 8},
      {"case ignored finds the first", u"XY", true, 100, 6},
      {"first line", u"a", false, 1, 1},
      {"absent", u"q", false, 100, 0},
      {"empty text", u"", false, 100, 0},
      {"limit 0", u"a", false, 0, 0},
      {"no match across line ends", u"cd", false, 100, 0},
  };
  TempDir dir;
  const std::string path = dir.file("f");
  Spit(path, "abc\r\ndexy\nXYZ");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DetectStringInFile(Name(path), c.text, c.ignoreCase, c.limit), c.expected);
  }
}

// The result is the 1-based position of the match in the first line holding it, not the line
// number: "yz" is at 2 in "xyz". That line comes back in the out-argument. When nothing is found,
// the result is 0 and the line is emptied.
TEST(FindFirstMatchInTextFile, FirstLineHoldingTheText) {
  struct Case {
    const char* what;
    const char16_t* text;
    bool ignoreCase;
    int32_t expected;
    const char16_t* line;
  };
  // Lines 'xyz', 'aBc', 'abc'.
  const Case cases[] = {
      {"case ignored", u"B", true, 2, u"aBc"},
      {"exact case", u"b", false, 2, u"abc"},
      {"position in the line", u"yz", false, 2, u"xyz"},
      {"absent", u"q", true, 0, u""},
      {"empty text", u"", false, 0, u""},
  };
  TempDir dir;
  const std::string path = dir.file("f");
  Spit(path, "xyz\naBc\r\nabc");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts filled, so a line that is not cleared shows.
    String line = u"left over";
    EXPECT_EQ(FindFirstMatchInTextFile(Name(path), c.text, c.ignoreCase, line), c.expected);
    EXPECT_EQ(line, c.line);
  }
}

// Words end at spaces and at control characters such as CR, LF, TAB, 0x01 and 0x1F. UTF-8 letters
// stay inside a word, and past the end each call gives an empty string. The literal is split
// before "d" because a \x escape would otherwise take the hex digit d as well.
TEST(ReadNextWordInTextFile, WordsBetweenControlCharacters) {
  TempDir dir;
  const std::string path = dir.file("f");
  Spit(path,
       "  alpha beta\r\n\t\x01gamma\xC3\xA4\x1F"
       "d");
  TTextFile f(Name(path));
  f.Reset();
  const std::vector<String> expected = {u"alpha", u"beta", u"gamma\u00E4", u"d", u"", u""};
  for (const String& w : expected) EXPECT_EQ(ReadNextWordInTextFile(f), w);
  TTextFile closed(Name(path));
  // A file that was never Reset raises EInOutError with ioFileNotOpen.
  EXPECT_EQ(IoErrorOf([&] { ReadNextWordInTextFile(closed); }), ioFileNotOpen);
}

// ---------------------------------------------------------------- ASC

struct AscResult {
  // code holds the return value; the other fields are the out-arguments in call order.
  int32_t code;
  String comment;
  int32_t first, second;
  bool flags[4];
};

bool operator==(const AscResult& a, const AscResult& b) {
  return a.code == b.code && a.comment == b.comment && a.first == b.first && a.second == b.second &&
         std::equal(a.flags, a.flags + 4, b.flags);
}

// Lets gtest print an AscResult when a comparison fails.
void PrintTo(const AscResult& r, std::ostream* os) {
  *os << "code " << r.code << " comment " << ::testing::PrintToString(ToUtf8(r.comment))
      << " counts " << r.first << "," << r.second << " flags " << r.flags[0] << r.flags[1]
      << r.flags[2] << r.flags[3];
}

// Out-arguments start at -7 and true, so that what is left untouched shows.
AscResult AscOfFile(const std::string& path) {
  AscResult r{0, u"untouched", -7, -7, {true, true, true, true}};
  r.code = ReadHeaderOfASC(Name(path), r.comment, r.first, r.second, r.flags[0], r.flags[1],
                           r.flags[2], r.flags[3]);
  return r;
}

AscResult AscOfStream(TStream* s) {
  AscResult r{0, u"untouched", -7, -7, {true, true, true, true}};
  r.code = ReadHeaderOfASC(s, r.comment, r.first, r.second, r.flags[0], r.flags[1], r.flags[2],
                           r.flags[3]);
  return r;
}

// The header lines are given without line ends; each case is run with CR
// LF and with LF line ends, through both forms, the stream form from a
// position after a prefix. `behind` is the number of lines the stream form
// leaves behind it.
TEST(ReadHeaderOfASC, BothFormsBothLineEnds) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    AscResult expected;
    int behind;
  };
  // Success needs a positive first count, a positive second count and three flag words. A count of
  // 0 or below gives -1 or -2 and stops reading, so the -7s and initial true flags stay. A bad or
  // missing flag gives -3, with the later flags false. TRUE and FALSE match in any case and need
  // no space between them; a fourth flag is true only when its word is TRUE.
  const Case cases[] = {
      {"a full header",
       {"My data", "12", "5 columns", "true\tFALSE   true", "1 2 3"},
       {0, u"My data", 12, 5, {true, false, true, false}},
       4},
      {"fourth flag TRUE, extra words",
       {"", " 3", "4", "  FALSE false TRUE true more"},
       {0, u"", 3, 4, {false, false, true, true}},
       4},
      {"fourth flag not TRUE",
       {"c", "1", "1", "TRUE TRUE TRUE maybe"},
       {0, u"c", 1, 1, {true, true, true, false}},
       4},
      {"first count 0",
       {"c", "0", "5", "TRUE TRUE TRUE"},
       {-1, u"c", 0, -7, {true, true, true, true}},
       2},
      {"first count negative", {"c", "-3"}, {-1, u"c", -3, -7, {true, true, true, true}}, 2},
      {"second count 0",
       {"c", "2", "0 rows", "TRUE TRUE TRUE"},
       {-2, u"c", 2, 0, {true, true, true, true}},
       3},
      {"bad second flag",
       {"c", "2", "3", "TRUE YES TRUE"},
       {-3, u"c", 2, 3, {true, false, false, false}},
       4},
      {"third flag missing",
       {"c", "2", "3", "false true"},
       {-3, u"c", 2, 3, {false, true, false, false}},
       4},
      {"flags glued",
       {"c", "2", "3", "TRUEFALSETRUE"},
       {0, u"c", 2, 3, {true, false, true, false}},
       4},
  };
  TempDir dir;
  const std::string path = dir.file("h.asc");
  for (const Case& c : cases) {
    for (const std::string eol : {"\r\n", "\n"}) {
      SCOPED_TRACE(std::string(c.what) + (eol == "\n" ? " (LF)" : " (CR LF)"));
      std::string text;
      // Offsets where each line ends, starting with 0, so ends[k] is the position after k lines.
      std::vector<size_t> ends = {0};
      for (const std::string& l : c.lines) {
        text += l + eol;
        ends.push_back(text.size());
      }
      Spit(path, text);
      EXPECT_EQ(AscOfFile(path), c.expected) << "file form";
      const std::string prefix = "prefix bytes";
      // The prefix makes the stream form start in the middle of a stream.
      TStringStream s(std::string_view(prefix + text), teLatin1);
      s.SetPosition(static_cast<int64_t>(prefix.size()));
      EXPECT_EQ(AscOfStream(&s), c.expected) << "stream form";
      // behind is clamped to the last offset. "first count negative" has two lines and behind 2,
      // so the stream must sit after both, at the prefix plus the whole text.
      const size_t behind = ends[std::min<size_t>(c.behind, ends.size() - 1)];
      EXPECT_EQ(s.Position(), static_cast<int64_t>(prefix.size() + behind));
    }
  }
}

// Where the two number readers differ: the file form reads a token with
// TTextFile::ReadInteger, the stream form scans digits.
TEST(ReadHeaderOfASC, NumberRulesOfEachForm) {
  struct Case {
    const char* what;
    std::string text;
    int32_t fileCode, streamCode, first;
  };
  // The file form rejects "12abc" but accepts "$10" as 16 and a leading TAB. The stream form takes
  // the digits of "12abc" as 12 but rejects "$" and TAB. A lone sign or an empty file fails in
  // both forms.
  const Case cases[] = {
      {"digits glued to a word", "c\r\n12abc\r\n5\r\nTRUE TRUE TRUE\r\n", -1, 0, 12},
      {"hexadecimal", "c\r\n$10\r\n5\r\nTRUE TRUE TRUE\r\n", 0, -1, 16},
      {"TAB before the number", "c\r\n\t7\r\n5\r\nTRUE TRUE TRUE\r\n", 0, -1, 7},
      {"only a sign", "c\r\n+\r\n", -1, -1, 0},
      {"empty file", "", -1, -1, 0},
  };
  TempDir dir;
  const std::string path = dir.file("h.asc");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Spit(path, c.text);
    EXPECT_EQ(AscOfFile(path).code, c.fileCode);
    TStringStream s(std::string_view(c.text), teLatin1);
    const AscResult r = AscOfStream(&s);
    EXPECT_EQ(r.code, c.streamCode);
    // first is compared only for a form that succeeded.
    if (c.streamCode == 0) {
      EXPECT_EQ(r.first, c.first);
    }
    if (c.fileCode == 0) {
      EXPECT_EQ(AscOfFile(path).first, c.first);
    }
  }
  // Only the file form can miss its file, and it raises ENOENT.
  EXPECT_EQ(IoErrorOf([&] { AscOfFile(dir.file("missing")); }), ENOENT);
}

}  // namespace
}  // namespace kvo
