#include "labels/quantity.h"

#include <string>

#include "cues/cues.h"
#include "popup/dialogs.h"
#include "popup/popup.h"

namespace labels {

using namespace popup;

namespace {

void ShowPrinterNotice() {
  if (SoundOn) cues::PrinterChime();
  PopupItems[1] = "  Please make sure the Printer  ";
  PopupItems[2] = "         is turned on";
  PopupItems[3] = "             and";
  PopupItems[4] = "  Loaded with the proper size";
  PopupItems[5] = "            Labels";
  // Echoes the answer as typed, "-3" included; the item line cuts it at 76.
  PopupItems[6] = "     Qty to print = " + Response.Str();
  PopupItems[7] = "          Click Mouse or";
  PopupItems[8] = "   Press Any Key To Continue...";
  ShowNotice(-1, 5);
}

void ShowInvalidQuantity() {
  PopupItems[1] = "        Invalid Response  ";
  PopupItems[2] = " ";
  PopupItems[3] = "         You typed 0 or";
  PopupItems[4] = "     a non-numeric response";
  PopupItems[5] = " ";
  PopupItems[6] = "      Your Response -> " + Response.Str();
  // Left empty: the box runs to the last filled line, so this shows as an
  // empty row above the closing lines.
  PopupItems[7] = "";
  PopupItems[8] = "        Click Mouse or";
  PopupItems[9] = " Press Any Key To Continue... ";
  cues::ShowRefusal(-1, 5);
}

}  // namespace

void AskQuantity() {
  PopupItems[1] = "  How many labels do you  ";
  PopupItems[2] = "      wish to print?      ";
  PopupItems[3] = " ";
  PopupItems[4] = "      Enter a Number...   ";
  AskText(47, 17);
  if (ResponseNumber() != 0) {
    ShowPrinterNotice();
  } else {
    ShowInvalidQuantity();
  }
}

}  // namespace labels
