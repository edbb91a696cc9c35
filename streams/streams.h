// Streams: 8-bit text and little-endian binary access to byte streams, a
// file stream that mixes both, and scanning of numbers and XML tags.
#pragma once

#include "streams/mixedfstream.h"
#include "streams/numscan.h"
#include "streams/streamio.h"
#include "streams/streamsearch.h"
#include "streams/xmltags.h"
