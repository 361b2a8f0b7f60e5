// The Address Data menu: adding, listing, viewing, editing and saving
// addresses, and printing labels from them.
#pragma once

namespace addressbook {

// Loads the book and runs the menu until it is quit; returns with LastKey
// at EvCancel.  Each of its operations leaves in LastKey the key that closed
// its last dialog, which the menu then takes as a letter.
void AddressDataMenu();

}  // namespace addressbook
