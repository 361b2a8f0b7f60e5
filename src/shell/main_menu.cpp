#include "shell/main_menu.h"

#include "address_data/address_menu.h"
#include "labels/labels_menu.h"
#include "platform/console.h"
#include "platform/glyphs.h"
#include "popup/menus.h"
#include "popup/popup.h"
#include "shell/settings.h"
#include "shell/version.h"

namespace shell {

using namespace platform;
using namespace popup;

static_assert(sizeof(TitleYearMark) - 1 == 7);
static_assert(sizeof(ExitYearMark) - 1 == 13);
static_assert(sizeof(AuthorCredit) - 1 == 21);
static_assert(sizeof(Version) - 1 == 4, "the version lines of the title and the exit notice have 4 cells for it");

namespace {

constexpr MenuLine MainLines[] = {
    {" L = Labels ", 'L', labels::LabelsMenu},
    {" D = Address Data ", 'D', address_data::AddressDataMenu},
    {" S = Set Up ", 'S', SettingsMenu},
    {" E = Exit Program ", 'E', ExitProgram},
};

}  // namespace

void SetShellColours() {
  if (MonoMode()) {
    // The monochrome attributes: plain text everywhere, the bar in reverse
    // video, so that the highlighted line is the one that stands out.
    ScreenBg = 0;
    ScreenFg = 7;
    BarFg = 0;
    BarBg = 7;
    BoxBg = 0;
    ItemFg = 7;
    FrameFg = 7;
    return;
  }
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
  PutText(std::string(" V ") + Version + "  ");
  PutText(TitleYearMark);

  SetForeground(2);
  for (int row = 3; row <= 6; ++row) {
    PlaceCursor(24, row);
    PutChar(glyph::LeftHalfBlock);
    PlaceCursor(57, row);
    PutChar(glyph::RightHalfBlock);
  }
  for (int col = 24; col <= 57; ++col) {
    PlaceCursor(col, 3);
    PutChar(glyph::LowerHalfBlock);
    PlaceCursor(col, 6);
    PutChar(glyph::FullBlock);
  }
  SetForeground(0);
  for (int row = 4; row <= 7; ++row) {
    PlaceCursor(58, row);
    PutChar(glyph::FullBlock);
  }
  for (int col = 25; col <= 57; ++col) {
    PlaceCursor(col, 7);
    PutChar(glyph::FullBlock);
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
  // The exit line is the only way out: the EvCancel a submenu leaves behind
  // when it is quit only brings this menu back.
  for (;;) RunMenu(MainLines, -1, 10, MenuChirp);
}

void ExitProgram() {
  ClearPage();
  CursorNormal();
  PopupItems[1] = " ";
  PopupItems[2] = " ";
  PopupItems[3] = "        Wrenlet Label        ";
  PopupItems[4] = " ";
  PopupItems[5] = std::string("      V ") + Version + "   " + ExitYearMark;
  PopupItems[6] = " ";
  PopupItems[7] = " Press Any Key or Click Mouse ";
  PopupItems[8] = " ";
  PopupItems[9] = AuthorCredit;
  ShowNotice(-1, -1);
  CloseDown();
}

}  // namespace shell
