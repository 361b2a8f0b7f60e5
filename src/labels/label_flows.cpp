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
  PrintCopies(PrintLargeAddressLabel);
}

void SmallAddressFlow() {
  ClearPage();
  EnterToAddress();
  AskQuantity();
  PrintCopies(PrintToBlock);
}

void LargeFreeStyleFlow() {
  EnterLargeFreeStyle();
  AskQuantity();
  PrintCopies(PrintLargeFreeStyle);
}

void SmallFreeStyleFlow() {
  EnterSmallFreeStyle();
  AskQuantity();
  PrintCopies(PrintSmallFreeStyle);
}

}  // namespace labels
