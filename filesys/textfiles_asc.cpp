// The header of ASC data files: a comment, two counts and a line of flags.
#include <functional>

#include "filesys/textfiles.h"
#include "platform/ascii.h"
#include "platform/exceptions.h"
#include "streams/numscan.h"
#include "streams/streamio.h"
#include "stringl/trim.h"

namespace kvo {

namespace {

// The flags line: TABs count as blanks, letters are compared in upper case,
// and the words may stand with any number of blanks around them.
String NormalizeFlagsLine(String line) {
  for (Char& c : line) c = c == u'\t' ? u' ' : AsciiToUpper(c);
  return StripLTBlanks(line);
}

// Reads the first three flag words (each TRUE or FALSE) and the optional
// fourth from an already normalised line. Returns ascOk or ascBadFlag; the
// flags already read keep their values.
int32_t ParseFlags(String line, bool* const flags[4]) {
  struct Word {
    StringView text;
    bool value;
  };
  static constexpr Word kWords[] = {{u"TRUE", true}, {u"FALSE", false}};
  for (int i = 0; i < 3; ++i) {
    const Word* hit = nullptr;
    for (const Word& w : kWords)
      if (StringView(line).substr(0, w.text.size()) == w.text) hit = &w;
    if (hit == nullptr) return ascBadFlag;
    *flags[i] = hit->value;
    line = StripLTBlanks(StringView(line).substr(hit->text.size()));
  }
  *flags[3] = StringView(line).substr(0, 4) == u"TRUE";
  return ascOk;
}

// The steps common to both forms. ReadLine reads the next line; ReadCount
// reads a count line, giving false when no number could be read.
int32_t ReadHeader(const std::function<void(String&)>& ReadLine,
                   const std::function<bool(int32_t&)>& ReadCount, String& Comment,
                   int32_t& FirstCount, int32_t& SecondCount, bool& Flag1, bool& Flag2, bool& Flag3,
                   bool& Flag4) {
  int32_t result = ascOk;
  ReadLine(Comment);
  if (Comment.find(u'\n') != String::npos) result = ascLFInComment;
  if (!ReadCount(FirstCount) || FirstCount <= 0) result = ascBadFirstCount;
  if (result != ascOk) return result;
  if (!ReadCount(SecondCount) || SecondCount <= 0) return ascBadSecondCount;
  Flag1 = Flag2 = Flag3 = Flag4 = false;
  String line;
  ReadLine(line);
  bool* const flags[4] = {&Flag1, &Flag2, &Flag3, &Flag4};
  return ParseFlags(NormalizeFlagsLine(std::move(line)), flags);
}

}  // namespace

int32_t ReadHeaderOfASC(const String& FileName, String& Comment, int32_t& FirstCount,
                        int32_t& SecondCount, bool& Flag1, bool& Flag2, bool& Flag3, bool& Flag4) {
  TTextFile F(FileName);
  F.Reset();
  auto readLine = [&](String& line) { F.ReadLn(line); };
  auto readCount = [&](int32_t& value) {
    try {
      value = F.ReadInteger();
    } catch (const EInOutError& e) {
      // Only a missing or malformed number is a format error; a failing
      // read passes through.
      if (e.ErrorCode() != ioInvalidNumber && e.ErrorCode() != ioReadBeyondEof) throw;
      return false;
    }
    F.ReadLn();
    return true;
  };
  const int32_t result =
      ReadHeader(readLine, readCount, Comment, FirstCount, SecondCount, Flag1, Flag2, Flag3, Flag4);
  F.Close();
  return result;
}

int32_t ReadHeaderOfASC(TStream* S, String& Comment, int32_t& FirstCount, int32_t& SecondCount,
                        bool& Flag1, bool& Flag2, bool& Flag3, bool& Flag4) {
  bool eos = false;
  auto readLine = [&](String& line) { ReadLnStream(S, line, eos, eolLF); };
  auto readCount = [&](int32_t& value) {
    const int64_t start = S->Position();
    value = ScanStreamDecimal(S);
    // The scanner consumes the byte after the number. When that byte is the
    // LF ending the count line, the line is complete: reading "the rest of
    // the line" would swallow the next one.
    if (S->Position() > start) {
      uint8_t last = 0;
      S->Seek(-1, soCurrent);
      S->ReadBuffer(&last, 1);
      if (last == '\n') return true;
    }
    String rest;
    ReadLnStream(S, rest, eos, eolLF);
    return true;
  };
  return ReadHeader(readLine, readCount, Comment, FirstCount, SecondCount, Flag1, Flag2, Flag3,
                    Flag4);
}

}  // namespace kvo
