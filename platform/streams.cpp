/*
 * Implements the stream hierarchy: TStream builds exact-count reads and writes, position, size and
 * copying on the virtual Read, Write and Seek; THandleStream runs them on a file descriptor;
 * TFileStream opens a file by name under a flock sharing lock and keeps a read-ahead block;
 * TMemoryStream and TStringStream work over an in-memory byte vector. In TFileStream the stream's
 * position is FAheadStart + FAheadIdx, while the descriptor stands at the block's end. Write, Seek
 * and SetSize therefore drop or move within the block first, so the descriptor is at the stream's
 * position before the system acts. FAheadStart is -1 while that offset is unknown.
 */
#include "platform/streams.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/exceptions.h"
#include "platform/fileio.h"
#include "platform/os.h"
#include "platform/savefile.h"

namespace kvo {

namespace {

// Used by THandleStream::Read when the system read fails, so the message keeps the errno reason.
[[noreturn]] void RaiseReadOS(int err) {
  throw EReadError(u"Stream read error. " + SysErrorMessage(err));
}
// Raised when a seek would land before byte 0, or when lseek reports EINVAL.
[[noreturn]] void RaiseBadPosition() { throw EStreamError(u"Invalid stream position"); }

// Block size of CopyFrom: large enough to keep system calls rare.
constexpr int32_t kCopyBlock = 65536;

}  // namespace

// ---------------------------------------------------------------- TStream

bool TStream::ReadAhead(const uint8_t*& Data, int32_t& Count) {
  // The base stream has no buffer to expose, so it returns an empty view and false; TFileStream
  // and TMemoryStream override this to show their buffered bytes and return true.
  Data = nullptr;
  Count = 0;
  return false;
}

// Loops because Read may return fewer bytes than asked. A return of 0 or less before Count bytes
// arrive raises EReadError, and the bytes already read stay in Buffer. A Count of 0 or less does
// nothing.
void TStream::ReadBuffer(void* Buffer, int32_t Count) {
  if (Count <= 0) return;
  auto* p = static_cast<uint8_t*>(Buffer);
  int32_t done = 0;
  while (done < Count) {
    int32_t n = Read(p + done, Count - done);
    if (n <= 0) throw EReadError(u"Stream read error");
    done += n;
  }
}

// The mirror of ReadBuffer: a Write that accepts 0 bytes before Count is reached raises
// EWriteError.
void TStream::WriteBuffer(const void* Buffer, int32_t Count) {
  if (Count <= 0) return;
  const auto* p = static_cast<const uint8_t*>(Buffer);
  int32_t done = 0;
  while (done < Count) {
    int32_t n = Write(p + done, Count - done);
    if (n <= 0) throw EWriteError(u"Stream write error");
    done += n;
  }
}

// Asking for the position or size moves nothing observable, so the const
// readers may use the (non-const) Seek.
int64_t TStream::Position() const { return const_cast<TStream*>(this)->Seek(0, soCurrent); }

void TStream::SetPosition(int64_t Pos) { Seek(Pos, soBeginning); }

// Finds the size by seeking to the end and back to the saved position, so a stream that cannot
// seek raises from Seek here.
int64_t TStream::Size() const {
  auto* self = const_cast<TStream*>(this);
  const int64_t pos = self->Seek(0, soCurrent);
  const int64_t size = self->Seek(0, soEnd);
  self->Seek(pos, soBeginning);
  return size;
}

// The base stream cannot be resized; THandleStream and TMemoryStream override this.
void TStream::SetSize(int64_t) { throw EStreamError(u"Stream size cannot be changed"); }

// A null Source copies nothing. A Count of 0 or less copies all of Source from byte 0. For Count
// 150000 the chunks are 65536, 65536 and 18928, through one buffer of min(Count, 65536) bytes.
int64_t TStream::CopyFrom(TStream* Source, int64_t Count) {
  if (Source == nullptr) return 0;
  if (Count <= 0) {
    Source->SetPosition(0);
    Count = Source->Size();
  }
  std::vector<uint8_t> buf(static_cast<size_t>(std::min<int64_t>(Count, kCopyBlock)));
  int64_t copied = 0;
  while (copied < Count) {
    const auto chunk = static_cast<int32_t>(std::min<int64_t>(Count - copied, kCopyBlock));
    const int32_t n = Source->Read(buf.data(), chunk);
    if (n > 0) WriteBuffer(buf.data(), n);
    copied += std::max(n, 0);
    // A short chunk means Source ended before Count bytes; the part read is already written when
    // EReadError is raised.
    if (n < chunk) throw EReadError(u"Stream read error");
  }
  return copied;
}

// ---------------------------------------------------------- THandleStream

int32_t THandleStream::Read(void* Buffer, int32_t Count) {
  if (Count <= 0) return 0;
  auto* p = static_cast<uint8_t*>(Buffer);
  int32_t done = 0;
  // A regular file may deliver less than asked only at its end; pipes and
  // terminals deliver what they have, so keep reading until 0 (the end).
  while (done < Count) {
    ssize_t n = ::read(FHandle, p + done, static_cast<size_t>(Count - done));
    if (n < 0) {
      // A read interrupted by a signal is retried rather than reported.
      if (errno == EINTR) continue;
      RaiseReadOS(errno);
    }
    // The end of the data stops the loop, so the result may be less than Count.
    if (n == 0) break;
    done += static_cast<int32_t>(n);
  }
  return done;
}

int32_t THandleStream::Write(const void* Buffer, int32_t Count) {
  if (Count <= 0) return 0;
  const auto* p = static_cast<const uint8_t*>(Buffer);
  int32_t done = 0;
  while (done < Count) {
    ssize_t n = ::write(FHandle, p + done, static_cast<size_t>(Count - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      // WriteFailed is virtual and throws; a stream that overrides it can name its own file in the
      // message.
      WriteFailed(errno);
    }
    // A write of 0 bytes ends the loop and returns short; WriteBuffer turns that into EWriteError.
    if (n == 0) break;
    done += static_cast<int32_t>(n);
  }
  return done;
}

void THandleStream::WriteFailed(int Err) const {
  throw EWriteError(u"Stream write error. " + SysErrorMessage(Err));
}

int64_t THandleStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  off_t r = ::lseek(FHandle, static_cast<off_t>(Offset), whence);
  if (r < 0) {
    // lseek gives EINVAL for a resulting offset below 0, which is reported as an invalid position.
    if (errno == EINVAL) RaiseBadPosition();
    throw EStreamError(u"Stream seek error. " + SysErrorMessage(errno));
  }
  return static_cast<int64_t>(r);
}

int64_t THandleStream::Size() const {
  struct stat st {};
  // A regular file's size comes from fstat without moving the offset; pipes and devices fall back
  // to the seek round trip.
  if (::fstat(FHandle, &st) == 0 && S_ISREG(st.st_mode)) return static_cast<int64_t>(st.st_size);
  return TStream::Size();
}

// ftruncate does not move the offset, so a position past the new end is pulled back: at 100,
// SetSize(40) leaves the position at 40.
void THandleStream::SetSize(int64_t NewSize) {
  if (NewSize < 0) throw EStreamError(u"Cannot set stream size. " + SysErrorMessage(EINVAL));
  const int64_t pos = Position();
  if (::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
    throw EStreamError(u"Cannot set stream size. " + SysErrorMessage(errno));
  if (pos > NewSize) Seek(NewSize, soBeginning);
}

// ------------------------------------------------------------ TFileStream

namespace {

// The low two bits of mode choose the access and bits 0x00F0 the sharing; fmCreate is tested as a
// full mask. Each failure throws, so the lambda's int return is never produced.
int OpenForStream(const String& name, uint16_t mode) {
  const bool create = (mode & fmCreate) == fmCreate;
  const String what = create ? u"Cannot create file \"" : u"Cannot open file \"";
  auto fail = [&](int err) -> int {
    String msg = what + name + u"\". " + SysErrorMessage(err);
    if (create) throw EFCreateError(msg);
    throw EFOpenError(msg);
  };
  int flags = 0;
  if (create) {
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  } else {
    switch (mode & 3) {
      case fmOpenRead: flags |= O_RDONLY; break;
      case fmOpenWrite: flags |= O_WRONLY; break;
      case fmOpenReadWrite: flags |= O_RDWR; break;
      default: return fail(EINVAL);
    }
  }
  // Truncation is deferred until the lock is ours, so that a create refused
  // by a lock does not destroy the holder's data.
  struct stat st {};
  // st is fetched so that the truncation below can check the file's type.
  const int fd = OpenFileByName(name, flags & ~O_TRUNC, &st);
  if (fd < 0) return fail(errno);

  // Exclusive and deny-read sharing take an exclusive lock and deny-write a shared one; any other
  // value locks nothing. LOCK_NB makes a held lock fail at once instead of waiting.
  int lock = 0;
  switch (mode & 0x00F0) {
    case fmShareExclusive:
    case fmShareDenyRead: lock = LOCK_EX; break;
    case fmShareDenyWrite: lock = LOCK_SH; break;
    default: break;
  }
  if (lock != 0 && ::flock(fd, lock | LOCK_NB) != 0) {
    int err = errno;
    if (err == EWOULDBLOCK || err == EINTR) {
      ::close(fd);
      return fail(EWOULDBLOCK);
    }
    // ENOLCK, EINVAL: no locking on this file system; go on without.
  }
  // Only a regular file is truncated; a device or FIFO opened with fmCreate keeps whatever it is.
  if ((flags & O_TRUNC) && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
    int err = errno;
    ::close(fd);
    return fail(err);
  }
  return fd;
}

}  // namespace

// OpenForStream throws on failure, so no stream exists without an open descriptor.
TFileStream::TFileStream(const String& AFileName, uint16_t Mode)
    : THandleStream(OpenForStream(AFileName, Mode)), FFileName(AFileName) {}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);  // also releases the lock
}

