// Printing the quantity that AskQuantity has just confirmed.
#pragma once

#include <vector>

#include "addressbook/address_file.h"
#include "print/label.h"

namespace labels {

// Reads the quantity with ResponseNumber and prints that many copies of the
// label `layout` makes, back to back: nothing is shown and no key is read
// between copies.  A quantity of 0 or below prints nothing.  A run that
// goes on from a part-used sheet says so first (ShowSheetStart).
void PrintCopies(print::Label (*layout)());
// The same for each address in turn, its "To" lines filled before its
// copies, all in one run.  The lines of the last stay in LabelLines.
void PrintCopiesOfEach(const std::vector<addressbook::AddressRecord>& addresses, print::Label (*layout)());

// Before a run of this stock: when the printer goes on from a cell past the
// first of a sheet, a notice says which cell of which sheet, so that the
// part-used sheet goes back in; LastKey is then the key that closed it.
void ShowSheetStart(print::LabelStock stock);

}  // namespace labels
