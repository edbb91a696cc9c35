// The buffered byte reader of the stream helpers.
#include "streams/internal/byte_reader.h"

#include <algorithm>

namespace kvo::internal {

StreamByteReader::~StreamByteReader() {
  try {
    Finish();
  } catch (...) {
  }
}

void StreamByteReader::Finish() {
  if (FMode == kInPlace) {
    // The stream still stands at the view's start: move over what was taken.
    if (FPos > 0) {
      const auto taken = static_cast<int64_t>(FPos);
      FPos = FLen = 0;
      FBuf = nullptr;
      FStream->Seek(taken, soCurrent);
    }
    return;
  }
  if (FStream != nullptr && FPos < FLen) {
    const int64_t back = static_cast<int64_t>(FLen - FPos);
    FLen = FPos;
    FStream->Seek(-back, soCurrent);
  }
}

bool StreamByteReader::Refill() {
  if (FStream == nullptr) return false;
  if (FMode != kCopy) {
    Finish();  // in place: take the view's bytes before asking for more
    const uint8_t* data = nullptr;
    int32_t count = 0;
    if (FStream->ReadAhead(data, count)) {
      FMode = kInPlace;
      FBuf = data;
      FPos = 0;
      FLen = count > 0 ? static_cast<size_t>(count) : 0;
      return FLen > 0;
    }
    FMode = kCopy;
  }
  FPos = FLen = 0;
  uint8_t* buf = FInline;
  if (FBlock > kInline) {
    if (FStore.size() < FBlock) FStore.resize(FBlock);
    buf = FStore.data();
  }
  FBuf = buf;
  const int32_t n = FStream->Read(buf, static_cast<int32_t>(FBlock));
  FBlock = std::min(FBlock * 2, kMaxBlock);
  if (n <= 0) return false;
  FLen = static_cast<size_t>(n);
  return true;
}

}  // namespace kvo::internal
