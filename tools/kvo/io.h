// Input, output and terminal services of the `kvo` tool.
//
// - Standard output goes through one buffer over descriptor 1 that
//   std::cout uses; a failed write raises WriteError, which the frame turns
//   into "kvo: write error: <reason>" and exit status 1.
// - Files named on the command line are opened by OpenInput: "-" is
//   standard input, a folder or a missing file is an InputError naming the
//   file and the reason.
// - An output file (-o FILE) is written through WithOutput, which saves it
//   without loss: a failed or interrupted run leaves the old file.
// - The progress bar draws on standard error when it is a terminal, fits
//   its width and is cleared when the program is interrupted.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/streams.h"
#include "platform/strings.h"

namespace kvo::tool {

// A write to standard output failed; `err` is the errno value.
struct WriteError {
  int err;
};

// A file named on the command line could not be opened or read; what() is
// "NAME: reason".
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Connects std::cout to the checked buffer over descriptor 1, installs the
// signal handlers (SIGINT, SIGTERM, SIGHUP clear the progress bar and
// remove unfinished output files before the program ends by the signal)
// and ignores SIGXFSZ, so that a file-size limit is a write error
// (EFBIG) rather than the end of the program.
void InitProcess();

// Flushes standard output; raises WriteError when that fails.
void FlushStdout();

// Calls `write` with std::cout when `name` is empty or "-", otherwise with
// a stream into FILE that replaces the file only when `write` returns;
// any exception (a write error, an interruption) leaves the old file as it
// was and no temporary file. Write errors into FILE raise the library's
// EWriteError naming the file.
void WithOutput(const std::string& name, const std::function<void(std::ostream&)>& write);

// An input named on the command line: "-" is standard input.
class Input {
 public:
  // Opens NAME for reading; raises InputError ("NAME: No such file or
  // directory", "NAME: Is a directory", ...).
  explicit Input(const std::string& name);
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  const std::string& name() const { return name_; }
  int fd() const { return fd_; }
  // The size of a regular file, otherwise -1.
  int64_t size() const { return size_; }

  // Reads up to `n` bytes; returns 0 at the end. Raises InputError on a
  // read error.
  size_t Read(void* buffer, size_t n);
  // Reads everything that is left.
  std::string ReadAll();

 private:
  std::string name_;
  int fd_ = -1;
  int64_t size_ = -1;
};

// A name under which the library's readers, which open files by name, read
// an input: a regular file is opened again through its descriptor
// (/proc/self/fd/N), so it is read where it lies; anything else (a pipe, a
// terminal) is first copied, as it arrives, into an anonymous file in
// memory. Bytes already held in memory go into such a file too, so standard
// input never needs a temporary file on the disk. Raises InputError
// "NAME: reason". The name is valid while the object lives.
class FileByName {
 public:
  explicit FileByName(Input& in);
  FileByName(const std::string& name, std::string_view bytes);
  ~FileByName();
  FileByName(const FileByName&) = delete;
  FileByName& operator=(const FileByName&) = delete;

  const std::string& path() const { return path_; }

 private:
  void MakeMemoryFile(const std::string& name);
  void Append(const std::string& name, const char* p, size_t n);
  int memfd_ = -1;
  std::string path_;
};

// A write-only library stream over a std::ostream, for the library's
// writers that want a TStream (TTextFile::RewriteStream). Errors of the
// ostream (a write error on standard output, a failed save) pass through as
// they are; a seek that would move the position raises EStreamError.
class OstreamStream : public TStream {
 public:
  explicit OstreamStream(std::ostream& os) : os_(os) {}
  int32_t Read(void*, int32_t) override;
  int32_t Write(const void* Buffer, int32_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() const override { return pos_; }

 private:
  std::ostream& os_;
  int64_t pos_ = 0;
};

// A read-only library stream over an input as it arrives (standard input,
// a pipe, a file), for the library's stream readers, in memory bounded by
// one 64 KiB block. It shows its block in place (ReadAhead), so those
// readers only move forward or within the block held; a seek anywhere else,
// from the end, and Size raise EStreamError "This input can only be read
// forward"; writing raises EWriteError. Read errors are the input's
// InputError.
class InputStream : public TStream {
 public:
  explicit InputStream(Input& in) : in_(in) {}
  int32_t Read(void* Buffer, int32_t Count) override;
  int32_t Write(const void* Buffer, int32_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() const override;
  bool ReadAhead(const uint8_t*& Data, int32_t& Count) override;
  // True when every byte has been read.
  bool AtEnd();

 private:
  // When the block is used up, reads the next one; false at the end.
  bool Fill();
  Input& in_;
  std::vector<uint8_t> buf_;
  size_t len_ = 0, idx_ = 0;
  int64_t start_ = 0;  // the input offset of buf_[0]
};

// Reads an input line by line as it arrives, in memory bounded by the
// longest line.
class LineReader {
 public:
  explicit LineReader(Input& in) : in_(in) {}
  // The next line without its LF (a CR before it is kept); false at the
  // end. A last line without LF is still a line.
  bool Next(std::string_view& line);
  // Whether the line last returned ended with LF.
  bool HadNewline() const { return hadNewline_; }
  // Bytes consumed so far.
  int64_t Consumed() const { return consumed_; }

 private:
  Input& in_;
  std::string buf_;
  size_t start_ = 0, end_ = 0;
  bool eof_ = false, hadNewline_ = false;
  int64_t consumed_ = 0;
};

// A progress bar on standard error for work over a file: "NAME [####....]
// 42%", as wide as the terminal. It draws only when standard error is a
// terminal and is cleared when it goes out of scope or the program is
// interrupted.
class Progress {
 public:
  Progress(std::string label, int64_t total);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  void Update(int64_t done);

 private:
  void Draw(int percent);
  std::string label_;
  int64_t total_;
  int lastPercent_ = -1;
  bool active_ = false;
};

// Whether standard output is a terminal that shows 24-bit colour
// ($COLORTERM is "truecolor" or "24bit").
bool StdoutHasTrueColor();

// Quotes a string for display: 'text', with control characters as \xNN.
std::string Show(const String& s);

// A number as text without locale: the shortest form that reads back as
// the same double ("0.5", "180", "0.3333333333333333"), or with
// `significant` > 0 rounded to that many significant digits ("0.333333").
// NaN and infinities are written as "null" (there is no JSON for them).
std::string NumberText(double v, int significant = 0);

// JSON text of a UTF-8 string, quoted and escaped.
std::string JsonString(std::string_view utf8);

}  // namespace kvo::tool
