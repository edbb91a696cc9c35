#include "platform/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/ascii.h"
#include "platform/convert.h"
#include "platform/exceptions.h"
#include "platform/fileio.h"
#include "platform/os.h"
#include "platform/streams.h"

namespace kvo {

namespace {

constexpr Char kCR = 13, kLF = 10, kCtrlZ = 26;
// Longest number token kept for conversion; longer ones are invalid.
constexpr size_t kMaxToken = 255;

bool IsBlank(Char c) { return c == u' ' || c == u'\t'; }
// The length of the leading run of bytes in [p, end) that are plain ASCII
// and no line end (not CR, not LF, below 0x80). Eight bytes are tested at
// once: a byte's flag is set when it is CR, LF or has its top bit, and the
// lowest flag is exact (the borrow of the zero-byte test only reaches bytes
// above a true hit).
size_t PlainAsciiRun(const unsigned char* p, const unsigned char* end) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  const unsigned char* const start = p;
  while (end - p >= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    const uint64_t cr = w ^ (kOnes * 13), lf = w ^ (kOnes * 10);
    const uint64_t hit = (((cr - kOnes) & ~cr) | ((lf - kOnes) & ~lf) | w) & kHigh;
    if (hit != 0) return static_cast<size_t>(p - start) + (std::countr_zero(hit) >> 3);
    p += 8;
  }
  while (p < end && *p < 0x80 && *p != 13 && *p != 10) ++p;
  return static_cast<size_t>(p - start);
}

bool IsSpace(Char c) { return c == u' ' || c == u'\t' || c == kCR || c == kLF; }

String OwnMessage(int code) {
  switch (code) {
    case ioReadBeyondEof: return u"Read beyond end of file";
    case ioFileNotOpen: return u"File not open";
    case ioNotOpenForInput: return u"File not open for input";
    case ioNotOpenForOutput: return u"File not open for output";
    case ioInvalidNumber: return u"Invalid numeric format";
    default: return SysErrorMessage(code);
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The whole token must be one decimal number; a magnitude beyond the double
// range is not a number here (an underflow reads as 0).
bool ParseDouble(const std::string& t, double& value) {
  const DecimalScan d = ScanDecimal(std::string_view(t));
  if (!d.Ok || d.End != t.size() || std::isinf(d.Value)) return false;
  value = d.Value;
  return true;
}

}  // namespace

bool ParseIntegerToken(std::string_view t, int32_t& value) {
  if (t.size() > kMaxToken) return false;
  size_t i = 0;
  bool neg = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
  bool hex = false;
  if (i < t.size() && t[i] == '$') {
    hex = true;
    i += 1;
  } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i >= t.size()) return false;
  uint64_t v = 0;
  for (; i < t.size(); ++i) {
    const int d = hex ? AsciiHexDigitValue(static_cast<unsigned char>(t[i]))
                      : (IsDigit(t[i]) ? t[i] - '0' : -1);
    if (d < 0) return false;
    v = v * (hex ? 16 : 10) + static_cast<uint64_t>(d);
    if (v > (hex ? 0xFFFFFFFFull : 2147483648ull)) return false;
  }
  if (hex) {
    const uint32_t u = static_cast<uint32_t>(v);
    value = static_cast<int32_t>(neg ? 0u - u : u);
    return true;
  }
  if (!neg && v > 2147483647ull) return false;
  value = neg ? static_cast<int32_t>(-static_cast<int64_t>(v)) : static_cast<int32_t>(v);
  return true;
}

TTextFile::~TTextFile() {
  if (FMode != tmClosed) {
    try {
      Close();
    } catch (...) {
      // A destructor cannot report; Close() would have.
    }
  }
}

void TTextFile::Raise(int code) const {
  throw EInOutError(OwnMessage(code) + u" (file \"" + FFileName + u"\")", code);
}

void TTextFile::AssignFile(const String& FileName) {
  if (FMode != tmClosed) Close();
  FFileName = FileName;
}

void TTextFile::Open(int flags, bool create) {
  if (FMode != tmClosed) Close();
  auto fail = [&](int err) {
    const String what = create ? u"Cannot create file \"" : u"Cannot open file \"";
    throw EInOutError(what + FFileName + u"\". " + SysErrorMessage(err), err);
  };
  const int fd = OpenFileByName(FFileName, flags);
  if (fd < 0) fail(errno);
  FFd = fd;
  FQLen = FQIdx = 0;
  FHighSurrogate = 0;
  if ((flags & O_ACCMODE) == O_RDONLY) {
    FMode = tmInput;
    FIn.assign(BufferSize, 0);
    FInPos = FInLen = 0;
    FInEnd = false;
    if (Fill(3) && FIn[FInPos] == 0xEF && FIn[FInPos + 1] == 0xBB && FIn[FInPos + 2] == 0xBF)
      FInPos += 3;
  } else {
    FMode = tmOutput;
    FOut.clear();
    FOut.reserve(BufferSize + 8);
  }
}

void TTextFile::Reset() { Open(O_RDONLY, false); }
void TTextFile::Rewrite() { Open(O_WRONLY | O_CREAT | O_TRUNC, true); }

void TTextFile::RewriteStream(TStream* Dest) {
  if (FMode != tmClosed) Close();
  if (Dest == nullptr)
    throw EInOutError(u"Cannot create file \"" + FFileName + u"\". " + SysErrorMessage(EINVAL),
                      EINVAL);
  FDest = Dest;
  FFd = -1;
  FQLen = FQIdx = 0;
  FHighSurrogate = 0;
  FMode = tmOutput;
  FOut.clear();
  FOut.reserve(BufferSize + 8);
}

void TTextFile::Append() { Open(O_WRONLY | O_APPEND, false); }

void TTextFile::CloseHandle() {
  const int fd = FFd;
  FFd = -1;
  FDest = nullptr;
  FMode = tmClosed;
  FIn.clear();
  FIn.shrink_to_fit();
  FInPos = FInLen = 0;
  FQLen = FQIdx = 0;
  FOut.clear();
  FHighSurrogate = 0;
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) Raise(errno);
}