// The file offset just past the block. When it is unknown, lseek is asked once; with an empty
// block this is the current offset.
int64_t TFileStream::FilePosition() {
  if (FAheadStart < 0) FAheadStart = THandleStream::Seek(0, soCurrent);
  return FAheadStart + FAheadLen;
}

// Puts the descriptor back at the stream's position. For a 4096-byte block read from 8192 with
// index 100, the descriptor stands at 12288 and moves to 8292. FAheadStart is -1 during the seek,
// so a failing seek leaves it unknown rather than stale.
void TFileStream::DropReadAhead() {
  if (FAheadLen == 0) return;
  const int64_t pos = FAheadStart + FAheadIdx;
  FAheadLen = FAheadIdx = 0;
  FAheadStart = -1;
  FAheadStart = THandleStream::Seek(pos, soBeginning);
}

int32_t TFileStream::Read(void* Buffer, int32_t Count) {
  if (Count <= 0) return 0;
  auto* p = static_cast<uint8_t*>(Buffer);
  int32_t done = 0;
  while (done < Count) {
    if (FAheadIdx < FAheadLen) {
      const int32_t n = std::min(Count - done, FAheadLen - FAheadIdx);
      std::memcpy(p + done, FAhead.data() + FAheadIdx, static_cast<size_t>(n));
      FAheadIdx += n;
      done += n;
      continue;
    }
    // The block is used up: the file stands at its end, which is the
    // stream's position. A large rest goes straight to the caller.
    FAheadStart = FilePosition();
    FAheadLen = FAheadIdx = 0;
    // A request at least one block long bypasses the block and reads straight into the caller's
    // buffer, which avoids a second copy.
    if (Count - done >= ReadAheadSize) {
      FAheadStart = -1;  // known again after the read
      const int32_t n = THandleStream::Read(p + done, Count - done);
      return done + n;
    }
    if (FAhead.empty()) FAhead.resize(ReadAheadSize);
    const int32_t n = THandleStream::Read(FAhead.data(), ReadAheadSize);
    // At the end of the file it returns the bytes copied so far, possibly fewer than Count.
    if (n <= 0) break;
    FAheadLen = n;
  }
  return done;
}

