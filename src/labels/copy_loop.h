// Printing the quantity that AskQuantity has just confirmed.
#pragma once

#include "print/label.h"

namespace labels {

// Reads the quantity with ResponseNumber and prints that many copies of the
// label `layout` makes, back to back: nothing is shown and no key is read
// between copies.  A quantity of 0 or below prints nothing.
void PrintCopies(print::Label (*layout)());

}  // namespace labels
