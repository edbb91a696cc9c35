#include "filesys/textfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cwctype>
#include <memory>

#include "filesys/internal/textfiles_count.h"
#include "platform/ascii.h"
#include "platform/exceptions.h"
#include "platform/fileio.h"
#include "platform/localecase.h"
#include "platform/os.h"
#include "platform/savefile.h"

namespace kvo {

namespace {

constexpr unsigned char kCR = 13, kLF = 10;
// Block size of the byte-level readers: large enough that the system calls
// cost nothing next to the scan.
constexpr size_t kBlock = 1 << 20;

[[noreturn]] void RaiseOpen(const String& name, int err, bool create = false) {
  throw EInOutError(String(create ? u"Cannot create file \"" : u"Cannot open file \"") + name +
                        u"\". " + SysErrorMessage(err),
                    err);
}

[[noreturn]] void RaiseIo(const String& name, int err) {
  throw EInOutError(SysErrorMessage(err) + u" (file \"" + name + u"\")", err);
}

// A file opened by name for reading its bytes, closed when it goes.
class ByteFile {
 public:
  explicit ByteFile(const String& name) : FName(name) {
    FFd = OpenFileByName(name, O_RDONLY);
    if (FFd < 0) RaiseOpen(name, errno);
  }
  ~ByteFile() { ::close(FFd); }
  ByteFile(const ByteFile&) = delete;
  ByteFile& operator=(const ByteFile&) = delete;

  // Reads up to n bytes; 0 at the end. A read error raises EInOutError.
  size_t Read(void* buf, size_t n) {
    for (;;) {
      const ssize_t r = ::read(FFd, buf, n);
      if (r >= 0) return static_cast<size_t>(r);
      if (errno != EINTR) RaiseIo(FName, errno);
    }
  }
  // Reads until n bytes or the end; returns the count.
  size_t ReadFull(unsigned char* buf, size_t n) {
    size_t got = 0;
    while (got < n) {
      const size_t r = Read(buf + got, n - got);
      if (r == 0) break;
      got += r;
    }
    return got;
  }

 private:
  const String& FName;
  int FFd = -1;
};

int32_t Saturate(int64_t v) { return v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v); }

// 1-based position of Text in Line; 0 when absent or Text is empty.
int64_t Pos(const String& Text, const String& Line) {
  if (Text.empty()) return 0;
  const size_t p = Line.find(Text);
  return p == String::npos ? 0 : static_cast<int64_t>(p) + 1;
}

}  // namespace

// ------------------------------------------------------------ line counting

namespace internal {

void LineEndCounter::Add(const unsigned char* p, size_t n) {
  if (n == 0) return;
  // A line ends at every CR and at every LF that is not the partner of the
  // CR before it. The first byte looks back at the previous block.
  lines += (p[0] == kCR) | ((p[0] == kLF) & !afterCR);
  size_t i = 1;
  while (i < n) {
    // At most 255 bytes per 8-bit sum, so that the loop runs in vector
    // registers without overflow.
    const size_t end = std::min(n, i + 255);
    uint8_t ends = 0;
    for (size_t k = i; k < end; ++k)
      ends += static_cast<uint8_t>((p[k] == kCR) | ((p[k] == kLF) & (p[k - 1] != kCR)));
    lines += ends;
    i = end;
  }
  const unsigned char last = p[n - 1];
  afterCR = last == kCR;
  open = last != kCR && last != kLF;
}

int64_t CountTextFileLines(const String& FileName, const TFeedbackProc& Feedback) {
  ByteFile f(FileName);
  std::unique_ptr<unsigned char[]> buf(new unsigned char[kBlock]);
  LineEndCounter counter;
  auto report = [&](int64_t before, int64_t after) {
    if (!Feedback) return;
    for (int64_t k = before / 1000 + 1; k <= after / 1000; ++k)
      Feedback(nullptr, static_cast<double>(k * 1000), 0);
  };
  size_t n = f.ReadFull(buf.get(), kBlock);
  size_t skip = 0;
  // A UTF-8 byte-order mark at the start is not text (TTextFile skips it).
  if (n >= 3 && buf[0] == 0xEF && buf[1] == 0xBB && buf[2] == 0xBF) skip = 3;
  while (n > 0) {
    const int64_t before = counter.lines;
    counter.Add(buf.get() + skip, n - skip);
    report(before, counter.lines);
    skip = 0;
    n = f.Read(buf.get(), kBlock);
  }
  report(counter.lines, counter.Total());
  return counter.Total();
}

}  // namespace internal

