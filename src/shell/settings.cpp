#include "shell/settings.h"

#include "popup/dialogs.h"
#include "popup/events.h"
#include "popup/frames.h"
#include "popup/popup.h"

void SettingsMenu() {
  ClearPage();
  MenuChoice = 1;
  do {
    PopupItems[1] = "S = Sound";
    PopupItems[2] = "C = Cursor";
    PopupItems[3] = "B = Background Color";
    PopupItems[4] = "Q = Quit";
    ShowMenu(-1, 5);
    if (LastKey == 13 || LastKey == EvSelect) {
      switch (MenuChoice) {
        case 1: AskSound(); break;
        case 2: AskCursor(); break;
        case 3: AskBackground(); break;
        case 4: LastKey = EvCancel; break;
        default: break;
      }
    }
    switch (LastKey) {
      case 'S': AskSound(); break;
      case 'C': AskCursor(); break;
      case 'B': AskBackground(); break;
      case 'Q':
      case 27: LastKey = EvCancel; break;
      default: break;
    }
  } while (LastKey != EvCancel);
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
  if (LastKey == 'Y')
    CursorBig();
  else
    CursorNormal();
  ConfirmTune();
}

void AskBackground() {
  PopupItems[1] = "Do you want the Back Ground Color off (Y/N)";
  AskYesNo(-1, 5);
  ScreenBg = LastKey == 'Y' ? 0 : 1;
  ClearPage();
  ConfirmTune();
}
