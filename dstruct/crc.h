// CRC-16 in two published variants and CRC-32, over byte buffers and
// files (see dstruct/checksum.h for the check values and the speed notes).
#pragma once

#include <cstddef>
#include <cstdint>

#include "kvobase/types.h"
#include "platform/export.h"
#include "platform/strings.h"

namespace kvo {

// TCRC16Mode
//
// The CRC-16 variant of CRC16ofBuffer: both use the polynomial 0x1021,
// most significant bit first, without final xor; crcZModem starts from 0
// (CRC-16/XMODEM), crcCCITT from 0xFFFF (CRC-16/CCITT-FALSE).
enum TCRC16Mode : uint8_t { crcZModem, crcCCITT };

// ---------------------------------------------------------------- CRC-16

// CalcNextCRC16
//
// One step of the CRC-16 (polynomial 0x1021, MSB first):
// table[(crc >> 8) xor b] xor (crc << 8), kept to 16 bits.
KVO_API uint16_t CalcNextCRC16(uint8_t b, uint16_t crc);

// CRC16ofBuffer
//
// The CRC-16 of the first `count` bytes of `buffer`, started from 0
// (crcZModem) or 0xFFFF (crcCCITT), returned unchanged (no final xor).
// A count of 0 or less feeds nothing: the result is the start value.
// Decision: a count above buffer.size() is cut to the buffer's length, so a
// wrong count never reads past the buffer. A mode other than the two
// enumerators is taken as crcZModem.
KVO_API uint16_t CRC16ofBuffer(const TBytes& buffer, int32_t count, TCRC16Mode mode);

// CRC16Update
//
// Feeds `size` bytes at `data` into the running CRC-16 `crc` and returns the
// new running value: the same as CalcNextCRC16 for each byte in order, only
// faster. For checksumming data that arrives in pieces.
KVO_API uint16_t CRC16Update(uint16_t crc, const void* data, size_t size);

// ---------------------------------------------------------------- CRC-32

// CalcNextCRC32
//
// One step of the reflected CRC-32 (polynomial 0xEDB88320):
// table[(crc xor b) and 0xFF] xor (crc >> 8). The running value is passed
// in and out uncomplemented: start from 0xFFFFFFFF and complement at the end
// to get the published CRC-32.
KVO_API uint32_t CalcNextCRC32(uint8_t b, uint32_t crc);

// CRC32ofBuffer
//
// The CRC-32 (CRC-32/ISO-HDLC, reflected polynomial 0xEDB88320) of the first
// `count` bytes of `buffer`: start from 0xFFFFFFFF, feed the bytes, return
// the complement. The empty buffer
// (or a count of 0 or less) gives 0.
// Decision: a count above buffer.size() is cut to the buffer's length.
KVO_API uint32_t CRC32ofBuffer(const TBytes& buffer, int32_t count);

// CRC32Update
//
// Feeds `size` bytes at `data` into the running, uncomplemented CRC-32 `crc`
// and returns the new running value: the same as CalcNextCRC32 for each
// byte in order. ~CRC32Update(0xFFFFFFFF, p, n) is the CRC-32 of the bytes.
KVO_API uint32_t CRC32Update(uint32_t crc, const void* data, size_t size);

// CalcCRC32ofFile
//
// The CRC-32 of the whole file `fileName`, opened read-only (the file is
// never modified and no process-wide setting changes). Every failure (the
// file cannot be opened, is a directory, or a read fails) gives 0, the same
// value as for an empty file; nothing is raised.
// Decision: the file is read in blocks of 256 KiB, large enough that the
// checksum runs near the speed of a plain read loop; memory use still does
// not depend on the file's size.
KVO_API uint32_t CalcCRC32ofFile(const String& fileName);

}  // namespace kvo
