// Printing the quantity that AskQuantity has just confirmed.
#pragma once

#include "platform/print_options.h"

namespace labels {

// Reads the quantity with ResponseNumber and calls oneCopy that many times,
// back to back: nothing is shown and no key is read between copies.  A
// quantity of 0 or below prints nothing.
void PrintCopies(void (*oneCopy)());
// The same, telling the printer first which stock the copies are for.
void PrintCopies(platform::LabelStock stock, void (*oneCopy)());

}  // namespace labels
