// vCard 2.1, 3.0 and 4.0 files as contacts: every card of the file, its
// name, its preferred address and its preferred voice number.
#pragma once

#include <string_view>
#include <vector>

#include "addressbook/exchange/contact.h"
#include "addressbook/exchange/messages.h"

namespace addressbook {

// Reads the cards of one file (file names it in messages).  A card that
// cannot be read is an error in the log and gives no contact.
std::vector<Contact> ReadVCards(std::string_view file, std::string_view bytes, MessageLog& log);

}  // namespace addressbook
