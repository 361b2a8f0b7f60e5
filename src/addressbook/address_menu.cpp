#include "addressbook/address_menu.h"

#include "addressbook/file/address_file.h"
#include "labels/from_records.h"
#include "platform/console.h"
#include "popup/events.h"
#include "popup/frames.h"
#include "popup/popup.h"

namespace {

void Quit() { LastKey = EvCancel; }

struct MenuLine {
  const char* Text;
  std::uint8_t Letter;
  void (*Run)();
};

constexpr MenuLine Lines[] = {
    {" A = Add Record ", 'A', AddAddresses},
    {" L = List Record ", 'L', ListAddresses},
    {" V = View Record ", 'V', ViewAddress},
    {" E = Edit Record ", 'E', EditAddress},
    {" S = Save Record ", 'S', SaveAddresses},
    {" P = Print 3 7/8 X 2 7/8 label using Record ", 'P', PrintLargeFromRecords},
    {" R = pRint 3 1/2 X 15/16 label using Record ", 'R', PrintSmallFromRecord},
    {" Q = Quit ", 'Q', Quit},
};
constexpr int LineCount = sizeof Lines / sizeof Lines[0];

void RunLetter(std::uint8_t key) {
  if (key == 27) return Quit();
  for (const MenuLine& line : Lines)
    if (line.Letter == key) return line.Run();
}

}  // namespace

void AddressDataMenu() {
  ClearPage();
  DrawFrame(18, 2, 60, 6);
  SetForeground(15);
  PlaceCursor(25, 4);
  PutText("Reading - ");
  LoadAddresses();
  MenuChoice = 1;
  do {
    for (int i = 0; i < LineCount; ++i) PopupItems[i + 1] = Lines[i].Text;
    ShowMenu(-1, 9);
    if ((LastKey == 13 || LastKey == EvSelect) && MenuChoice >= 1 && MenuChoice <= LineCount)
      Lines[MenuChoice - 1].Run();
    // The key that closed the last dialog, the menu's own or an operation's,
    // is read as a letter too.
    LastKey = UpCase(LastKey);
    RunLetter(LastKey);
  } while (LastKey != EvCancel);
}