void TTextFile::Close() {
  if (FMode == tmClosed) Raise(ioFileNotOpen);
  if (FMode == tmOutput) {
    if (FHighSurrogate != 0) {
      AppendUtf8(FOut, 0xFFFD);
      FHighSurrogate = 0;
    }
    try {
      FlushBuffer();
    } catch (...) {
      try {
        CloseHandle();
      } catch (...) {
      }
      throw;
    }
  }
  CloseHandle();
}

void TTextFile::CheckInput() {
  if (FMode == tmClosed) Raise(ioFileNotOpen);
  if (FMode != tmInput) Raise(ioNotOpenForInput);
}

void TTextFile::CheckOutput() {
  if (FMode == tmClosed) Raise(ioFileNotOpen);
  if (FMode != tmOutput) Raise(ioNotOpenForOutput);
}

// ------------------------------------------------------------------ input

bool TTextFile::Refill() {
  if (FInEnd) return false;
  if (FInPos > 0) {
    std::memmove(FIn.data(), FIn.data() + FInPos, FInLen - FInPos);
    FInLen -= FInPos;
    FInPos = 0;
  }
  for (;;) {
    const ssize_t n = ::read(FFd, FIn.data() + FInLen, FIn.size() - FInLen);
    if (n < 0) {
      if (errno == EINTR) continue;
      Raise(errno);
    }
    if (n == 0) {
      FInEnd = true;
      return false;
    }
    FInLen += static_cast<size_t>(n);
    return true;
  }
}

bool TTextFile::Fill(size_t need) {
  while (FInLen - FInPos < need)
    if (!Refill()) break;
  return FInLen - FInPos >= need;
}

