#include "shell/settings.h"

#include "popup/dialogs.h"
#include "popup/frames.h"
#include "popup/menus.h"
#include "popup/popup.h"

namespace shell {

using namespace popup;

namespace {

constexpr MenuLine SettingsLines[] = {
    {"S = Sound", 'S', AskSound},
    {"C = Cursor", 'C', AskCursor},
    {"B = Background Color", 'B', AskBackground},
    {"Q = Quit", 'Q', QuitMenu},
};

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
