#include "labels/address_entry.h"

#include "labels/read_label_line.h"
#include "platform/console.h"
#include "popup/popup.h"

namespace labels {

using namespace platform;
using namespace popup;

namespace {

// Equal lengths on purpose: the typed text lines up in column 36.
constexpr const char* ReturnPrompts[4] = {
    "Return Address-Enter Name  .  .  . ",
    "Return Address-Enter Street.  .  . ",
    "Return Address-Enter City & State. ",
    "Return Address-Enter Zip Code .  . ",
};

// The typed text lines up in column 26.
constexpr const char* ToPrompts[4] = {
    "To - Enter Name  *  *  * ",
    "To - Enter Street*  *  * ",
    "To - Enter City & State* ",
    "To Zip Code*  *  *  *  * ",
};

// The typed text runs to the row's last column but one, where the cursor of
// a full line rests: one more character would wrap to the next row and push
// the prompts below it down.
constexpr int LastColumn = 79;
constexpr int ReturnWidth = LastColumn - 35;
constexpr int ToWidth = LastColumn - 25;

}  // namespace

void EnterReturnAddress() {
  ClearPage();
  for (int k = 1; k <= 4; ++k) {
    PutText(ReturnPrompts[k - 1]);
    ReadLabelLine(k, ReturnWidth);
  }
  // Two empty rows set the "To" prompts apart when they follow.
  NewLine();
  NewLine();
}

void EnterToAddress() {
  for (int k = 1; k <= 4; ++k) {
    PutText(ToPrompts[k - 1]);
    ReadLabelLine(4 + k, ToWidth);
  }
}

}  // namespace labels
