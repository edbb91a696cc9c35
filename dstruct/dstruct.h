// Data structures: the pooled string table, the feature matrix, the
// associative array, the string counter, bit fields, byte matrices, FIFOs,
// run-length coding, checksums (CRC-16, CRC-32, SHA-1), codecs (Base64,
// ASCII85), combinatorics and the number texts of the data structures.
#pragma once
#include "dstruct/assocarray.h"
#include "dstruct/bitfld.h"
#include "dstruct/bytematrix.h"
#include "dstruct/checksum.h"
#include "dstruct/codec.h"
#include "dstruct/combinatorics.h"
#include "dstruct/featmatrix.h"
#include "dstruct/fifo.h"
#include "dstruct/numtext.h"
#include "dstruct/rle.h"
#include "dstruct/stringaccu.h"
#include "dstruct/stringarray.h"
