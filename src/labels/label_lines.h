// The sixteen text lines that hold what the next label prints.  The label
// kinds share them (addresses in 1 to 8, large free style in 1 to 16, small
// free style in 11 to 14), so entering one kind overwrites lines of another;
// every kind is filled in full right before it prints.
#pragma once

#include "platform/pstring.h"

namespace labels {

constexpr int LabelLineCount = 16;

// Lines 1 to 16; index 0 is unused so that line numbers read as they count.
extern platform::String60 LabelLines[LabelLineCount + 1];

// Empties every line and puts the layout of the labels from records back
// to the classic one, as at the start of the program.
void ResetState();

}  // namespace labels