int32_t CountLinesInTextFile(TTextFile& F, const TFeedbackProc& Feedback) {
  F.Reset();
  const int64_t n = internal::CountTextFileLines(F.FileName(), Feedback);
  F.Reset();
  return Saturate(n);
}

int32_t CountLinesInTextFile(const String& FileName, const TFeedbackProc& Feedback) {
  return Saturate(internal::CountTextFileLines(FileName, Feedback));
}

// ------------------------------------------------------------ file type

TTextfileType CheckTextFileType(const String& FileName) {
  std::array<unsigned char, 4> b{};
  {
    ByteFile f(FileName);
    f.ReadFull(b.data(), b.size());
  }
  struct Signature {
    std::array<unsigned char, 4> bytes;
    size_t len;
    TTextfileType type;
  };
  // Tested in this order: the four-byte marks before the two-byte marks
  // they begin with.
  static constexpr Signature kSignatures[] = {
      {{0xEF, 0xBB, 0xBF, 0}, 3, tftUTF8},     {{0xFF, 0xFE, 0, 0}, 4, tftUnicode4_le},
      {{0, 0, 0xFE, 0xFF}, 4, tftUnicode4_be}, {{0xFF, 0xFE, 0, 0}, 2, tftUnicode_le},
      {{0xFE, 0xFF, 0, 0}, 2, tftUnicode_be},  {{0x7B, 0x5C, 0x72, 0}, 3, tftRTF},
  };
  for (const Signature& s : kSignatures)
    if (std::equal(s.bytes.begin(), s.bytes.begin() + s.len, b.begin())) return s.type;
  return tftUnknown;
}

// ------------------------------------------------------------ last lines

TStrArray ReadLastNLinesOfTextFile(TTextFile& F, int32_t N, int32_t& NumLines) {
  NumLines = 0;
  if (N < 1) {
    F.Reset();
    NumLines = Saturate(internal::CountTextFileLines(F.FileName(), nullptr));
    F.Reset();
    return {};
  }
  // The result is the ring itself: slot `next` is overwritten by the next
  // line, so after the last line the oldest kept line sits at `next`.
  TStrArray ring(static_cast<size_t>(N));
  size_t next = 0;
  int64_t count = 0;
  F.Reset();
  while (!F.Eof()) {
    F.ReadLn(ring[next]);
    ++count;
    if (++next == ring.size()) next = 0;
  }
  F.Reset();
  NumLines = Saturate(count);
  std::rotate(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(next), ring.end());
  return ring;
}

TStrArray ReadLastNLinesOfTextFile(const String& FileName, int32_t N, int32_t& NumLines) {
  TTextFile F(FileName);
  TStrArray r = ReadLastNLinesOfTextFile(F, N, NumLines);
  F.Close();
  return r;
}

// ------------------------------------------------------------ appending

