#include "addressbook/address_menu.h"

#include "addressbook/add_addresses.h"
#include "addressbook/edit_address.h"
#include "addressbook/file/address_file.h"
#include "addressbook/list_addresses.h"
#include "addressbook/view_address.h"
#include "labels/from_records.h"
#include "platform/console.h"
#include "popup/frames.h"
#include "popup/menus.h"
#include "popup/popup.h"

namespace addressbook {

using namespace platform;
using namespace popup;

namespace {

constexpr MenuLine Lines[] = {
    {" A = Add Record ", 'A', AddAddresses},
    {" L = List Record ", 'L', ListAddresses},
    {" V = View Record ", 'V', ViewAddress},
    {" E = Edit Record ", 'E', EditAddress},
    {" S = Save Record ", 'S', SaveAddresses},
    {" P = Print 3 7/8 X 2 7/8 label using Record ", 'P', labels::PrintLargeFromRecords},
    {" R = pRint 3 1/2 X 15/16 label using Record ", 'R', labels::PrintSmallFromRecord},
    {" Q = Quit ", 'Q', QuitMenu},
};

}  // namespace

void AddressDataMenu() {
  ClearPage();
  DrawFrame(18, 2, 60, 6);
  SetForeground(15);
  PlaceCursor(25, 4);
  PutText("Reading - ");
  LoadAddresses();
  MenuChoice = 1;
  RunMenu(Lines, -1, 9);
}

}  // namespace addressbook
