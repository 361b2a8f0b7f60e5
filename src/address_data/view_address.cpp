#include "address_data/view_address.h"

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

void ShowAddress(const AddressRecord& r) {
  ClearPage();
  NewLine();
  PutText(r.Name);
  NewLine();
  PutText(r.Street);
  NewLine();
  PutText(r.City);
  PutText("  ");
  PutText(r.State);
  NewLine();
  PutText("           ");
  PutText(r.Zip);
  NewLine();
  NewLine();
}

}  // namespace

// The number is checked against the count alone; a number the file does not
// hold (no book saved yet, or an address added since the last save) is
// refused like one above the count.
void ViewAddress() {
  ClearPage();
  RecordFile f;
  bool open = OpenAddressFile(f);
  NewLine();
  SetForeground(4);
  PutText("View Address ");
  NewLine();
  PutNumber(AddressCount);
  PutText(" addresses");
  NewLine();
  SetForeground(ScreenFg);

  AddressRecord r;
  std::int16_t n;
  do {
    PopupItems[1] = "Enter Record Number You";
    PopupItems[2] = "     Wish To View";
    PopupItems[3] = "   (Type 0 To Quit)";
    AskText(50, 18);
    n = ResponseNumber();
    if (n > AddressCount || (n >= 1 && !(open && ReadAddressRecord(f, n, r)))) {
      CloseAddressFile(f);
      cues::ShowInvalidResponse();
      ClearPage();
      return;
    }
    if (n >= 1) ShowAddress(r);
  } while (n != 0);
  CloseAddressFile(f);
  cues::ShowExiting();
}

}  // namespace address_data
