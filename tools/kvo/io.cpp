#include "tools/kvo/io.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <ostream>
#include <streambuf>

#include "platform/exceptions.h"
#include "platform/fileio.h"
#include "platform/savefile.h"
#include "platform/streams.h"
#include "platform/strings.h"

namespace kvo::tool {
namespace {

// Writes all of [p, p + n) to `fd`; returns 0 or the errno value.
int WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (w == 0) return ENOSPC;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return 0;
}

// An output buffer of 64 KiB that hands full blocks (and whatever is
// left on a flush) to Emit, and large writes to it directly. Emit raises
// its own errors; the std::ostream over it lets them through as long as
// badbit is among its exceptions.
class BlockBuf : public std::streambuf {
 public:
  BlockBuf() { setp(buf_, buf_ + sizeof buf_); }

 protected:
  virtual void Emit(const char* p, size_t n) = 0;

  int_type overflow(int_type ch) override {
    Drain();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(ch);
      pbump(1);
    }
    return traits_type::not_eof(ch);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (n < static_cast<std::streamsize>(sizeof buf_)) return std::streambuf::xsputn(s, n);
    Drain();
    Emit(s, static_cast<size_t>(n));
    return n;
  }
  int sync() override {
    Drain();
    return 0;
  }

 private:
  void Drain() {
    const size_t n = static_cast<size_t>(pptr() - pbase());
    setp(buf_, buf_ + sizeof buf_);
    if (n > 0) Emit(buf_, n);
  }

  char buf_[64 * 1024];
};

// The buffer behind std::cout: written with write(2); the first failed
// write raises WriteError (std::cout lets it through, see InitProcess).
class FdBuf : public BlockBuf {
 public:
  explicit FdBuf(int fd) : fd_(fd) {}

 protected:
  void Emit(const char* p, size_t n) override {
    // What is written after a failure (the flush at the program's end) is
    // dropped, as it could only fail again.
    if (failed_) return;
    if (const int err = WriteAll(fd_, p, n)) {
      failed_ = true;
      throw WriteError{err};
    }
  }

 private:
  int fd_;
  bool failed_ = false;
};

FdBuf* gStdoutBuf = nullptr;

// Set while a progress bar is on the screen, for the signal handler.
volatile std::sig_atomic_t gProgressShown = 0;

void ClearProgressLine() {
  // Carriage return, then erase to the end of the line.
  static const char kClear[] = "\r\033[K";
  (void)!::write(2, kClear, sizeof kClear - 1);
}

