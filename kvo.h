// Every module of the kvo library.
#pragma once

#include "dstruct/dstruct.h"
#include "filesys/filesys.h"
#include "kvobase/kvobase.h"
#include "kvocolors/kvocolors.h"
#include "platform/platform.h"
#include "streams/streams.h"
#include "stringl/stringl.h"
#include "univconst/univconst.h"
