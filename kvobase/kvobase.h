// The base module: shared types, the exception family, constant tables and
// progress globals, together with the graphics value types they use; the
// settings objects of cross-hairs, date/time labels and text labels.
#pragma once

#include "kvobase/crosshair.h"
#include "kvobase/errors.h"
#include "kvobase/progress.h"
#include "kvobase/tables.h"
#include "kvobase/textlabel.h"
#include "kvobase/types.h"
#include "platform/graphics_types.h"
