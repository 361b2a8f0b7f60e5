// The printed layouts, each one copy of a label kind as a label value made
// from the label lines.  The label stock stays aligned by line count alone,
// so every layout always has the same number of lines, empty ones
// included: 18 for a large label, 6 for a small one.  Lines are kept as
// they are, never trimmed or cut to the label's width.
#pragma once

#include "print/label.h"

namespace labels {

// A large address label: the return address (Lines 1 to 4, nine lines),
// the "To" address (Lines 5 to 8, six lines) and three empty lines.
print::Label LargeAddressLabel();
// A small address label: the six lines of the "To" address.
print::Label SmallAddressLabel();
// Lines 11 to 14 between two empty lines.
print::Label SmallFreeStyleLabel();
// Lines 1 to 16 between two empty lines.
print::Label LargeFreeStyleLabel();

}  // namespace labels
