// The program's shared tunes and its standard notices.
#pragma once

namespace cues {

void ErrorBuzz();
void SaveChime();
void PrinterChime();
void ShowExiting();
void ShowInvalidResponse();
// A red notice refusing an answer, with the error buzz first when sound is
// on: the lines are the caller's, in PopupItems.
void ShowRefusal(int x, int y);

}  // namespace cues
