// The program's shared tunes and its two standard notices.
#pragma once

void ErrorBuzz();
void SaveChime();
void PrinterChime();
void ShowExiting();
void ShowInvalidResponse();
