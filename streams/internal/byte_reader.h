// A buffered reader of a stream's bytes that leaves the stream's position
// exactly behind the last byte taken.
//
// The stream helpers and scanners consume bytes one at a time and must leave
// the position right behind the last byte they used. Asking the stream for
// each byte costs a virtual call (and, for a file, a system call) per byte.
// A stream that shows its buffered bytes in place (ReadAhead: file and
// memory streams) is read there without a copy, and the position moves
// over the bytes taken when the reader is finished (Finish or its
// destructor) or needs more. Any other stream is read in blocks, and the
// position moves back over the bytes read but not taken when the reader is
// finished. Only seekable streams can be handed back; every stream of the
// platform layer is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/streams.h"

namespace kvo::internal {

class StreamByteReader {
 public:
  // Reads from S's current position. First blocks are small, so that a
  // reader that takes a few bytes reads a few; they double up to kMaxBlock.
  // A caller that mostly takes only a handful of bytes (one number) passes
  // a smaller FirstBlock (at least 1, at most kInline). Blocks up to kInline
  // bytes live inside the reader, so a short read allocates nothing.
  explicit StreamByteReader(TStream* S, size_t FirstBlock = kInline)
      : FStream(S),
        FBlock(FirstBlock < 1         ? 1
               : FirstBlock > kInline ? kInline
                                      : FirstBlock) {}
  // Hands the unread bytes back (see Finish); errors of that seek are
  // swallowed here, so call Finish to see them.
  ~StreamByteReader();
  StreamByteReader(const StreamByteReader&) = delete;
  StreamByteReader& operator=(const StreamByteReader&) = delete;

  // Next: the next byte into b; false at the end of the stream.
  bool Next(uint8_t& b) {
    if (FPos == FLen && !Refill()) return false;
    b = FBuf[FPos++];
    return true;
  }

  // Peek: the next byte without taking it; false at the end of the stream.
  bool Peek(uint8_t& b) {
    if (FPos == FLen && !Refill()) return false;
    b = FBuf[FPos];
    return true;
  }

  // Back: un-takes the last byte taken (at most one byte, right after Next).
  void Back() {
    if (FPos > 0) --FPos;
  }

  // Available: the bytes buffered and not yet taken, for callers that scan
  // a run at once (memchr); Advance(n) takes n of them.
  const uint8_t* Data() const { return FBuf + FPos; }
  size_t Available() const { return FLen - FPos; }
  void Advance(size_t n) { FPos += n; }
  // Makes at least one byte available unless the stream is at its end.
  bool Fill() { return FPos < FLen || Refill(); }

  // Finish: moves the stream's position so that it stands right behind the
  // last byte taken. Idempotent.
  void Finish();

  static constexpr size_t kMaxBlock = 65536;
  static constexpr size_t kInline = 256;

 private:
  // Reads the next block; false (nothing buffered) at the end.
  bool Refill();

  TStream* FStream;
  // Reading the stream's own bytes in place (ReadAhead); decided at the
  // first refill.
  enum : uint8_t { kUnknown, kInPlace, kCopy } FMode = kUnknown;
  uint8_t FInline[kInline];
  std::vector<uint8_t> FStore;  // blocks above kInline bytes
  const uint8_t* FBuf = nullptr;
  size_t FBlock;
  size_t FPos = 0, FLen = 0;
};

}  // namespace kvo::internal
