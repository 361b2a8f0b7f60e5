#include "popup/border.h"

#include "platform/console.h"
#include "platform/glyphs.h"

namespace popup {

using namespace platform;

void DrawDoubleBorder(int x1, int y1, int x2, int y2) {
  PlaceCursor(x1, y1);
  PutChar(glyph::DoubleTopLeft);
  for (int col = x1 + 1; col < x2; ++col) PutChar(glyph::DoubleHorizontal);
  PutChar(glyph::DoubleTopRight);
  for (int row = y1 + 1; row < y2; ++row) {
    PlaceCursor(x1, row);
    PutChar(glyph::DoubleVertical);
    PlaceCursor(x2, row);
    PutChar(glyph::DoubleVertical);
  }
  PlaceCursor(x1, y2);
  PutChar(glyph::DoubleBottomLeft);
  for (int col = x1 + 1; col < x2; ++col) PutChar(glyph::DoubleHorizontal);
  PutChar(glyph::DoubleBottomRight);
}

}  // namespace popup
