// Framed, shadowed panels behind a screen's own text, and the rising tune
// that confirms a setting.
#pragma once

namespace popup {

void DrawFrame(int x1, int y1, int x2, int y2);
void ConfirmTune();

}  // namespace popup
