#include "popup/menus.h"

#include "platform/keys.h"
#include "popup/popup.h"

namespace popup {

using namespace platform;

namespace {

void RunLetter(std::span<const MenuLine> lines, std::uint8_t letter) {
  if (letter == key::Esc) return lines.back().Run();
  for (const MenuLine& line : lines)
    if (line.Letter == letter) return line.Run();
}

}  // namespace

void RunMenu(std::span<const MenuLine> lines, int x, int y, void (*afterShow)()) {
  const int count = static_cast<int>(lines.size());
  do {
    for (int i = 0; i < count; ++i) PopupItems[i + 1] = lines[i].Text;
    ShowMenu(x, y);
    if (afterShow) afterShow();
    if ((LastKey == key::Enter || LastKey == EvSelect) && MenuChoice >= 1 && MenuChoice <= count)
      lines[MenuChoice - 1].Run();
    LastKey = UpCase(LastKey);
    RunLetter(lines, LastKey);
  } while (LastKey != EvCancel);
}

void QuitMenu() { LastKey = EvCancel; }

}  // namespace popup
