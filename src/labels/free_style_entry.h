// The entry screens of the two free-style labels.
#pragma once

namespace labels {

// Clears the page, draws the yellow border of one large label's text area
// and the hint panel, and reads Lines 1 to 16.
void EnterLargeFreeStyle();
// Clears the page and reads Lines 11 to 14 into bracketed fields.
void EnterSmallFreeStyle();

}  // namespace labels
