#include "labels/record_notices.h"

#include <string>

#include "cues/cues.h"
#include "popup/popup.h"

namespace labels {

using namespace popup;

void ShowRecordEchoNotice(std::string_view lead) {
  PopupItems[1] = std::string(lead) + Response.Str() + "'";
  PopupItems[2] = "Invalid Response";
  PopupItems[3] = "Press Any Key To Continue...";
  cues::ShowRefusal(-1, 10);
}

void ShowRecordZeroNotice() {
  PopupItems[1] = "Alpha or Zero is an invalid Record Number...Press Any Key";
  cues::ShowRefusal(-1, 10);
}

}  // namespace labels
