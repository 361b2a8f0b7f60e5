#include "shell/settings.h"

#include <cstdint>

#include "popup/dialogs.h"
#include "popup/frames.h"
#include "popup/menus.h"
#include "popup/popup.h"
#include "shell/printer_menu.h"

namespace shell {

using namespace popup;

namespace {

void SetUpPrinter();
void QuitSettings();

// clang-format off
constexpr MenuLine SettingsLines[] = {
    {"S = Sound", 'S', AskSound},
    {"C = Cursor", 'C', AskCursor},
    {"B = Background Color", 'B', AskBackground},
    {"P = Printer", 'P', SetUpPrinter},
    {"Q = Quit", 'Q', QuitSettings},
};
// clang-format on
constexpr std::uint8_t PrinterLine = 4, QuitLine = 5;
// The main menu's line the bar goes back to from the Quit line.
constexpr std::uint8_t ExitProgramLine = 4;

// The Printer menu comes back here, with its own page gone and the bar on
// its line; its way out is no way out of this menu.
void SetUpPrinter() {
  PrinterMenu();
  ClearPage();
  MenuChoice = PrinterLine;
  LastKey = 0;
}

// The main menu shows the line MenuChoice names: from the Quit line, as
// from the line above it, that is Exit Program.
void QuitSettings() {
  if (MenuChoice == QuitLine) MenuChoice = ExitProgramLine;
  QuitMenu();
}

}  // namespace

void SettingsMenu() {
  ClearPage();
  MenuChoice = 1;
  RunMenu(SettingsLines, -1, 5);
}

void AskSound() {
  PopupItems[1] = "Do you want Sound (Y/N)";
  AskYesNo(-1, 5);
  SoundOn = LastKey == 'Y';
  ConfirmTune();
}

void AskCursor() {
  PopupItems[1] = "Do you want a big Cursor (Y/N)";
  AskYesNo(-1, 5);
  if (LastKey == 'Y') CursorBig();
  else CursorNormal();
  ConfirmTune();
}

void AskBackground() {
  PopupItems[1] = "Do you want the Back Ground Color off (Y/N)";
  AskYesNo(-1, 5);
  ScreenBg = LastKey == 'Y' ? 0 : 1;
  ClearPage();
  ConfirmTune();
}

}  // namespace shell
