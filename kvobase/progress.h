// Progress globals for long numeric computations.
//
// Plain process-wide variables through which long computations report
// progress and are asked to stop. The library declares and initialises them
// but never reads them. They carry no lock: code that uses them from several
// threads must serialise access itself.
#pragma once

#include "kvobase/types.h"
#include "platform/export.h"

namespace kvo {

// Progress value of the running computation; 0 when the library is loaded.
KVO_API inline double ProcStat = 0.0;
// The progress value last reported; 0 from the start.
KVO_API inline double LastProcStat = 0.0;
// Set to true to ask a running computation to stop; false from the start.
KVO_API inline bool AbortMathProc = false;
// Receives progress values; empty (no callback) from the start.
KVO_API inline FeedBackProcType MathFeedBackProc;

}  // namespace kvo
