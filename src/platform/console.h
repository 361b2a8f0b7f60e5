// The text console: windows, colours, output with wrap and scroll, the DOS
// line editor, single keys, the speaker and the wait.  Coordinates are
// 1-based; the cursor operations are relative to the active window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pstring.h"

namespace platform {

// ---- output ----
void SetWindow(int left, int top, int right, int bottom);
void ClearWindow();
void PlaceCursor(int column, int row);
int WindowColumn();
int WindowRow();
void SetForeground(int colour);
void SetBackground(int colour);
void PutChar(std::uint8_t ch);
void PutText(std::string_view s);
void PutNumber(long n);
void NewLine();

// ---- line input ----
// Reads the pending characters up to the carriage return, at most max.  A
// new line is typed into a field of max characters (126 at most): typing
// stops there with a beep, so the screen shows exactly what is kept.
void ReadText(std::string& s, std::size_t max);
template <std::size_t N>
void ReadText(PString<N>& s, std::size_t max = N) {
  std::string t;
  ReadText(t, max < N ? max : N);
  s = t;
}
std::uint8_t ReadChar();
void SkipLine();

// ---- keyboard ----
bool KeyWaiting();
std::uint8_t GetKey();

// While one lives, the program reads text (the line editor, an entry
// field): keys also give the codes that stand for typed characters the PC
// has no key for (machine::DeliverText).
class TextInputScope {
 public:
  TextInputScope();
  ~TextInputScope();
  TextInputScope(const TextInputScope&) = delete;
  TextInputScope& operator=(const TextInputScope&) = delete;

 private:
  bool was_;
};

// ---- speaker and time ----
void ToneOn(int hz);
void ToneOff();
void Pause(unsigned ms);

// The console state the toolkit and the tests look at.
struct ConsoleState {
  int Left = 1, Top = 1, Right = 80, Bottom = 25;
  std::uint8_t TextAttr = 0x07;
};
extern ConsoleState Console;

// Blocks until a key (wantKeys) or a mouse report (wantMouse) is pending,
// running the before-wait step (the printer finishes its job there) and
// presenting the screen first.
void WaitForInput(bool wantKeys, bool wantMouse);
// What runs each time the program is about to wait for input; nullptr for
// nothing.  Kept across ResetConsole: the layer that installs it owns it.
void SetBeforeWait(void (*step)());

// Acts on a pending break key: "^C", a line end, exit code 255.
void CheckBreak();

// Forgets the pending input line and the previous line (tests).
void ResetConsole();

}  // namespace platform
