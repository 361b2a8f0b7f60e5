#include "address_data/address_menu.h"

#include "address_data/add_addresses.h"
#include "address_data/book_refusal.h"
#include "address_data/edit_address.h"
#include "address_data/list_addresses.h"
#include "address_data/view_address.h"
#include "addressbook/address_file.h"
#include "addressbook/address_lock.h"
#include "cues/cues.h"
#include "labels/from_records.h"
#include "platform/console.h"
#include "popup/frames.h"
#include "popup/menus.h"
#include "popup/popup.h"

namespace address_data {

using namespace addressbook;

using namespace platform;
using namespace popup;

namespace {

// The menu's S: the table as it stands, unless the book is read-only.
void SaveBook() {
  if (!RefuseChange()) SaveAddresses();
}

constexpr MenuLine Lines[] = {
    {" A = Add Record ", 'A', AddAddresses},
    {" L = List Record ", 'L', ListAddresses},
    {" V = View Record ", 'V', ViewAddress},
    {" E = Edit Record ", 'E', EditAddress},
    {" S = Save Record ", 'S', SaveBook},
    {" P = Print 3 7/8 X 2 7/8 label using Record ", 'P', labels::PrintLargeFromRecords},
    {" R = pRint 3 1/2 X 15/16 label using Record ", 'R', labels::PrintSmallFromRecord},
    {" Q = Quit ", 'Q', QuitMenu},
};

// The refusal when another program has the book, over the main menu.
void ShowBookInUse() {
  PopupItems[1] = "The address file is in use by another WrenLet";
  PopupItems[2] = "       Press Any Key To Continue...";
  cues::ShowRefusal(-1, 10);
}

// Lets the book go however the menu is left.
struct BookHeld {
  BookHeld() = default;
  BookHeld(const BookHeld&) = delete;
  BookHeld& operator=(const BookHeld&) = delete;
  ~BookHeld() { UnlockAddressBook(); }
};

}  // namespace

void AddressDataMenu() {
  // The table is this program's from the load to the menu's end: a save
  // writes all of it back.  Where no lock file can be made, no save can be
  // either, and the menu opens as it always has.
  if (LockAddressBook() == LockResult::Busy) {
    ShowBookInUse();
    QuitMenu();  // back to the main menu
    return;
  }
  const BookHeld held;
  ClearPage();
  DrawFrame(18, 2, 60, 6);
  SetForeground(15);
  PlaceCursor(25, 4);
  PutText("Reading - ");
  LoadAddresses();
  ShowReadOnlyBook();
  MenuChoice = 1;
  RunMenu(Lines, -1, 9);
}

}  // namespace address_data