// Shows the rest of the block without copying and refills it when it is used up; at the end of the
// file Count is 0. It always returns true.
bool TFileStream::ReadAhead(const uint8_t*& Data, int32_t& Count) {
  if (FAheadIdx == FAheadLen) {
    // As Read does with an empty block: the file stands at the position.
    FAheadStart = FilePosition();
    FAheadLen = FAheadIdx = 0;
    if (FAhead.empty()) FAhead.resize(ReadAheadSize);
    const int32_t n = THandleStream::Read(FAhead.data(), ReadAheadSize);
    if (n > 0) FAheadLen = n;
  }
  Data = FAhead.data() + FAheadIdx;
  Count = FAheadLen - FAheadIdx;
  return true;
}

int32_t TFileStream::Write(const void* Buffer, int32_t Count) {
  // Without this, the bytes would land at the block's end rather than at the stream's position.
  DropReadAhead();
  FAheadStart = -1;  // wherever the write leaves the file, asked when needed
  return THandleStream::Write(Buffer, Count);
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  if (FAheadLen > 0) {
    const int64_t pos = FAheadStart + FAheadIdx;
    if (Origin != soEnd) {
      const int64_t target = Origin == soBeginning ? Offset : pos + Offset;
      // A target inside the block, its end included, only moves the index: block 8192 to 12288
      // with index 10, Seek(-5, soCurrent) gives target 8197 and index 5. A seek from soEnd always
      // leaves the block.
      if (target >= FAheadStart && target <= FAheadStart + FAheadLen) {
        FAheadIdx = static_cast<int32_t>(target - FAheadStart);
        return target;
      }
    }
    // Leaving the block: the file first goes to the stream's position, so
    // that a refused seek leaves the stream where it stood.
    if (Origin == soCurrent) {
      // Relative to the descriptor, soCurrent would count from the block's end, so the offset is
      // made absolute first.
      Offset += pos;
      Origin = soBeginning;
    }
    DropReadAhead();
  }
  FAheadStart = -1;
  // FAheadStart is -1 while the seek runs, so a failed seek leaves the offset unknown.
  FAheadStart = THandleStream::Seek(Offset, Origin);
  return FAheadStart;
}