namespace {

// Appends the lines in one write; see the header for the guarantee.
void AppendLines(const String& FileName, const String* Lines, size_t Count) {
  // The text is encoded by TTextFile itself, into memory, so that an
  // appended line is byte for byte what TTextFile::WriteLn writes.
  TMemoryStream encoded;
  {
    TTextFile t(FileName);
    t.RewriteStream(&encoded);
    for (size_t i = 0; i < Count; ++i) t.WriteLn(Lines[i]);
    t.Close();
  }
  struct stat st {};
  int fd = OpenFileByName(FileName, O_WRONLY | O_APPEND, &st);
  if (fd < 0 && errno == ENOENT) {
    fd = OpenFileByName(FileName, O_WRONLY | O_APPEND | O_CREAT, &st);
    if (fd < 0) RaiseOpen(FileName, errno, errno == ENOENT);
  } else if (fd < 0) {
    RaiseOpen(FileName, errno);
  }
  const off_t before = st.st_size;
  const uint8_t* p = encoded.Memory();
  const auto total = static_cast<size_t>(encoded.Size());
  size_t done = 0;
  int err = 0;
  while (done < total) {
    const ssize_t w = ::write(fd, p + done, total - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    done += static_cast<size_t>(w);
  }
  if (err != 0 && done > 0 && S_ISREG(st.st_mode)) {
    // Part of the text went in: cut the file back to its old end. Nothing
    // can be done if this fails too; the write error is the one reported.
    while (::ftruncate(fd, before) != 0 && errno == EINTR) {
    }
  }
  if (::close(fd) != 0 && errno != EINTR && err == 0) err = errno;
  if (err != 0) RaiseIo(FileName, err);
}

}  // namespace

void AppendToTextFile(const String& FileName, const String& Line) {
  AppendLines(FileName, &Line, 1);
}

void AppendToTextFile(const String& FileName, const TStringList& Lines) {
  std::vector<String> copy;
  copy.reserve(static_cast<size_t>(Lines.Count()));
  for (int32_t i = 0; i < Lines.Count(); ++i) copy.push_back(Lines.Strings(i));
  AppendLines(FileName, copy.data(), copy.size());
}

// ------------------------------------------------------------ line ends

void EnsureCRLFInFile(const String& InFile, const String& OutFile) {
  // Opened before the save starts, so a missing input never touches
  // OutFile.
  ByteFile in(InFile);
  SaveFileWithoutLoss(OutFile, [&](TStream* Dest) {
    std::unique_ptr<unsigned char[]> src(new unsigned char[kBlock]);
    // Every input byte can become two output bytes.
    std::unique_ptr<unsigned char[]> dst(new unsigned char[2 * kBlock]);
    bool afterCR = false;
    while (const size_t n = in.Read(src.get(), kBlock)) {
      size_t o = 0;
      for (size_t i = 0; i < n; ++i) {
        const unsigned char b = src[i];
        if (afterCR && b != kLF) dst[o++] = kLF;
        dst[o++] = b;
        afterCR = b == kCR;
      }
      Dest->WriteBuffer(dst.get(), static_cast<int32_t>(o));
    }
    if (afterCR) {
      const unsigned char lf = kLF;
      Dest->WriteBuffer(&lf, 1);
    }
  });
}

// ------------------------------------------------------------ searching

int32_t DetectStringInFile(const String& FileName, const String& Text, bool IgnoreCase,
                           int32_t Limit) {
  const String text = IgnoreCase ? AsciiLowerCase(Text) : Text;
  TTextFile F(FileName);
  F.Reset();
  String line;
  int64_t count = 0;
  bool found = false;
  while (!found && count < Limit && !F.Eof()) {
    F.ReadLn(line);
    if (IgnoreCase) AsciiLowerInPlace(line);
    const int64_t p = Pos(text, line);
    if (p == 0) {
      count += static_cast<int64_t>(line.size());
    } else {
      count += p;
      found = count <= Limit;
    }
  }
  F.Close();
  return found ? static_cast<int32_t>(count) : 0;
}

int32_t FindFirstMatchInTextFile(const String& FileName, const String& Text, bool IgnoreCase,
                                 String& MatchingLine) {
  MatchingLine.clear();
  String text = Text;
  if (IgnoreCase) LocaleLowerInPlace(text);
  TTextFile F(FileName);
  F.Reset();
  String line, folded;
  int64_t found = 0;
  while (found == 0 && !F.Eof()) {
    F.ReadLn(line);
    if (IgnoreCase) {
      folded = line;
      LocaleLowerInPlace(folded);
    }
    found = Pos(text, IgnoreCase ? folded : line);
  }
  F.Close();
  if (found != 0) MatchingLine = line;
  return static_cast<int32_t>(found);
}

String ReadNextWordInTextFile(TTextFile& F) {
  String word;
  while (!F.Eof()) {
    const Char c = F.ReadChar();
    if (c > 32) {
      word.push_back(c);
      break;
    }
  }
  if (word.empty()) return word;
  while (!F.Eof()) {
    const Char c = F.ReadChar();
    if (c <= 32) break;
    word.push_back(c);
  }
  return word;
}

}  // namespace kvo
