#include "address_data/list_addresses.h"

#include "addressbook/address_file.h"
#include "platform/console.h"
#include "popup/dialogs.h"
#include "popup/popup.h"

namespace address_data {

using namespace addressbook;

using namespace platform;
using namespace popup;

namespace {

constexpr int PageStep = 17;

void WriteLine(int n) {
  const AddressRecord& r = AddressTable[n];
  PutNumber(n);
  PutText(" : ");
  PutText(r.Name);
  PutText("/");
  PutText(r.Street);
  PutText("/");
  PutText(r.City);
  PutText("/");
  PutText(r.State);
  PutText("/");
  PutText(r.Zip);
  PutText("/");
  PutText(r.Phone);
  NewLine();
}

}  // namespace

// Each page after the first opens with the address that closed the page
// before, so a full later page holds 18 lines.
void ListAddresses() {
  int first = 1;
  int last = AddressCount <= PageStep ? AddressCount : PageStep;
  for (;;) {
    ClearPage();
    for (int n = first; n <= last; ++n) WriteLine(n);
    if (last == AddressCount) {
      PopupItems[1] = "END OF FILE -- Press Any Key";
      ShowNotice(-1, 22);
      return;
    }
    first = last;
    last = last + PageStep >= AddressCount ? AddressCount : last + PageStep;
    PopupItems[1] = "View Another Page?  (Y/N)";
    AskYesNo(-1, 22);
    if (Response == "N") return;
  }
}

}  // namespace address_data
