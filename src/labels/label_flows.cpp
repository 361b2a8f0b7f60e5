#include "labels/label_flows.h"

#include "labels/address_entry.h"
#include "labels/copy_loop.h"
#include "labels/free_style_entry.h"
#include "labels/print_layouts.h"
#include "labels/quantity.h"
#include "popup/popup.h"

namespace labels {

using namespace popup;

void LargeAddressFlow() {
  EnterReturnAddress();
  EnterToAddress();
  AskQuantity();
  PrintCopies(LargeAddressLabel);
}

void SmallAddressFlow() {
  ClearPage();
  EnterToAddress();
  AskQuantity();
  PrintCopies(SmallAddressLabel);
}

void LargeFreeStyleFlow() {
  EnterLargeFreeStyle();
  AskQuantity();
  PrintCopies(LargeFreeStyleLabel);
}

void SmallFreeStyleFlow() {
  EnterSmallFreeStyle();
  AskQuantity();
  PrintCopies(SmallFreeStyleLabel);
}

}  // namespace labels
