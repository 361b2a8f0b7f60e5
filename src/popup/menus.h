// The one loop every menu of the program runs.
#pragma once

#include <cstdint>
#include <span>

namespace popup {

// One line of a menu: its text, the letter that chooses it, and what it runs.
struct MenuLine {
  const char* Text;
  std::uint8_t Letter;
  void (*Run)();
};

// Runs passes of a menu until LastKey is EvCancel.  A pass fills PopupItems
// with the lines, shows the menu at (x, y) and calls afterShow, if any; on
// Enter or a click it runs the operation of line MenuChoice; then, always and
// in the same pass, it upper-cases LastKey and runs the operation whose
// letter that is.  So the key that closed an operation's last dialog acts as
// a letter too, and an extended key arrives as its scan code, which may equal
// a letter.  Esc runs the last line, every menu's way out.  MenuChoice is the
// caller's to set when the menu is entered, and is kept between passes.
void RunMenu(std::span<const MenuLine> lines, int x, int y, void (*afterShow)() = nullptr);

// The quit line's operation: LastKey becomes EvCancel, which ends the menu.
void QuitMenu();

}  // namespace popup