extern "C" void OnTerminatingSignal(int sig) {
  if (gProgressShown) ClearProgressLine();
  RemovePendingSaveFiles();
  // End by the signal itself, so that the caller sees how the program ended.
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// A buffer over a library stream (the temporary file of a save), which
// raises its own errors.
class TStreamBuf : public BlockBuf {
 public:
  explicit TStreamBuf(TStream* s) : s_(s) {}

 protected:
  void Emit(const char* p, size_t n) override {
    // The stream takes at most 2 GiB - 1 at once.
    constexpr size_t kMax = 1u << 30;
    for (size_t at = 0; at < n; at += kMax)
      s_->WriteBuffer(p + at, static_cast<int32_t>(std::min(kMax, n - at)));
  }

 private:
  TStream* s_;
};

int TerminalColumns() {
  winsize ws{};
  if (::ioctl(2, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
  if (const char* c = std::getenv("COLUMNS")) {
    const int n = std::atoi(c);
    if (n > 0) return n;
  }
  return 80;
}

}  // namespace

void InitProcess() {
  // Never destroyed: the standard streams flush std::cout at exit, after
  // every static object of the program is gone.
  gStdoutBuf = new FdBuf(1);
  std::ios::sync_with_stdio(false);
  std::cout.rdbuf(gStdoutBuf);
  std::cout.exceptions(std::ios::badbit);
  struct sigaction sa {};
  sa.sa_handler = OnTerminatingSignal;
  sigemptyset(&sa.sa_mask);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &sa, nullptr);
  ::signal(SIGXFSZ, SIG_IGN);
}

void FlushStdout() {
  if (gStdoutBuf != nullptr) std::cout.flush();
}

void WithOutput(const std::string& name, const std::function<void(std::ostream&)>& write) {
  if (name.empty() || name == "-") {
    write(std::cout);
    return;
  }
  SaveFileWithoutLoss(FromUtf8(name), [&](TStream* dest) {
    TStreamBuf buf(dest);
    std::ostream os(&buf);
    os.exceptions(std::ios::badbit);
    write(os);
    os.flush();
  });
}

Input::Input(const std::string& name) : name_(name) {
  struct stat st {};
  if (name == "-") {
    fd_ = 0;
    if (::fstat(0, &st) != 0) throw InputError(name + ": " + std::strerror(errno));
  } else {
    fd_ = OpenFileByName(std::string_view(name), O_RDONLY, &st);
    if (fd_ < 0) throw InputError(name + ": " + std::strerror(errno));
  }
  if (S_ISDIR(st.st_mode)) {
    if (fd_ > 0) ::close(fd_);
    fd_ = -1;
    throw InputError(name + ": " + std::strerror(EISDIR));
  }
  if (S_ISREG(st.st_mode)) size_ = st.st_size;
}

Input::~Input() {
  if (fd_ > 0) ::close(fd_);
}

size_t Input::Read(void* buffer, size_t n) {
  for (;;) {
    const ssize_t r = ::read(fd_, buffer, n);
    if (r >= 0) return static_cast<size_t>(r);
    if (errno != EINTR) throw InputError(name_ + ": " + std::strerror(errno));
  }
}

std::string Input::ReadAll() {
  std::string all;
  if (size_ > 0) all.reserve(static_cast<size_t>(size_));
  char buf[64 * 1024];
  while (const size_t n = Read(buf, sizeof buf)) all.append(buf, n);
  return all;
}

FileByName::FileByName(Input& in) {
  if (in.size() >= 0) {
    path_ = "/proc/self/fd/" + std::to_string(in.fd());
    return;
  }
  MakeMemoryFile(in.name());
  char buf[64 * 1024];
  while (const size_t n = in.Read(buf, sizeof buf)) Append(in.name(), buf, n);
}

FileByName::FileByName(const std::string& name, std::string_view bytes) {
  MakeMemoryFile(name);
  Append(name, bytes.data(), bytes.size());
}

FileByName::~FileByName() {
  if (memfd_ >= 0) ::close(memfd_);
}

void FileByName::MakeMemoryFile(const std::string& name) {
  memfd_ = ::memfd_create("kvo-input", MFD_CLOEXEC);
  if (memfd_ < 0) throw InputError(name + ": " + std::strerror(errno));
  path_ = "/proc/self/fd/" + std::to_string(memfd_);
}

void FileByName::Append(const std::string& name, const char* p, size_t n) {
  if (const int err = WriteAll(memfd_, p, n)) throw InputError(name + ": " + std::strerror(err));
}

int32_t OstreamStream::Read(void*, int32_t) { throw EReadError(u"Stream read error"); }

int32_t OstreamStream::Write(const void* Buffer, int32_t Count) {
  if (Count <= 0) return 0;
  os_.write(static_cast<const char*>(Buffer), Count);
  pos_ += Count;
  return Count;
}

int64_t OstreamStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  const int64_t to = Origin == soBeginning ? Offset : pos_ + Offset;
  if (to != pos_) throw EStreamError(u"Stream cannot seek");
  return pos_;
}

bool InputStream::Fill() {
  if (idx_ < len_) return true;
  constexpr size_t kBlock = 64 * 1024;
  if (buf_.empty()) buf_.resize(kBlock);
  start_ += static_cast<int64_t>(len_);
  idx_ = len_ = 0;
  len_ = in_.Read(buf_.data(), kBlock);
  return len_ > 0;
}

bool InputStream::AtEnd() { return !Fill(); }

bool InputStream::ReadAhead(const uint8_t*& Data, int32_t& Count) {
  Fill();
  Data = buf_.data() + idx_;
  Count = static_cast<int32_t>(len_ - idx_);
  return true;
}

int32_t InputStream::Read(void* Buffer, int32_t Count) {
  auto* out = static_cast<uint8_t*>(Buffer);
  int32_t done = 0;
  while (done < Count && Fill()) {
    const size_t n = std::min(static_cast<size_t>(Count - done), len_ - idx_);
    std::memcpy(out + done, buf_.data() + idx_, n);
    idx_ += n;
    done += static_cast<int32_t>(n);
  }
  return done;
}

int32_t InputStream::Write(const void*, int32_t Count) {
  if (Count <= 0) return 0;
  throw EWriteError(u"Stream write error");
}

int64_t InputStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  const int64_t pos = start_ + static_cast<int64_t>(idx_);
  if (Origin != soEnd) {
    const int64_t to = Origin == soBeginning ? Offset : pos + Offset;
    if (to >= start_ && to <= start_ + static_cast<int64_t>(len_)) {
      idx_ = static_cast<size_t>(to - start_);
      return to;
    }
  }
  throw EStreamError(u"This input can only be read forward");
}

