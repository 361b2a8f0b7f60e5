#include "popup/popup.h"

#include <cstring>
#include <memory>
#include <new>

#include "platform/console.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "platform/runtime.h"
#include "popup/border.h"
#include "popup/events.h"

namespace popup {

using namespace platform;

namespace {

// The toolkit's own colours, before the shell sets its scheme.
struct Colours {
  std::uint8_t ScreenFg, ScreenBg, ItemFg, BoxBg, BarFg, BarBg, FrameFg, ShadowColor;
};
constexpr Colours StartColours{15, 1, 15, 2, 0, 15, 0, 0};

}  // namespace

String76 PopupItems[MaxItems + 1];
std::uint8_t PopupCount = 0;
std::int16_t PopupWidth = 0;
std::int16_t BoxX = 0, BoxY = 0;
std::uint8_t MenuChoice = 0;
std::uint8_t LastKey = 0;
String80 Response;
bool SoundOn = true;
std::uint8_t ScreenDepth = 0;

std::uint8_t ScreenFg = StartColours.ScreenFg, ScreenBg = StartColours.ScreenBg, ItemFg = StartColours.ItemFg,
             BoxBg = StartColours.BoxBg, BarFg = StartColours.BarFg, BarBg = StartColours.BarBg,
             FrameFg = StartColours.FrameFg, ShadowColor = StartColours.ShadowColor;

namespace {

// Levels 1 to 10; a level holds storage only while it is filled.
std::unique_ptr<SavedScreen> ScreenStack[MaxScreens + 1];
std::uint16_t RestoreSegment = machine::ColorSegment;

std::uint16_t VideoSegment() {
  return machine::PeekByte(0x0040, 0x0049) == 7 ? machine::MonoSegment : machine::ColorSegment;
}

void EmptyItems() {
  for (auto& line : PopupItems) line.Clear();
  PopupCount = 0;
}

void WriteBarRow(std::uint8_t fg, std::uint8_t bg) {
  PlaceCursor(BoxX + 1, BoxY + MenuChoice);
  SetForeground(fg);
  SetBackground(bg);
  for (int i = 0; i < PopupWidth + 2; ++i) PutChar(' ');
  PlaceCursor(BoxX + 2, BoxY + MenuChoice);
  PutText(PopupItems[MenuChoice]);
}

// The line of the open menu under the visible pointer, 0 for none: the
// stretch the bar covers on that line's row.
std::uint8_t LineUnderPointer() {
  int col = 0, row = 0;
  if (!PointerCell(col, row)) return 0;
  if (col < BoxX + 1 || col > BoxX + PopupWidth + 2) return 0;
  int line = row - BoxY;
  return line >= 1 && line <= PopupCount ? static_cast<std::uint8_t>(line) : 0;
}

// Where the display shows its pointer, the menu follows it: the pointer
// going onto a line puts the highlight there, going elsewhere moves
// nothing, and a left click on a line chooses that line.  A click outside
// the lines is Enter on the highlighted one, and the wheel, which leaves
// the pointer where it is, moves a line a notch, both as without it.  Gives
// the line the highlight goes to, 0 when it stays; a pointer movement
// becomes a sideways one, which moves nothing.
std::uint8_t FollowPointer() {
  int col = 0, row = 0;
  if (!PointerCell(col, row)) return 0;
  std::uint8_t line = LineUnderPointer();
  if (PointerMoved) {
    LastKey = EvRight;
    return line != MenuChoice ? line : 0;
  }
  if (LastKey == EvSelect && line != MenuChoice) return line;
  return 0;
}

void SetCursorLines(std::uint8_t first, std::uint8_t last) {
  machine::Regs r;
  r.ax = 0x0100;
  r.cx = static_cast<std::uint16_t>((first << 8) | last);
  machine::Int10(r);
}

void SetColours(const Colours& c) {
  ScreenFg = c.ScreenFg, ScreenBg = c.ScreenBg, ItemFg = c.ItemFg, BoxBg = c.BoxBg;
  BarFg = c.BarFg, BarBg = c.BarBg, FrameFg = c.FrameFg, ShadowColor = c.ShadowColor;
}

// Everything PopupInit and a reset agree on: no box, no answer, no mouse
// movement, the toolkit's colours.
void SetStartValues() {
  PopupCount = 0;
  PopupWidth = 0;
  SoundOn = true;
  SetColours(StartColours);
  MenuChoice = 0;
  LastKey = 0;
  Response.Clear();
  BoxX = BoxY = 0;
  MouseX = MouseY = 0;
  LeftDown = RightDown = false;
  PointerMoved = false;
}

}  // namespace

void ResetState() {
  DropSavedScreens();
  for (auto& line : PopupItems) line = String76{};
  Response = String80{};
  SetStartValues();
  RestoreSegment = machine::ColorSegment;
}

void PopupInit() {
  DropSavedScreens();
  SetStartValues();
  SetForeground(ScreenFg);
  SetBackground(ScreenBg);
  EmptyItems();
  if (MousePresent()) MouseHide();
  ClearWindow();
}

void CountItems() {
  PopupCount = MaxItems;
  while (PopupItems[PopupCount].empty() && PopupCount != 1) --PopupCount;
}

void MeasureItems() {
  CountItems();
  PopupWidth = 0;
  for (int i = 1; i <= PopupCount; ++i)
    if (static_cast<int>(PopupItems[i].size()) > PopupWidth)
      PopupWidth = static_cast<std::int16_t>(PopupItems[i].size());
}

void PlaceBox() {
  if (BoxX < 0) BoxX = static_cast<std::int16_t>(38 - PopupWidth / 2);
  if (BoxY < 0) BoxY = static_cast<std::int16_t>(11 - PopupCount / 2);
}

void SaveScreen() {
  if (ScreenDepth < MaxScreens) {
    ++ScreenDepth;
  } else {
    // Full: the newest copy takes level 10, and the screen that level held
    // (the one before the newest box) can no longer be restored.
    ScreenStack[ScreenDepth].reset();
  }
  auto* level = new (std::nothrow) SavedScreen;
  if (!level) RunError(IoErr::OutOfMemory, "saving the screen");
  ScreenStack[ScreenDepth].reset(level);
  RestoreSegment = VideoSegment();
  std::memcpy(level->Cells, machine::VideoMemory(RestoreSegment), sizeof level->Cells);
  level->CursorCol = static_cast<std::uint8_t>(WindowColumn());
  level->CursorRow = static_cast<std::uint8_t>(WindowRow());
}

void DropSavedScreens() {
  while (ScreenDepth > 0) ScreenStack[ScreenDepth--].reset();
}

void DrawListBox(int x, int y, int width, int count) {
  BoxX = static_cast<std::int16_t>(x);
  BoxY = static_cast<std::int16_t>(y);
  if (BoxX < 1 || BoxY < 1) PlaceBox();
  SaveScreen();
  SetBackground(ShadowColor);
  SetWindow(BoxX + 1, BoxY + 1, BoxX + width + 4, BoxY + count + 2);
  ClearWindow();
  SetBackground(BoxBg);
  SetWindow(BoxX, BoxY, BoxX + width + 3, BoxY + count + 1);
  ClearWindow();
  SetWindow(1, 1, 80, 25);
  SetForeground(FrameFg);
  DrawDoubleBorder(BoxX, BoxY, BoxX + width + 3, BoxY + count + 1);
  HideCursor();
}

void OpenBox(int x, int y) {
  BoxX = static_cast<std::int16_t>(x);
  BoxY = static_cast<std::int16_t>(y);
  MeasureItems();
  DrawListBox(BoxX, BoxY, PopupWidth, PopupCount);
  SetForeground(ItemFg);
  SetBackground(BoxBg);
  for (int i = 1; i <= PopupCount; ++i) {
    PlaceCursor(BoxX + 2, BoxY + i);
    PutText(PopupItems[i]);
  }
  HideCursor();
}

void CloseBox() {
  if (ScreenDepth > 0) {
    SavedScreen& level = *ScreenStack[ScreenDepth];
    std::memcpy(machine::VideoMemory(RestoreSegment), level.Cells, sizeof level.Cells);
    PlaceCursor(level.CursorCol, level.CursorRow);
    ScreenStack[ScreenDepth].reset();
    --ScreenDepth;
  }
  EmptyItems();
}

void ClearPage() {
  DropSavedScreens();
  SetWindow(1, 1, 80, 25);
  SetBackground(ScreenBg);
  SetForeground(ScreenFg);
  ClearWindow();
}

bool MonoMode() {
  machine::Regs r;
  r.ax = 0x0F00;
  machine::Int10(r);
  return (r.ax & 0xFF) == 7;
}

void KeyClick() {
  if (!SoundOn) return;
  ToneOn(200);
  Pause(10);
  ToneOff();
}

void HideCursor() {
  machine::Regs r;
  r.ax = 0x0200;
  r.bx = 0;
  r.dx = (25 << 8) | 1;
  machine::Int10(r);
}

void CursorBig() {
  if (MonoMode()) SetCursorLines(0, 13);
  else SetCursorLines(0, 7);
}

void CursorNormal() {
  if (MonoMode()) SetCursorLines(12, 13);
  else SetCursorLines(6, 7);
}

void ShowMenu(int x, int y) {
  OpenBox(x, y);
  if (MenuChoice == 0 || MenuChoice > PopupCount) MenuChoice = 1;
  do {
    WriteBarRow(BarFg, BarBg);
    HideCursor();
    LastKey = UpCase(ReadEvent());
    // With a pointer the user can see, the highlight goes where it points.
    const std::uint8_t pointed = FollowPointer();
    if ((LastKey != EvRight && LastKey != EvLeft) || pointed) KeyClick();
    WriteBarRow(ItemFg, BoxBg);
    if (pointed) MenuChoice = pointed;
    if (LastKey == key::Extended) {
      LastKey = GetKey();
      switch (LastKey) {
        case scan::Up: LastKey = EvUp; break;
        case scan::Down: LastKey = EvDown; break;
        case scan::Right: LastKey = EvRight; break;
        case scan::Left: LastKey = EvLeft; break;
        default: break;
      }
    }
    if (LastKey == EvDown) ++MenuChoice;
    if (LastKey == EvUp) --MenuChoice;
    if (LastKey == EvSelect) LastKey = key::Enter;
    if (LastKey == EvCancel) LastKey = key::Esc;
    if (MenuChoice > PopupCount) MenuChoice = 1;
    if (MenuChoice == 0) MenuChoice = PopupCount;
  } while (LastKey == EvDown || LastKey == EvUp || LastKey == EvRight || LastKey == EvLeft);
  CloseBox();
}

void ShowNotice(int x, int y) {
  FlushInput();
  OpenBox(x, y);
  do {
    LastKey = ReadEvent();
  } while (LastKey >= EvRight && LastKey <= EvUp);
  CloseBox();
}

void ShowNoticeIn(std::uint8_t boxColour, int x, int y) {
  struct GreenAgain {
    ~GreenAgain() { BoxBg = StartColours.BoxBg; }
  } greenAgain;
  BoxBg = boxColour;
  ShowNotice(x, y);
}

void CloseDown() {
  DropSavedScreens();
  SetForeground(15);
  SetBackground(0);
  SetWindow(1, 1, 80, 25);
  ClearWindow();
  EndProgram(0);
}

}  // namespace popup
