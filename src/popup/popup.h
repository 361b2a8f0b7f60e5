// The pop-up toolkit's core: the shared state every dialog works through,
// box placement and drawing, the stack of saved screens, the menu and notice
// dialogs and cursor control.
#pragma once

#include <cstdint>

#include "platform/pstring.h"

namespace popup {

constexpr int MaxItems = 46;
constexpr int MaxScreens = 10;

// ---- the shared state callers and dialogs talk through --------------------

// Lines 1 to 46; index 0 is unused so that line numbers read as they count.
extern platform::String76 PopupItems[MaxItems + 1];
extern std::uint8_t PopupCount;
extern std::int16_t PopupWidth;
extern std::int16_t BoxX, BoxY;
extern std::uint8_t MenuChoice;
extern std::uint8_t LastKey;
extern platform::String80 Response;
extern bool SoundOn;
extern std::uint8_t ScreenDepth;

extern std::uint8_t ScreenFg, ScreenBg, ItemFg, BoxBg, BarFg, BarBg, FrameFg, ShadowColor;

// Puts every piece of the toolkit's state, the mouse's included, back where
// the program starts, and frees the saved screens.
void ResetState();

struct SavedScreen {
  std::uint8_t Cells[4000];
  std::uint8_t CursorCol;
  std::uint8_t CursorRow;
};

void PopupInit();
void CountItems();
void MeasureItems();
void PlaceBox();
void SaveScreen();
void DropSavedScreens();
void DrawListBox(int x, int y, int width, int count);
void OpenBox(int x, int y);
void CloseBox();
void ClearPage();
void ShowMenu(int x, int y);
void ShowNotice(int x, int y);
// A notice on a box of another colour; boxes are green (BoxBg 2) again
// afterwards, however the notice ends.
void ShowNoticeIn(std::uint8_t boxColour, int x, int y);
// The screen is monochrome text (video mode 7): no colours, only the
// attributes the monochrome adapter reads.
bool MonoMode();
void KeyClick();
void HideCursor();
void CursorBig();
void CursorNormal();
[[noreturn]] void CloseDown();

// Only the letters a to z change.
inline std::uint8_t UpCase(std::uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 32) : c; }

}  // namespace popup
