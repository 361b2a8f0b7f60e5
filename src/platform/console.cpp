#include "platform/console.h"

#include <algorithm>
#include <cstring>

#include "platform/devices.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "platform/runtime.h"

namespace platform {

ConsoleState Console;

namespace {

using machine::Cursor;

constexpr std::size_t LineLimit = 126;

struct LineInput {
  std::string Pending;   // the typed line with CR LF behind it
  std::size_t Pos = 0;   // read position in Pending
  std::string Previous;  // the line before, for Ctrl-D and Ctrl-F
};
LineInput Input;

void ScrollWindowUp() {
  const ConsoleState& w = Console;
  for (int row = w.Top; row < w.Bottom; ++row) {
    std::memmove(&machine::CellChar(w.Left - 1, row - 1), &machine::CellChar(w.Left - 1, row),
                 static_cast<std::size_t>(w.Right - w.Left + 1) * 2);
  }
  for (int col = w.Left; col <= w.Right; ++col) {
    machine::CellChar(col - 1, w.Bottom - 1) = ' ';
    machine::CellAttr(col - 1, w.Bottom - 1) = w.TextAttr;
  }
}

void LineFeed() {
  ++Cursor.Row;
  if (Cursor.Row > Console.Bottom - 1) {
    ScrollWindowUp();
    Cursor.Row = Console.Bottom - 1;
  }
}

void Beep() {
  ToneOn(800);
  Pause(100);
  ToneOff();
}

// One character to the console, without looking at the break key.
void Emit(std::uint8_t ch) {
  ++machine::VideoGeneration;
  switch (ch) {
    case ctl::CarriageReturn: Cursor.Col = Console.Left - 1; return;
    case ctl::LineFeed: LineFeed(); return;
    case ctl::Backspace:
      if (Cursor.Col > Console.Left - 1) --Cursor.Col;
      return;
    case ctl::Bell: Beep(); return;
    default: break;
  }
  // A parked cursor lies below the screen: what is written there is not seen.
  if (Cursor.Row >= 0 && Cursor.Row < machine::ScreenRows && Cursor.Col >= 0 && Cursor.Col < machine::ScreenCols) {
    machine::CellChar(Cursor.Col, Cursor.Row) = ch;
    machine::CellAttr(Cursor.Col, Cursor.Row) = Console.TextAttr;
  }
  ++Cursor.Col;
  if (Cursor.Col > Console.Right - 1) {
    Cursor.Col = Console.Left - 1;
    LineFeed();
  }
}

void Wipe() {
  Emit(ctl::Backspace);
  Emit(' ');
  Emit(ctl::Backspace);
}

// The DOS line editor: reads one typed line of at most `limit` characters
// with echo at the cursor.  A character typed into a full line is not taken:
// the bell says so, once for a paste (the keys behind it waiting already),
// not once for each of its characters.
void ReadLine(std::size_t limit) {
  TextInputScope typing;
  std::string line;
  bool rung = false;  // for the keys of a paste past the edge
  for (;;) {
    std::uint8_t k = GetKey();
    if (k == key::Extended) {
      // A cursor or function key is no text: its scan code is not a letter.
      GetKey();
      continue;
    }
    if (k >= key::Space) {
      if (line.size() < limit) {
        line.push_back(static_cast<char>(k));
        Emit(k);
      } else {
        if (!rung) Emit(ctl::Bell);
        rung = KeyWaiting();
      }
    } else if (k == key::Backspace || k == key::CtrlS) {
      if (!line.empty()) {
        line.pop_back();
        Wipe();
      }
    } else if (k == key::Esc || k == key::CtrlA) {
      while (!line.empty()) {
        line.pop_back();
        Wipe();
      }
    } else if (k == key::CtrlD || k == key::CtrlF) {
      // Copy back from the previous line at the same place: one character,
      // or all the rest.
      do {
        if (line.size() >= Input.Previous.size() || line.size() >= limit) break;
        char c = Input.Previous[line.size()];
        line.push_back(c);
        Emit(static_cast<std::uint8_t>(c));
      } while (k == key::CtrlF);
    } else if (k == key::Enter) {
      Emit(ctl::CarriageReturn);
      Emit(ctl::LineFeed);
      break;
    }
  }
  Input.Previous = line;
  Input.Pending = line + "\r\n";
  Input.Pos = 0;
}

bool LinePending() { return Input.Pos < Input.Pending.size(); }

void (*BeforeWait)() = nullptr;

}  // namespace

void CheckBreak() {
  if (!machine::BreakPending()) return;
  Emit('^');
  Emit('C');
  Emit(ctl::CarriageReturn);
  Emit(ctl::LineFeed);
  CurrentDisplay().Present();
  throw ProgramExit{BreakExitCode, {}};
}

void SetBeforeWait(void (*step)()) { BeforeWait = step; }

void WaitForInput(bool wantKeys, bool wantMouse) {
  for (;;) {
    CurrentDisplay().PollInput();
    CheckBreak();
    // Mouse reports that nobody asks for must not pile up and be replayed
    // later as movements.
    if (!wantMouse) machine::DrainMouse();
    if ((wantKeys && machine::KeysPending()) || (wantMouse && machine::MouseInputPending())) return;
    if (BeforeWait) BeforeWait();
    CurrentDisplay().Present();
    CurrentDisplay().WaitInput(-1);
  }
}

void ResetConsole() {
  Console = ConsoleState{};
  Input = LineInput{};
}

void SetWindow(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > machine::ScreenCols || bottom > machine::ScreenRows || left > right ||
      top > bottom)
    return;
  Console.Left = left;
  Console.Top = top;
  Console.Right = right;
  Console.Bottom = bottom;
  Cursor.Col = left - 1;
  Cursor.Row = top - 1;
  ++machine::VideoGeneration;
}

