#include "popup/frames.h"

#include "platform/console.h"
#include "popup/border.h"
#include "popup/popup.h"

namespace popup {

using namespace platform;

void DrawFrame(int x1, int y1, int x2, int y2) {
  SetBackground(ShadowColor);
  SetWindow(x1 + 1, y1 + 1, x2 + 1, y2 + 1);
  ClearWindow();
  SetBackground(BoxBg);
  SetWindow(x1, y1, x2, y2);
  ClearWindow();
  SetWindow(1, 1, 80, 25);
  SetForeground(FrameFg);
  DrawDoubleBorder(x1, y1, x2, y2);
  SetForeground(ShadowColor);
  SetBackground(ShadowColor);
  PlaceCursor(x2, y2 + 1);
  PutChar(' ');
  PlaceCursor(x2, y2 + 1);
}

void ConfirmTune() {
  if (!SoundOn) return;
  ToneOn(1000);
  Pause(80);
  ToneOn(2000);
  Pause(80);
  ToneOn(4000);
  Pause(80);
  ToneOff();
}

}  // namespace popup
