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
  if (FStream != nullptr && FPos < FLen) {
    const int64_t back = static_cast<int64_t>(FLen - FPos);
    FLen = FPos;
    FStream->Seek(-back, soCurrent);
  }
}

bool StreamByteReader::Refill() {
  if (FStream == nullptr) return false;
  FPos = FLen = 0;
  if (FBlock <= kInline) {
    FBuf = FInline;
  } else {
    if (FStore.size() < FBlock) FStore.resize(FBlock);
    FBuf = FStore.data();
  }
  const int32_t n = FStream->Read(FBuf, static_cast<int32_t>(FBlock));
  FBlock = std::min(FBlock * 2, kMaxBlock);
  if (n <= 0) return false;
  FLen = static_cast<size_t>(n);
  return true;
}

}  // namespace kvo::internal
