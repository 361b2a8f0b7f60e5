// A contact as read from another program's file, already in the book's six
// fields but still in Unicode (UTF-8), before the code page and the widths.
#pragma once

#include <functional>
#include <string>

#include "addressbook/exchange/messages.h"

namespace addressbook {

struct Contact {
  Place At;  // where it was read, for its messages
  std::string Name, Street, City, State, Zip, Phone;
  std::string Country;  // dropped from the book; kept here for the warning
};

// Takes a contact as soon as a reader has read it; false to read no further.
using TakeContact = std::function<bool(Contact&&)>;

}  // namespace addressbook
