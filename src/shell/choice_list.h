// Menus whose lines are made while the program runs (the CUPS destinations,
// the sheet templates), on the toolkit's own menu: arrows, Enter and the
// mouse as in every menu, each line's letter choosing it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace shell {

struct ChoiceLine {
  std::string Text;         // code page 437, as PopupItems holds it
  std::uint8_t Letter = 0;  // 0: none
  bool Choosable = true;    // false: a line that only tells something
};

// Shows the lines as a menu at (x, y), the bar on line `first`, until one
// is chosen (its number, from 1) or the menu is left with Esc or the right
// button (0).  MenuChoice is the caller's again afterwards.
int ChooseLine(const std::vector<ChoiceLine>& lines, int first, int x, int y);

// The same where typing narrows the list: `filter` holds what has been
// typed (Backspace takes a character back) and `lines` makes the lines for
// it.  A line is chosen with Enter or a click only, since every key types;
// after each key the bar goes to the first line that can be chosen.
using LinesFor = std::function<std::vector<ChoiceLine>(const std::string& filter)>;
int ChooseNarrowing(std::string& filter, const LinesFor& lines, int first, int x, int y);

}  // namespace shell
