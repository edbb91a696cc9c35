// The platform layer: the base classes, text types, exceptions, streams,
// text files, string lists, variants, conversions, the font settings
// (font.h), the pseudo-random generator and the operating-system services
// the library's modules need,
// and the mechanisms they share, each in one place: ASCII case folding
// (ascii.h), ties-to-even rounding and decimal scanning (RoundHalfEven and
// ScanDecimal in convert.h), opening a file by name (fileio.h), the
// processor-feature table (cpu.h) and saving a whole file without loss
// (savefile.h).
#pragma once

#include "platform/ascii.h"
#include "platform/classes.h"
#include "platform/convert.h"
#include "platform/cpu.h"
#include "platform/exceptions.h"
#include "platform/fileio.h"
#include "platform/font.h"
#include "platform/os.h"
#include "platform/random.h"
#include "platform/savefile.h"
#include "platform/streams.h"
#include "platform/stringlist.h"
#include "platform/strings.h"
#include "platform/textfile.h"
#include "platform/variant.h"
