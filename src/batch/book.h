// The address book as a batch reads it: every address of ADDRESS.DAT in the
// current folder, read the way the Address Data menu loads it, with nothing
// shown and the book never changed.
#pragma once

#include <vector>

#include "addressbook/file/address_file.h"

namespace batch {

// The addresses in the book's order (record n is addresses[n - 1]).  False
// when there is no book to open.  A book shorter than its header says
// stops the program with error 100, as it does in the menus.
bool ReadBook(std::vector<addressbook::AddressRecord>& addresses);

}  // namespace batch
