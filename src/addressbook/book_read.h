// The address book as a batch reads it: every address of the book in the
// current folder as it stands, read without changing any file and without
// the lock (a save in progress elsewhere is seen whole or not at all).
#pragma once

#include <string>
#include <vector>

#include "addressbook/address_file.h"

namespace addressbook {

enum class BookRead {
  Read,     // addresses holds the book (it may be empty)
  Missing,  // there is no book here
  Failed,   // the book cannot be read; why says how
  Denied,   // its mode or owner keep it from being read; why says so
};

// The addresses in the book's order (record n is addresses[n - 1]).
BookRead ReadBook(std::vector<addressbook::AddressRecord>& addresses, std::string* why);

}  // namespace addressbook
