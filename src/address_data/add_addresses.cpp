#include "address_data/add_addresses.h"

#include <string>
#include <string_view>

#include "address_data/book_refusal.h"
#include "addressbook/address_file.h"
#include "cues/cues.h"
#include "platform/console.h"
#include "popup/dialogs.h"
#include "popup/popup.h"

namespace address_data {

using namespace addressbook;

using namespace platform;
using namespace popup;

namespace {

// Reads a field typed at column 10, up to the bracket its label draws:
// typing stops there, so the field keeps what the screen shows (one less
// than the record holds for a name, a street, a city, a state and a phone
// number).  What the field held behind the new length stays in the record.
template <std::size_t N>
void ReadField(std::string_view label, PString<N>& field) {
  PutText(label);
  PlaceCursor(10, WindowRow());
  ReadText(field, label.find(']') - 9);
  SkipLine();
}

void ReadNewAddress() {
  PutText("Add New address");
  NewLine();
  // The count goes up first: the address is in the book whatever is typed.
  ++AddressCount;
  AddressRecord& r = AddressTable[AddressCount];
  ReadField("Name    :                             ] ", r.Name);
  ReadField("Street  :                             ] ", r.Street);
  ReadField("City    :                             ] ", r.City);
  ReadField("State   :              ]", r.State);
  ReadField("Zip Code:          ]", r.Zip);
  ReadField("Phone   :              ]", r.Phone);
}

}  // namespace

void AddAddresses() {
  if (RefuseChange()) return;
  do {
    ClearPage();
    if (AddressCount >= MaxAddresses) {
      PutText("File is full");
      NewLine();
    } else {
      ReadNewAddress();
    }
    PopupItems[1] = "Add Another Address? (Y/N)";
    AskYesNo(40, 15);
  } while (Response != "N");

  if (SoundOn) cues::SaveChime();
  PopupItems[1] = "DO YOU WISH TO SAVE YOUR ADDRESSES?";
  PopupItems[2] = "             (Y/N)";
  AskYesNo(40, 15);
  if (Response == "Y") SaveAddresses();
}

}  // namespace address_data