bool TTextFile::DecodeNext() {
  FQLen = FQIdx = 0;
  if (FInPos == FInLen && !Refill()) return false;
  unsigned char b = FIn[FInPos];
  if (b < 0x80) {
    FQueue[FQLen++] = b;
    ++FInPos;
    return true;
  }
  // The same rules as FromUtf8, with the sequence made whole in the buffer
  // first, so that a character split by a buffer boundary still decodes.
  const size_t len = Utf8SequenceLength(b);
  uint32_t cp = 0;
  // Fill may move the bytes, so the buffer is addressed after it.
  const bool ok = len != 0 && Fill(len) && DecodeUtf8Sequence(FIn.data() + FInPos, len, cp);
  if (!ok) {
    FQueue[FQLen++] = FIn[FInPos];  // Latin-1 fallback for a stray byte
    ++FInPos;
    return true;
  }
  if (cp >= 0x10000) {
    cp -= 0x10000;
    FQueue[FQLen++] = static_cast<Char>(0xD800 + (cp >> 10));
    FQueue[FQLen++] = static_cast<Char>(0xDC00 + (cp & 0x3FF));
  } else {
    FQueue[FQLen++] = static_cast<Char>(cp);
  }
  FInPos += len;
  return true;
}

bool TTextFile::Peek(Char& c) {
  if (FQIdx >= FQLen && !DecodeNext()) return false;
  c = FQueue[FQIdx];
  return true;
}

String TTextFile::ReadLn() {
  String line;
  ReadLn(line);
  return line;
}

void TTextFile::ReadLn(String& Line) {
  CheckInput();
  Line.clear();
  Char c;
  for (;;) {
    if (FQIdx < FQLen) {
      c = FQueue[FQIdx++];
    } else {
      // Fast path: take a run of plain ASCII bytes straight from the buffer,
      // widened in one loop into the line's own storage.
      if (FInPos == FInLen && !Refill()) return;
      const size_t start = FInPos;
      const size_t run = PlainAsciiRun(FIn.data() + start, FIn.data() + FInLen);
      FInPos += run;
      const size_t old = Line.size();
      Line.resize(old + run);
      const unsigned char* from = FIn.data() + start;
      Char* to = Line.data() + old;
      for (size_t i = 0; i < run; ++i) to[i] = from[i];
      if (FInPos == FInLen) continue;
      // A line end within the buffer is taken here; one whose CR LF pair a
      // buffer boundary splits goes the general way below.
      if (FIn[FInPos] == kLF) {
        ++FInPos;
        return;
      }
      if (FIn[FInPos] == kCR && FInPos + 1 < FInLen) {
        FInPos += FIn[FInPos + 1] == kLF ? 2 : 1;
        return;
      }
      if (!DecodeNext()) return;
      c = FQueue[FQIdx++];
    }
    if (c == kLF) return;
    if (c == kCR) {
      Char next;
      if (Peek(next) && next == kLF) Skip();
      return;
    }
    Line.push_back(c);
  }
}

Char TTextFile::ReadChar() {
  CheckInput();
  Char c;
  if (!Peek(c)) return kCtrlZ;
  Skip();
  return c;
}

bool TTextFile::ReadToken(std::string& token) {
  token.clear();
  Char c;
  while (Peek(c) && IsSpace(c)) Skip();
  if (!Peek(c)) return false;
  bool tooLong = false;
  while (Peek(c) && !IsSpace(c)) {
    Skip();
    if (token.size() >= kMaxToken) {
      tooLong = true;
      continue;
    }
    // Characters outside ASCII are never part of a number: keep a marker
    // that no parser accepts.
    token.push_back(c < 0x80 ? static_cast<char>(c) : '\x01');
  }
  if (tooLong) token.assign(1, '\x01');
  return true;
}

