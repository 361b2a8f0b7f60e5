#include "cues/cues.h"

#include <string>

#include "platform/console.h"
#include "popup/popup.h"

namespace cues {

using namespace platform;
using namespace popup;

namespace {

constexpr std::uint8_t Grey = 7;
constexpr std::uint8_t Red = 4;

void Tone(int hz, unsigned ms) {
  ToneOn(hz);
  Pause(ms);
}
void Silence(unsigned ms) {
  ToneOff();
  Pause(ms);
}

}  // namespace

void ErrorBuzz() {
  Tone(120, 200);
  ToneOff();
}

void SaveChime() {
  Pause(200);
  for (int i = 0; i < 3; ++i) {
    Tone(400, 100);
    Silence(40);
  }
  Tone(125, 800);
  ToneOff();
}

void PrinterChime() {
  Tone(800, 250);
  Silence(100);
  Tone(650, 250);
  Silence(100);
  Tone(500, 250);
  ToneOff();
}

void ShowRefusal(int x, int y) {
  if (SoundOn) ErrorBuzz();
  ShowNoticeIn(Red, x, y);
}

void ShowExiting() {
  PopupItems[1] = "     Your Response = '" + Response.Str() + "'  ";
  PopupItems[2] = "          Exiting";
  PopupItems[3] = "       Click Mouse or";
  PopupItems[4] = "  Press Any Key To Continue...";
  ShowNoticeIn(Grey, -1, -1);
}

void ShowInvalidResponse() {
  PopupItems[1] = "      '" + Response.Str() + "' Invalid Response";
  PopupItems[2] = "    Press Any Key To Continue...";
  ShowRefusal(-1, 10);
}

}  // namespace cues
