// The printed layouts.  The label stock stays aligned by line count alone,
// so every layout always sends the same number of lines, empty ones
// included: 18 for a large label, 6 for a small one.  Lines go out as they
// are, never trimmed or cut to the label's width.
#pragma once

namespace labels {

// Nine lines: the return address of a large address label (Lines 1 to 4).
void PrintReturnBlock();
// Six lines: the "To" address (Lines 5 to 8); alone it is a small address
// label.
void PrintToBlock();
// Three empty lines to the end of a large address label.
void PrintFeed();
// Six lines: Lines 11 to 14 between two empty lines.
void PrintSmallFreeStyle();
// Eighteen lines: Lines 1 to 16 between two empty lines.
void PrintLargeFreeStyle();

// One copy of a large address label: 9 + 6 + 3 = 18 lines.
void PrintLargeAddressLabel();

}  // namespace labels