int64_t InputStream::Size() const { throw EStreamError(u"This input can only be read forward"); }

bool LineReader::Next(std::string_view& line) {
  constexpr size_t kChunk = 64 * 1024;
  size_t scanFrom = start_;
  for (;;) {
    const void* nl = std::memchr(buf_.data() + scanFrom, '\n', end_ - scanFrom);
    if (nl != nullptr) {
      const size_t pos = static_cast<size_t>(static_cast<const char*>(nl) - buf_.data());
      line = std::string_view(buf_.data() + start_, pos - start_);
      consumed_ += static_cast<int64_t>(pos + 1 - start_);
      start_ = pos + 1;
      hadNewline_ = true;
      return true;
    }
    if (eof_) {
      if (start_ == end_) return false;
      line = std::string_view(buf_.data() + start_, end_ - start_);
      consumed_ += static_cast<int64_t>(end_ - start_);
      start_ = end_;
      hadNewline_ = false;
      return true;
    }
    // Keep the unfinished line, then read more behind it.
    if (start_ > 0) {
      std::memmove(buf_.data(), buf_.data() + start_, end_ - start_);
      end_ -= start_;
      start_ = 0;
    }
    scanFrom = end_;
    if (buf_.size() - end_ < kChunk) buf_.resize(std::max(buf_.size() * 2, end_ + kChunk));
    const size_t n = in_.Read(buf_.data() + end_, buf_.size() - end_);
    if (n == 0) eof_ = true;
    end_ += n;
  }
}

Progress::Progress(std::string label, int64_t total)
    : label_(std::move(label)), total_(total), active_(::isatty(2) == 1 && total > 0) {}

Progress::~Progress() {
  if (lastPercent_ >= 0) {
    ClearProgressLine();
    gProgressShown = 0;
  }
}

void Progress::Update(int64_t done) {
  if (!active_) return;
  // A file that grows while it is read may pass its starting size.
  const int percent = done >= total_ ? 100 : static_cast<int>(done * 100 / total_);
  if (percent != lastPercent_) Draw(percent);
}

void Progress::Draw(int percent) {
  lastPercent_ = percent;
  const int columns = TerminalColumns();
  // "LABEL [bar] 100%": the label gets at most a third of the line, the
  // bar the rest; the last column stays free so that no terminal wraps.
  const int tail = 6;  // " 100%"
  int room = columns - 1 - tail - 3;
  std::string label = label_;
  const int maxLabel = std::max(0, room / 3);
  // A path too long for the line gives way to its last component.
  if (static_cast<int>(label.size()) > maxLabel && label.find('/') != std::string::npos)
    label = label.substr(label.rfind('/') + 1);
  if (static_cast<int>(label.size()) > maxLabel) {
    label = maxLabel > 3 ? "..." + label.substr(label.size() - static_cast<size_t>(maxLabel - 3))
                         : std::string();
  }
  room -= static_cast<int>(label.size()) + (label.empty() ? 0 : 1);
  const int width = std::max(room, 0);
  const int filled = width * percent / 100;
  std::string line = "\r";
  if (!label.empty()) line += label + " ";
  line += "[" + std::string(static_cast<size_t>(filled), '#') +
          std::string(static_cast<size_t>(width - filled), '.') + "] ";
  char pct[8];
  std::snprintf(pct, sizeof pct, "%3d%%", percent);
  line += pct;
  gProgressShown = 1;
  (void)!::write(2, line.data(), line.size());
}

bool StdoutHasTrueColor() {
  if (::isatty(1) != 1) return false;
  const char* ct = std::getenv("COLORTERM");
  return ct != nullptr && (std::strcmp(ct, "truecolor") == 0 || std::strcmp(ct, "24bit") == 0);
}

std::string Show(const kvo::String& s) {
  std::string out = "'";
  for (char16_t c : s) {
    if (c < 32 || c == 127) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(c));
      out += buf;
    } else {
      out += kvo::ToUtf8(kvo::String(1, c));
    }
  }
  return out + "'";
}

std::string NumberText(double v, int significant) {
  if (!std::isfinite(v)) return "null";
  if (v == 0) v = 0;  // no "-0"
  char buf[64];
  const auto r = significant > 0 ? std::to_chars(buf, buf + sizeof buf, v,
                                                 std::chars_format::general, significant)
                                 : std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04X", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

}  // namespace kvo::tool
