/*
 * Encoding passes each input byte to EncodeByte, which keeps the current run in FLastB and FCount
 * and hands a finished run to FlushRun; decoding is a three-state machine driven by FDecodeSt.
 * Both directions write through AppendRepeated into the one growable FBuffer, whose first FBufPoi
 * bytes are the output still waiting. GetResult, Finish and FinishDecode take output off the front
 * through Deliver, which shifts the rest down. FCount holds the encoder's run length and also the
 * decoder's pending count, so switching direction needs Reset in between.
 */
#include "dstruct/rle.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "kvobase/errors.h"

namespace kvo {

TRLEncoder::TRLEncoder(TComponent* AOwner) : TComponent(AOwner) {
  try {
    FBuffer.assign(4 * static_cast<size_t>(FBufLeng), 0);
  } catch (const std::bad_alloc&) {
    throw EKVODStructError(this, u"not enough memory on heap");
  }
}

TRLEncoder::~TRLEncoder() = default;

void TRLEncoder::AppendRepeated(uint8_t b, int32_t count) {
  const size_t need = FBufPoi + static_cast<size_t>(count);
  if (need > FBuffer.size()) {
    try {
      // Growth at least doubles the room, so many one-byte appends stay cheap on average; e.g.
      // room 1024 with need 1025 becomes 2048.
      FBuffer.resize(std::max(need, 2 * FBuffer.size()));
    } catch (const std::bad_alloc&) {
      throw EKVODStructError(this, u"not enough memory on heap");
    }
  }
  std::memset(FBuffer.data() + FBufPoi, b, static_cast<size_t>(count));
  FBufPoi = need;
}

void TRLEncoder::Append(uint8_t b) { AppendRepeated(b, 1); }

void TRLEncoder::AppendTriple(uint8_t count, uint8_t b) {
  Append(FLeadInByte);
  Append(count);
  Append(b);
}

void TRLEncoder::FlushRun() {
  // A bare lead-in byte would make the decoder start a triple, so a run of 0xA5 is always written
  // as a triple; a run of 1 or 2 other bytes is shorter written plainly than as a 3-byte triple.
  if (FLastB != FLeadInByte && (FCount == 1 || FCount == 2)) AppendRepeated(FLastB, FCount);
  else AppendTriple(FCount, FLastB);
}

void TRLEncoder::EncodeByte(uint8_t b) {
  if (FCount == 0) {
    FLastB = b;
    FCount = 1;
  } else if (b == FLastB) {
    ++FCount;
    // FCount is a uint8_t, so the run is written out at 255 before it can wrap; the next equal
    // byte then starts a fresh run through the FCount == 0 branch.
    if (FCount == 255) {
      AppendTriple(255, b);
      FCount = 0;
    }
  } else {
    FlushRun();
    FLastB = b;
    FCount = 1;
  }
}

bool TRLEncoder::Encode(std::span<const uint8_t> InBuf, int32_t NumBytes) {
  FFinishing = false;
  const size_t n = NumBytes <= 0 ? 0 : std::min(InBuf.size(), static_cast<size_t>(NumBytes));
  for (size_t i = 0; i < n; ++i) EncodeByte(InBuf[i]);
  return FBufPoi >= static_cast<size_t>(FBufLeng);
}

bool TRLEncoder::Decode(uint8_t InByte) {
  switch (FDecodeSt) {
    case rlData:
      if (InByte == FLeadInByte) FDecodeSt = rlLeadin;
      else Append(InByte);
      break;
    case rlLeadin:
      FCount = InByte;
      FDecodeSt = rlCnt;
      break;
    case rlCnt:
      // A count of 0 appends nothing, since memset is then given a size of 0.
      AppendRepeated(InByte, FCount);
      FCount = 0;
      FDecodeSt = rlData;
      break;
  }
  return FBufPoi >= static_cast<size_t>(FBufLeng);
}

void TRLEncoder::Deliver(TBytes& OutBuf, int32_t n) {
  const size_t k = static_cast<size_t>(n);
  OutBuf.assign(FBuffer.begin(), FBuffer.begin() + static_cast<ptrdiff_t>(k));
  // The source and destination overlap when more than n bytes remain after the block, hence
  // memmove and not memcpy.
  std::memmove(FBuffer.data(), FBuffer.data() + k, FBufPoi - k);
  FBufPoi -= k;
}

void TRLEncoder::GetResult(TBytes& OutBuf) {
  if (FBufPoi >= static_cast<size_t>(FBufLeng)) Deliver(OutBuf, FBufLeng);
}

int32_t TRLEncoder::Finish(TBytes& OutBuf) {
  // Every call adds the pending run as a triple (empty after the first).
  // A block of 4 or more bytes takes more than the 3 added, so the output
  // runs dry; with a block of 3 or less it never would, so there only the
  // first call of an ending adds its triple.
  if (FBufLeng >= 4 || !FFinishing) {
    AppendTriple(FCount, FLastB);
    FCount = 0;
  }
  const int32_t n = FinishDecode(OutBuf);
  // FFinishing stays true only while a full block came out, which is what the test above uses to
  // skip the triple on later calls.
  FFinishing = n == FBufLeng;
  return n;
}

int32_t TRLEncoder::FinishDecode(TBytes& OutBuf) {
  if (FDecodeSt != rlData) {
    FDecodeSt = rlData;
    FCount = 0;
  }
  const int32_t n =
      FBufPoi < static_cast<size_t>(FBufLeng) ? static_cast<int32_t>(FBufPoi) : FBufLeng;
  Deliver(OutBuf, n);
  return n;
}

void TRLEncoder::Reset() {
  FBufPoi = 0;
  FCount = 0;
  FLastB = 0;
  FDecodeSt = rlData;
  FFinishing = false;
}

void TRLEncoder::SetBufLeng(int32_t n) {
  if (n < 1 || n == FBufLeng) return;
  std::vector<uint8_t> buffer;
  try {
    buffer.assign(4 * static_cast<size_t>(n), 0);
  } catch (const std::bad_alloc&) {
    throw EKVODStructError(this, u"not enough memory on heap");
  }
  // The swap runs only after the allocation has succeeded, so when assign throws the old buffer
  // and settings are kept.
  FBuffer.swap(buffer);
  FBufLeng = n;
  FBufPoi = 0;
  FFinishing = false;
}

}  // namespace kvo
