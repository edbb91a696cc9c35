// Stream codecs that turn bytes into printable text and back: Base64
// (dstruct/base64.h) and ASCII85 (dstruct/ascii85.h).
#pragma once

#include "dstruct/ascii85.h"
#include "dstruct/base64.h"
