#include "labels/labels_menu.h"

#include "labels/label_flows.h"
#include "popup/menus.h"
#include "popup/popup.h"

namespace labels {

using namespace popup;

namespace {

// Extended keys arrive at the letter step as scan codes: F7 to F10 are A to
// D, PgDn is Q.
constexpr MenuLine Lines[] = {
    {"A = 3 7/8 by 2 7/8 Address Label", 'A', LargeAddressFlow},
    {"B = 3 1/2 by 15/16 Address Label", 'B', SmallAddressFlow},
    {"C = 3 7/8 by 2 7/8 Free Style", 'C', LargeFreeStyleFlow},
    {"D = 3 1/2 by 15/16 Free Style", 'D', SmallFreeStyleFlow},
    {"Q = Quit", 'Q', QuitMenu},
};

}  // namespace

void LabelsMenu() {
  ClearPage();
  MenuChoice = 1;
  // The page is not cleared between passes: the box opens over the entry
  // screen the last flow left.
  RunMenu(Lines, -1, -1);
}

}  // namespace labels
