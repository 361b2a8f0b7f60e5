// The Address Data menu: adding, listing, viewing, editing and saving
// addresses, and printing labels from them.
#pragma once

namespace address_data {

// Takes the book's lock, loads the book and runs the menu until it is quit,
// then lets the lock go; returns with LastKey at EvCancel.  When another
// program holds the book, a red notice says so instead and the menu is not
// opened.  Each of its operations leaves in LastKey the key that closed
// its last dialog, which the menu then takes as a letter.
void AddressDataMenu();

}  // namespace address_data
