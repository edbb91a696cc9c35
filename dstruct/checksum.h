// Checksums and digests: CRC-16 in two published variants, CRC-32 and SHA-1
// over byte buffers, strings, streams and files, with a hexadecimal
// rendering of the digest.
//
// The algorithms are the published ones:
//   CRC16ofBuffer(.., crcZModem)  CRC-16/XMODEM      ("123456789" -> 0x31C3)
//   CRC16ofBuffer(.., crcCCITT)   CRC-16/CCITT-FALSE ("123456789" -> 0x29B1)
//   CRC32ofBuffer                 CRC-32/ISO-HDLC: reflected polynomial
//                                 0xEDB88320, initial value and final xor
//                                 0xFFFFFFFF ("123456789" -> 0xCBF43926)
//   SHA1...                       SHA-1 of FIPS 180-4
//
// Speed: the CRCs process 16 bytes per step with slicing tables (the result
// is the same as one table lookup per byte); CRC-32 folds with the carry-less
// multiply instruction and SHA-1 uses the processor's SHA instructions when
// the processor has them, with a portable path otherwise. The choice is made
// once at load time and never changes a result.
//
// Threads: every function here is reentrant; a TSHA1Context is used by one
// thread at a time.
#pragma once

#include "dstruct/crc.h"
#include "dstruct/sha1.h"
