// The double-line border every box, frame and label outline is drawn with.
#pragma once

namespace popup {

// Draws the corners and edges of the rectangle from column x1, row y1 to
// column x2, row y2 in the current colours; the inside is left as it is.
// The cursor ends just right of the bottom-right corner.
void DrawDoubleBorder(int x1, int y1, int x2, int y2);

}  // namespace popup
