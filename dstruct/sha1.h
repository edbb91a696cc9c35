// SHA-1 digests of byte buffers, strings, streams and files, with a
// hexadecimal rendering (see dstruct/checksum.h for the speed notes).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/export.h"
#include "platform/streams.h"
#include "platform/strings.h"

namespace kvo {

// TSHACode
//
// A SHA-1 digest: 20 bytes in the standard order (the first byte is the most
// significant byte of the first state word).
using TSHACode = std::array<uint8_t, 20>;

// ---------------------------------------------------------------- SHA-1

// TSHA1Context
//
// A running SHA-1 computation: Update feeds bytes (any number of calls, any
// sizes), Final pads, returns the digest and wipes the state; the context
// then starts again as new. Reset starts over without a result.
class KVO_API TSHA1Context {
 public:
  TSHA1Context() { Reset(); }
  ~TSHA1Context();
  void Reset();
  void Update(const void* data, size_t size);
  TSHACode Final();

 private:
  uint32_t FState[5];
  uint64_t FCount;  // bytes fed so far
  uint8_t FBuffer[64];
  size_t FBufLen;
};

// SHA1FromString
//
// The digest of the text's UTF-16 form, little-endian, two bytes per
// character (all of them, no terminating zero): a text of n characters is
// hashed as 2n bytes.
KVO_API TSHACode SHA1FromString(const String& text);

// SHA1FromStream
//
// The digest of the bytes of `stream` from its current position to its end
// (read until a read returns 0); the position ends at the end. Errors of the
// stream pass through. A null stream raises EKVODStructError
// "SHA1FromStream: no stream".
// Decision: the stream is read in blocks of 64 KiB, so that few read calls
// are made per megabyte; memory use is fixed.
KVO_API TSHACode SHA1FromStream(TStream* stream);

// SHA1FromFile
//
// The digest of the whole file `fileName`, opened read-only as a stream and
// closed again. A file that cannot be opened raises EFOpenError; read
// errors raise EReadError.
KVO_API TSHACode SHA1FromFile(const String& fileName);

// SHA1DigestToHex
//
// The 20 bytes of the digest in order, each as two upper-case hexadecimal
// digits: 40 characters, e.g. "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"
// for the empty input.
KVO_API String SHA1DigestToHex(const TSHACode& digest);

}  // namespace kvo
