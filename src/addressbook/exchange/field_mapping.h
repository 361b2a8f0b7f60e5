// A contact into the book's record: code page 437, the field widths, and a
// warning for every character and every letter that did not go in as read.
#pragma once

#include <string>
#include <vector>

#include "addressbook/address_file.h"
#include "addressbook/exchange/contact.h"
#include "addressbook/exchange/messages.h"

namespace addressbook {

struct MappedContact {
  AddressRecord Record;  // every byte behind the texts is 0
  bool Cut = false;
  bool Transliterated = false;  // also when a character became '?'
  bool Empty = false;           // none of the six fields has more than blanks
};

// homeCountry: the names under which the user's own country may be
// written; a country that is none of them is dropped with a warning.
MappedContact MapContact(const Contact& c, const std::vector<std::string>& homeCountry, MessageLog& log);

}  // namespace addressbook
