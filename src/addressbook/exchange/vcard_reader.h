// vCard 2.1, 3.0 and 4.0 files as contacts: every card of the file, its
// name, its preferred address and its preferred voice number.
#pragma once

#include <string_view>

#include "addressbook/exchange/contact.h"
#include "addressbook/exchange/input_stream.h"
#include "addressbook/exchange/messages.h"

namespace addressbook {

// Reads the cards of one input as it goes (file names it in messages),
// holding one card at a time, and only the properties a contact is made
// of.  A card that cannot be read is an error in the log and gives no
// contact.  A NUL byte, or a line longer than MaxLineBytes that is not one
// of the properties skipped, ends the reading with an error: the input is
// no vCard file.
ReadEnd ReadVCards(std::string_view file, ByteReader& in, MessageLog& log, const TakeContact& take);

}  // namespace addressbook
