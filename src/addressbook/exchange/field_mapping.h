// A contact into the book's record: code page 437, the field widths, and a
// warning for every character and every letter that did not go in as read;
// beside it the fields as written, for labels printed from the file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "addressbook/address_file.h"
#include "addressbook/exchange/contact.h"
#include "addressbook/exchange/messages.h"

namespace addressbook {

// A contact's fields as the file writes them, for its labels: each one line
// of UTF-8 cut to the book's width of its field (a wide character of East
// Asian text takes two columns), and its country, which the book has no
// field for.
struct WrittenContact {
  std::string Name, Street, City, State, Zip, Country;
};

struct MappedContact {
  AddressRecord Record;  // every byte behind the texts is 0
  WrittenContact Written;
  bool Cut = false;
  bool Transliterated = false;  // also when a character became '?'
  bool Empty = false;           // none of the six fields has more than blanks
};

// homeCountry: the names under which the user's own country may be
// written; a country that is none of them is named in a warning that says
// `countryLeftOut` of it ("dropped: the book has no field for it"), or in
// none when that is empty (the country is printed).
MappedContact MapContact(const Contact& c, const std::vector<std::string>& homeCountry, std::string_view countryLeftOut,
                         MessageLog& log);

}  // namespace addressbook
