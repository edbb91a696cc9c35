// Buffer helpers shared by the stream codecs (internal; not part of the
// public API).
#pragma once

#include <cstddef>
#include <cstdint>

#include "kvobase/errors.h"
#include "platform/streams.h"

namespace kvo::internal {

// Size of the codecs' input and output buffers.
inline constexpr int32_t kChunk = 64 * 1024;

// ReadFull
//
// Reads into buf until `size` bytes are there or a read returns 0 (the end
// of the stream); returns the count read. Streams that deliver less than
// asked before their end (pipes) are therefore read completely.
inline int32_t ReadFull(TStream* s, uint8_t* buf, int32_t size) {
  int32_t done = 0;
  while (done < size) {
    const int32_t n = s->Read(buf + done, size - done);
    if (n <= 0) break;
    done += n;
  }
  return done;
}

// LeaveAfterCharacters
//
// Ends a decoder's reading early at the position where reads in the
// decoder's own unit (a block or group of characters, CR and LF not
// counted) would have left the source: consumes `owed` more characters
// other than CR and LF, from buf[at .. n) first and then from further reads
// into buf (`size` bytes each) while the source has more, and moves the
// source back over the bytes read but not consumed. `n` is the count of the
// last read, which reached the end of the source when it is below `size`.
// A source whose Seek fails (EStreamError, such as a pipe) stays where the
// reading got to, at most one buffer beyond that position.
inline void LeaveAfterCharacters(TStream* s, uint8_t* buf, int32_t size, int32_t at, int32_t n,
                                 int32_t owed) {
  for (;;) {
    while (owed > 0 && at < n) {
      const uint8_t c = buf[at++];
      if (c != '\r' && c != '\n') --owed;
    }
    if (owed == 0 || n < size) break;
    n = ReadFull(s, buf, size);
    at = 0;
  }
  if (at < n) {
    try {
      s->Seek(static_cast<int64_t>(at) - n, soCurrent);
    } catch (const EStreamError&) {
      // Not seekable: the bytes already read cannot be given back.
    }
  }
}

// Raises EKVODStructError "<fn>: no stream" when a stream is missing.
inline void RequireStreams(const char16_t* fn, const TStream* a, const TStream* b) {
  if (!a || !b) throw EKVODStructError(String(fn) + u": no stream");
}

}  // namespace kvo::internal
