// TMixedFStream: a file stream that mixes 8-bit text lines and binary
// values in one file.
#pragma once

#include <cstdint>

#include "platform/export.h"
#include "platform/streams.h"
#include "platform/strings.h"
#include "streams/numscan.h"
#include "streams/streamio.h"

namespace kvo {

// TMixedFStream
//
// A TFileStream with text and binary helpers; it adds no state. Text is
// written and read as in streamio.h (one byte per character); binary values
// are little-endian. Every call works from the position and leaves it behind
// the bytes consumed.
class KVO_API TMixedFStream : public TFileStream {
 public:
  // Opens or creates AFileName with the TFileStream mode word Mode; the
  // file stream's EFOpenError / EFCreateError pass through.
  TMixedFStream(const String& AFileName, uint16_t Mode) : TFileStream(AFileName, Mode) {}

  using TFileStream::Write;  // the byte-buffer Write stays visible

  // Eos: true when the position is at or beyond the size (an empty file is
  // at its end at once).
  bool Eos() const { return Position() >= Size(); }

  // Write, WriteLn: the text as 8-bit characters (WriteStringStream);
  // WriteLn adds the bytes 13, 10. Write errors pass through.
  void Write(StringView AString) { WriteStringStream(this, AString); }
  void WriteLn(StringView AString) { WriteLnStream(this, AString); }

  // WriteByte, WriteInteger, WriteDouble: 1, 4 and 8 bytes.
  void WriteByte(uint8_t aNum) { WriteBuffer(&aNum, 1); }
  void WriteInteger(int32_t aNum) { WriteLongintToStream(this, aNum); }
  void WriteDouble(double aNum) { WriteDoubleToStream(this, aNum); }

  // ReadByte, ReadInteger, ReadDouble, ReadExtended: 1, 4, 8 and 10 bytes;
  // error as for ReadLongintFromStream (true on a short read, the value
  // made of the bytes read, zero-filled; no exception passes through).
  uint8_t ReadByte(bool& error);
  int32_t ReadInteger(bool& error) { return ReadLongintFromStream(this, error); }
  double ReadDouble(bool& error) { return ReadDoubleFromStream(this, error); }
  Extended ReadExtended(bool& error) { return ReadExtendedFromStream(this, error); }

  // ReadDecimal, ReadFPNum: the number scanners of numscan.h on this file
  // stream (ScanStreamDecimal(this), ScanStreamFPNum(this, AllowExp,
  // DecPChar)), consuming exactly what they consume.
  int32_t ReadDecimal() { return ScanStreamDecimal(this); }
  double ReadFPNum(bool AllowExp, int32_t DecPChar) {
    return ScanStreamFPNum(this, AllowExp, DecPChar);
  }

  // ReadLn
  //
  // One text line for EOLMode (the modes of ReadLnStream). A byte of 32 or
  // more, or TAB (9), is part of the line and never ends it; any other
  // control byte is left out of the line and only tested against the mode.
  // Reading stops when the line ends or the file is exhausted; there is no
  // end flag, test Eos.
  //   Mode 1 over 'ab' CR LF 'cd' CR: 'ab', then 'cd' (the LF is dropped).
  String ReadLn(int32_t EOLMode);
};

}  // namespace kvo
