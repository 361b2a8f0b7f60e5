// What a label printed from records will carry, shown on a cleared page
// before the quantity is asked.  The indents (5, 10 and 19) are not the
// printed ones: the preview shows which addresses were picked, not the
// exact layout.
#pragma once

namespace labels {

// Twelve rows: the return address (Lines 1 to 4) and the "To" address
// (Lines 5 to 8).
void ShowLargePreview();
// Six rows: the "To" address alone.
void ShowSmallPreview();

}  // namespace labels
