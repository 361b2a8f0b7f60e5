// The four typed-in label kinds, each entered, counted and printed.
#pragma once

namespace labels {

// A: return and "To" address on the large label.
void LargeAddressFlow();
// B: the "To" address alone on the small label; Lines 1 to 4 are neither
// asked for nor printed.
void SmallAddressFlow();
// C: sixteen free lines on the large label.
void LargeFreeStyleFlow();
// D: four free lines on the small label.
void SmallFreeStyleFlow();

}  // namespace labels
