#include "labels/labels_menu.h"

#include "labels/label_flows.h"
#include "popup/events.h"
#include "popup/popup.h"

void LabelsMenu() {
  ClearPage();
  MenuChoice = 1;
  do {
    PopupItems[1] = "A = 3 7/8 by 2 7/8 Address Label";
    PopupItems[2] = "B = 3 1/2 by 15/16 Address Label";
    PopupItems[3] = "C = 3 7/8 by 2 7/8 Free Style";
    PopupItems[4] = "D = 3 1/2 by 15/16 Free Style";
    PopupItems[5] = "Q = Quit";
    // The page is not cleared between passes: the box opens over the entry
    // screen the last flow left.
    ShowMenu(-1, -1);

    if (LastKey == 13 || LastKey == EvSelect) {
      switch (MenuChoice) {
        case 1: LargeAddressFlow(); break;
        case 2: SmallAddressFlow(); break;
        case 3: LargeFreeStyleFlow(); break;
        case 4: SmallFreeStyleFlow(); break;
        case 5: LastKey = EvCancel; break;
        default: break;
      }
    }

    // Runs after a flow of the line step too, on the key that closed the
    // flow's last notice, so that key acts as a menu letter.  Extended keys
    // arrive as scan codes: F7 to F10 are A to D, PgDn is Q.
    LastKey = UpCase(LastKey);
    switch (LastKey) {
      case 'A': LargeAddressFlow(); break;
      case 'B': SmallAddressFlow(); break;
      case 'C': LargeFreeStyleFlow(); break;
      case 'D': SmallFreeStyleFlow(); break;
      case 'Q':
      case 27: LastKey = EvCancel; break;
      default: break;
    }
  } while (LastKey != EvCancel);
}
