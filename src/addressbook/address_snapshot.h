// The book as it stands, read without changing any file, for a reader that
// does not take the lock while another program may be saving.
#pragma once

#include <string>
#include <vector>

#include "addressbook/address_file.h"

namespace addressbook {

// Reads the newest complete book of the current folder into book: a
// committed new book that a save has not yet put in place (ADDRESS.NEW,
// ADDRESS.1ST) comes before ADDRESS.DAT, which is found under any case of
// its name.  No book at all is an empty book (a link to a file that does
// not exist is not "no book").  False, with why set, when a book cannot be
// read, is not a regular file or is shorter than its header says;
// noPermission then says whether its mode or owner kept it from opening.
bool ReadAddressSnapshot(std::vector<AddressRecord>& book, std::string* why, bool* noPermission = nullptr);

}  // namespace addressbook