void TFileStream::SetSize(int64_t NewSize) {
  DropReadAhead();
  FAheadStart = -1;
  THandleStream::SetSize(NewSize);
}

// ----------------------------------------------------------- TMemoryStream

int32_t TMemoryStream::Read(void* Buffer, int32_t Count) {
  const int64_t size = Size();
  // Seek may leave the position past the end; a read there returns 0.
  if (Count <= 0 || FPosition >= size) return 0;
  const auto n = static_cast<int32_t>(std::min<int64_t>(Count, size - FPosition));
  std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int32_t TMemoryStream::Write(const void* Buffer, int32_t Count) {
  if (Count <= 0) return 0;
  // Guards FPosition + Count against overflow.
  if (FPosition > INT64_MAX - Count) throw EOutOfMemory(u"Out of memory");
  const int64_t end = FPosition + Count;
  // Writing past the end grows the vector, and resize fills the gap with zeros: size 10, position
  // 20, write 5 gives size 25 with bytes 10 to 19 zero.
  if (end > Size()) SetSize(end);
  std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition = end;
  return Count;
}

bool TMemoryStream::ReadAhead(const uint8_t*& Data, int32_t& Count) {
  const int64_t rest = Size() - FPosition;
  Data = FData.data() + (rest > 0 ? FPosition : 0);
  // Count is capped at INT32_MAX; at or past the end it is 0.
  Count = rest > 0 ? static_cast<int32_t>(std::min<int64_t>(rest, INT32_MAX)) : 0;
  return true;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  const int64_t base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : Size();
  // Overflow of base + Offset counts as an invalid position too.
  if ((Offset < 0 && base + Offset < 0) || (Offset > 0 && base > INT64_MAX - Offset))
    RaiseBadPosition();
  FPosition = base + Offset;
  return FPosition;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  if (NewSize < 0) throw EStreamError(u"Cannot set stream size. " + SysErrorMessage(EINVAL));
  // Both allocation failures (too large for the vector, or no memory) become EOutOfMemory, and the
  // position is then clamped to the new size.
  try {
    if (static_cast<uint64_t>(NewSize) > FData.max_size()) throw std::length_error("size");
    FData.resize(static_cast<size_t>(NewSize));
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory(u"Out of memory");
  } catch (const std::length_error&) {
    throw EOutOfMemory(u"Out of memory");
  }
  if (FPosition > NewSize) FPosition = NewSize;
}

void TMemoryStream::Clear() {
  FData.clear();
  // Releases the capacity as well, not just the content.
  FData.shrink_to_fit();
  FPosition = 0;
}

// Reads the whole source from byte 0 in chunks of at most 2^30 so each fits ReadBuffer's int32
// Count; afterwards the position is 0. A short source raises after FData has already been resized.
void TMemoryStream::LoadFromStream(TStream* Stream) {
  if (Stream == nullptr) return;
  Stream->SetPosition(0);
  const int64_t count = Stream->Size();
  SetSize(count);
  FPosition = 0;
  int64_t done = 0;
  while (done < count) {
    const auto chunk = static_cast<int32_t>(std::min<int64_t>(count - done, 1 << 30));
    Stream->ReadBuffer(FData.data() + done, chunk);
    done += chunk;
  }
}

void TMemoryStream::LoadFromFile(const String& FileName) {
  // fmShareDenyWrite takes a shared flock, so a writer holding an exclusive lock makes the load
  // fail.
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&f);
}

