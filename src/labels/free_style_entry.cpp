#include "labels/free_style_entry.h"

#include <string>

#include "labels/read_label_line.h"
#include "platform/console.h"
#include "popup/border.h"
#include "popup/frames.h"
#include "popup/popup.h"

namespace labels {

using namespace platform;
using namespace popup;

void EnterLargeFreeStyle() {
  ClearPage();
  SetForeground(14);
  // The inside, columns 16 to 50 and rows 3 to 18, is the text area of one
  // large label: sixteen rows of 35 columns.
  DrawDoubleBorder(15, 2, 51, 19);

  DrawFrame(4, 20, 62, 23);
  SetForeground(15);
  SetBackground(2);
  PlaceCursor(9, 21);
  PutText("Stay inside the Yellow Border for Print to fit");
  PlaceCursor(9, 22);
  PutText("          on 3 7/8\" X 2 7/8\" Label");
  SetBackground(ScreenBg);

  // A line takes what the border holds, the width that fits the label:
  // typing stops at the right border.
  PlaceCursor(1, 3);
  for (int k = 1; k <= 16; ++k) {
    PutText("Input line " + std::to_string(k) + " ");
    PlaceCursor(16, k + 2);
    ReadLabelLine(k, 51 - 16);
  }
}

void EnterSmallFreeStyle() {
  ClearPage();
  // The brackets (columns 16 and 49) mark the 32 columns of a small label,
  // and a line takes what they hold.
  constexpr int Width = 32;
  for (int k = 1; k <= 4; ++k) {
    PlaceCursor(2, k + 1);
    PutText("Input line " + std::to_string(k) + "  [" + std::string(Width, ' ') + "]");
    PlaceCursor(17, k + 1);
    ReadLabelLine(10 + k, Width);
  }
}

}  // namespace labels
