#include "shell/main_menu.h"

#include "addressbook/address_menu.h"
#include "labels/labels_menu.h"
#include "platform/console.h"
#include "popup/events.h"
#include "popup/popup.h"
#include "shell/settings.h"

static_assert(sizeof(TitleYearMark) - 1 == 7);
static_assert(sizeof(ExitYearMark) - 1 == 13);
static_assert(sizeof(AuthorCredit) - 1 == 21);

void SetShellColours() {
  ScreenBg = 1;
  ScreenFg = 15;
  BarFg = 13;
  BarBg = 0;
  BoxBg = 2;
  ItemFg = 0;
  FrameFg = 14;
}

void StartUp() {
  PopupInit();
  SetShellColours();
  ClearPage();
  DrawTitle();
  MenuChoice = 1;
  MainMenu();
}

void DrawTitle() {
  SetForeground(14);
  PlaceCursor(32, 4);
  PutText("  WrenLet Label ");
  PlaceCursor(32, 5);
  PutText(" V 2.14  ");
  PutText(TitleYearMark);

  SetForeground(2);
  for (int row = 3; row <= 6; ++row) {
    PlaceCursor(24, row);
    PutChar(221);
    PlaceCursor(57, row);
    PutChar(222);
  }
  for (int col = 24; col <= 57; ++col) {
    PlaceCursor(col, 3);
    PutChar(220);
    PlaceCursor(col, 6);
    PutChar(219);
  }
  SetForeground(0);
  for (int row = 4; row <= 7; ++row) {
    PlaceCursor(58, row);
    PutChar(219);
  }
  for (int col = 25; col <= 57; ++col) {
    PlaceCursor(col, 7);
    PutChar(219);
  }
}

void MenuChirp() {
  ToneOn(1000);
  Pause(50);
  ToneOn(500);
  Pause(50);
  ToneOn(1000);
  Pause(50);
  ToneOff();
}

void MainMenu() {
  for (;;) {
    PopupItems[1] = " L = Labels ";
    PopupItems[2] = " D = Address Data ";
    PopupItems[3] = " S = Set Up ";
    PopupItems[4] = " E = Exit Program ";
    ShowMenu(-1, 10);
    MenuChirp();
    if (LastKey == 13 || LastKey == EvSelect) {
      switch (MenuChoice) {
        case 1: LabelsMenu(); break;
        case 2: AddressDataMenu(); break;
        case 3: SettingsMenu(); break;
        case 4: ExitProgram();
        default: break;
      }
    }
    LastKey = UpCase(LastKey);
    switch (LastKey) {
      case 'L': LabelsMenu(); break;
      case 'D': AddressDataMenu(); break;
      case 'S': SettingsMenu(); break;
      case 'E':
      case 27: ExitProgram();
      default: break;
    }
  }
}

void ExitProgram() {
  ClearPage();
  CursorNormal();
  PopupItems[1] = " ";
  PopupItems[2] = " ";
  PopupItems[3] = "        Wrenlet Label        ";
  PopupItems[4] = " ";
  PopupItems[5] = std::string("      V 2.14   ") + ExitYearMark;
  PopupItems[6] = " ";
  PopupItems[7] = " Press Any Key or Click Mouse ";
  PopupItems[8] = " ";
  PopupItems[9] = AuthorCredit;
  ShowNotice(-1, -1);
  CloseDown();
}