// Writes every byte regardless of FPosition and leaves the position unchanged.
void TMemoryStream::SaveToStream(TStream* Stream) const {
  if (Stream == nullptr) return;
  const int64_t count = Size();
  int64_t done = 0;
  while (done < count) {
    const auto chunk = static_cast<int32_t>(std::min<int64_t>(count - done, 1 << 30));
    Stream->WriteBuffer(FData.data() + done, chunk);
    done += chunk;
  }
}

void TMemoryStream::SaveToFile(const String& FileName) const {
  // Goes through the temporary-file-and-rename save, so a failed write leaves the old file intact.
  SaveFileWithoutLoss(FileName, [this](TStream* Dest) { SaveToStream(Dest); });
}

// ----------------------------------------------------------- TStringStream

namespace {

std::string Encode(StringView text, TTextEncoding enc) {
  switch (enc) {
    case teLatin1: return ToLatin1(text);
    // Low byte first: U+00E9 becomes E9 00. A Char is written as it is, surrogates included.
    case teUtf16LE: {
      std::string out(text.size() * 2, '\0');
      for (size_t i = 0; i < text.size(); ++i) {
        out[2 * i] = static_cast<char>(text[i] & 0xFF);
        out[2 * i + 1] = static_cast<char>(text[i] >> 8);
      }
      return out;
    }
    case teUtf8:
    // Any value other than Latin-1 or UTF-16LE is treated as UTF-8.
    default: return ToUtf8(text);
  }
}

}  // namespace

TStringStream::TStringStream(std::string_view Bytes, TTextEncoding AEncoding)
    : FEncoding(AEncoding) {
  // Raw bytes are kept as they are; FEncoding matters only for DataText and WriteString.
  FData.assign(Bytes.begin(), Bytes.end());
}

TStringStream::TStringStream(const String& Text, TTextEncoding AEncoding) : FEncoding(AEncoding) {
  const std::string bytes = Encode(Text, AEncoding);
  FData.assign(bytes.begin(), bytes.end());
}

std::string TStringStream::DataString() const {
  return std::string(reinterpret_cast<const char*>(FData.data()), FData.size());
}

String TStringStream::DataText() const {
  const std::string_view bytes(reinterpret_cast<const char*>(FData.data()), FData.size());
  switch (FEncoding) {
    case teLatin1: return FromLatin1(bytes);
    case teUtf16LE: {
      // An odd final byte is dropped: 5 bytes give 2 characters.
      String out(bytes.size() / 2, u'\0');
      for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<Char>(static_cast<uint8_t>(bytes[2 * i]) |
                                   (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
      return out;
    }
    case teUtf8:
    default: return FromUtf8(bytes);
  }
}

// Encodes with the stream's encoding and writes at the current position, in chunks of at most 2^30
// bytes.
void TStringStream::WriteString(const String& Text) {
  const std::string bytes = Encode(Text, FEncoding);
  size_t done = 0;
  while (done < bytes.size()) {
    const auto chunk = static_cast<int32_t>(std::min<size_t>(bytes.size() - done, 1 << 30));
    WriteBuffer(bytes.data() + done, chunk);
    done += static_cast<size_t>(chunk);
  }
}

}  // namespace kvo
