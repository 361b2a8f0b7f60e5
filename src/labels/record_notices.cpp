#include "labels/record_notices.h"

#include <string>

#include "popup/popup.h"
#include "shell/cues/cues.h"

void ShowRecordEchoNotice(std::string_view lead) {
  if (SoundOn) ErrorBuzz();
  BoxBg = 4;
  PopupItems[1] = std::string(lead) + Response.Str() + "'";
  PopupItems[2] = "Invalid Response";
  PopupItems[3] = "Press Any Key To Continue...";
  ShowNotice(-1, 10);
  BoxBg = 2;
}

void ShowRecordZeroNotice() {
  if (SoundOn) ErrorBuzz();
  BoxBg = 4;
  PopupItems[1] = "Alpha or Zero is an invalid Record Number...Press Any Key";
  ShowNotice(-1, 10);
  BoxBg = 2;
}