int32_t TTextFile::ReadInteger() {
  CheckInput();
  std::string token;
  if (!ReadToken(token)) Raise(ioReadBeyondEof);
  int32_t v = 0;
  if (!ParseIntegerToken(token, v)) Raise(ioInvalidNumber);
  return v;
}

double TTextFile::ReadDouble() {
  CheckInput();
  std::string token;
  if (!ReadToken(token)) Raise(ioReadBeyondEof);
  double v = 0;
  if (!ParseDouble(token, v)) Raise(ioInvalidNumber);
  return v;
}

bool TTextFile::Eof() {
  if (FMode == tmClosed) Raise(ioFileNotOpen);
  if (FMode == tmOutput) return true;
  Char c;
  return !Peek(c);
}

bool TTextFile::Eoln() {
  if (FMode == tmClosed) Raise(ioFileNotOpen);
  if (FMode == tmOutput) return true;
  Char c;
  return !Peek(c) || c == kCR || c == kLF;
}

bool TTextFile::SeekEof() {
  if (FMode == tmInput) {
    Char c;
    while (Peek(c) && IsSpace(c)) Skip();
  }
  return Eof();
}

bool TTextFile::SeekEoln() {
  if (FMode == tmInput) {
    Char c;
    while (Peek(c) && IsBlank(c)) Skip();
  }
  return Eoln();
}

// ----------------------------------------------------------------- output

void TTextFile::Write(StringView Text) {
  CheckOutput();
  size_t i = 0;
  while (i < Text.size()) {
    // Fast path: a run of ASCII characters is narrowed in one loop straight
    // into the output buffer.
    if (FHighSurrogate == 0 && Text[i] < 0x80) {
      size_t end = i;
      const size_t limit = std::min(Text.size(), i + (BufferSize - FOut.size()));
      while (end < limit && Text[end] < 0x80) ++end;
      const size_t old = FOut.size();
      FOut.resize(old + (end - i));
      char* to = FOut.data() + old;
      for (size_t k = i; k < end; ++k) *to++ = static_cast<char>(Text[k]);
      i = end;
      if (FOut.size() >= BufferSize) FlushBuffer();
      continue;
    }
    const Char c = Text[i++];
    if (FHighSurrogate != 0) {
      if (c >= 0xDC00 && c <= 0xDFFF) {
        AppendUtf8(FOut, 0x10000 + ((static_cast<uint32_t>(FHighSurrogate) - 0xD800) << 10) +
                             (c - 0xDC00u));
        FHighSurrogate = 0;
        continue;
      }
      AppendUtf8(FOut, 0xFFFD);
      FHighSurrogate = 0;
    }
    if (c < 0x80) {
      FOut.push_back(static_cast<char>(c));
    } else if (c >= 0xD800 && c <= 0xDBFF) {
      FHighSurrogate = c;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      AppendUtf8(FOut, 0xFFFD);
    } else {
      AppendUtf8(FOut, c);
    }
    if (FOut.size() >= BufferSize) FlushBuffer();
  }
}

void TTextFile::WriteLn(StringView Text) {
  Write(Text);
  Write(u"\r\n");
}

void TTextFile::FlushBuffer() {
  if (FDest != nullptr) {
    // FOut stays below BufferSize + 8 bytes, so one count covers it.
    try {
      FDest->WriteBuffer(FOut.data(), static_cast<int32_t>(FOut.size()));
    } catch (...) {
      FOut.clear();
      throw;
    }
    FOut.clear();
    return;
  }
  size_t done = 0;
  while (done < FOut.size()) {
    const ssize_t n = ::write(FFd, FOut.data() + done, FOut.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      FOut.clear();
      Raise(err);
    }
    done += static_cast<size_t>(n);
  }
  FOut.clear();
}

void TTextFile::Flush() {
  if (FMode == tmClosed) Raise(ioFileNotOpen);
  if (FMode == tmOutput) FlushBuffer();
}

}  // namespace kvo