void ClearWindow() {
  CheckBreak();
  for (int row = Console.Top; row <= Console.Bottom; ++row)
    for (int col = Console.Left; col <= Console.Right; ++col) {
      machine::CellChar(col - 1, row - 1) = ' ';
      machine::CellAttr(col - 1, row - 1) = Console.TextAttr;
    }
  Cursor.Col = Console.Left - 1;
  Cursor.Row = Console.Top - 1;
  ++machine::VideoGeneration;
}

void PlaceCursor(int column, int row) {
  if (column < 1 || row < 1 || Console.Left + column - 1 > Console.Right || Console.Top + row - 1 > Console.Bottom)
    return;
  Cursor.Col = Console.Left + column - 2;
  Cursor.Row = Console.Top + row - 2;
  ++machine::VideoGeneration;
}

int WindowColumn() { return Cursor.Col - Console.Left + 2; }
int WindowRow() { return Cursor.Row - Console.Top + 2; }

void SetForeground(int colour) {
  Console.TextAttr = static_cast<std::uint8_t>((Console.TextAttr & 0x70) | (colour & 0x0F));
}

void SetBackground(int colour) {
  Console.TextAttr = static_cast<std::uint8_t>((Console.TextAttr & 0x0F) | ((colour & 0x07) << 4));
}

void PutChar(std::uint8_t ch) {
  CheckBreak();
  Emit(ch);
}

void PutText(std::string_view s) {
  CheckBreak();
  for (char c : s) Emit(static_cast<std::uint8_t>(c));
}

void PutNumber(long n) { PutText(std::to_string(n)); }

void NewLine() {
  CheckBreak();
  Emit(ctl::CarriageReturn);
  Emit(ctl::LineFeed);
}

void ReadText(std::string& s, std::size_t max) {
  CheckBreak();
  if (!LinePending()) ReadLine(std::min(max, LineLimit));
  s.clear();
  auto& in = Input;
  while (in.Pos < in.Pending.size() && in.Pending[in.Pos] != '\r' && s.size() < max) s.push_back(in.Pending[in.Pos++]);
}

std::uint8_t ReadChar() {
  CheckBreak();
  if (!LinePending()) ReadLine(LineLimit);
  return static_cast<std::uint8_t>(Input.Pending[Input.Pos++]);
}

void SkipLine() {
  CheckBreak();
  auto& in = Input;
  for (;;) {
    if (!LinePending()) ReadLine(LineLimit);
    while (in.Pos < in.Pending.size()) {
      if (in.Pending[in.Pos++] == '\r') {
        if (in.Pos < in.Pending.size() && in.Pending[in.Pos] == '\n') ++in.Pos;
        return;
      }
    }
  }
}

bool KeyWaiting() {
  CurrentDisplay().PollInput();
  CheckBreak();
  return machine::KeysPending();
}

std::uint8_t GetKey() {
  CheckBreak();
  if (!machine::KeysPending()) WaitForInput(true, false);
  return machine::TakeKeyCode();
}

TextInputScope::TextInputScope() : was_(machine::TextInput()) { machine::SetTextInput(true); }
TextInputScope::~TextInputScope() { machine::SetTextInput(was_); }

void ToneOn(int hz) {
  if (hz < 19) return;
  CurrentSound().SetTone(hz);
}

void ToneOff() { CurrentSound().SetTone(0); }

void Pause(unsigned ms) {
  if (ms == 0) return;
  ms = std::min(ms, 65535u);
  auto& clock = CurrentClock();
  CurrentDisplay().Present();
  clock.SleepUntil(clock.NowMs() + ms);
}

}  // namespace platform
