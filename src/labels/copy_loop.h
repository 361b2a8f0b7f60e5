// Printing the quantity that AskQuantity has just confirmed.
#pragma once

namespace labels {

// Reads the quantity with ResponseNumber and calls oneCopy that many times,
// back to back: nothing is shown and no key is read between copies.  A
// quantity of 0 or below prints nothing.
void PrintCopies(void (*oneCopy)());

}  // namespace labels
