// The Printer menu of Set Up: where the menus' labels go and how they lie
// on the page (the destination, its sheet, the next cell, a nudge, the
// layout of the addresses, a test sheet), shown below the menu and kept in
// the settings files.
#pragma once

namespace shell {

// Runs the menu until it is quit; returns with LastKey at EvCancel and the
// page as the menu left it.
void PrinterMenu();

void ChooseDestination();
void ChooseSheet();
void ChangeNextCell();
void ChangeOffset();
// How the labels from records lay out addresses: classic or postal.
void ChooseLayout();
void PrintTestSheet();

}  // namespace shell
