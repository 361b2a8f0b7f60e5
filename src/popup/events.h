// Keyboard and mouse merged into one stream of 8-bit codes.  The mouse is
// read like a joystick: recentred at every call, a push beyond the dead zone
// is one movement code, the buttons are Enter and Esc.  Where the display
// shows a pointer of its own (a terminal does), that pointer going onto
// another cell is a movement too, and the menus follow where it is.
#pragma once

#include <cstdint>

#include "platform/keys.h"

namespace popup {

// The event codes the toolkit hands its callers beside ordinary keys.
using platform::EvCancel;
using platform::EvDown;
using platform::EvLeft;
using platform::EvRight;
using platform::EvSelect;
using platform::EvUp;

extern std::uint16_t MouseX, MouseY;
extern bool LeftDown, RightDown;

// The movement ReadEvent last gave was the visible pointer going onto
// another cell (not the wheel, not a push of a hidden pointer).
extern bool PointerMoved;

std::uint8_t ReadEvent();
// The cell, 1-based, of the pointer the user sees; false while the display
// shows none (the DOS screen hid the driver's pointer).
bool PointerCell(int& col, int& row);
void FlushInput();
bool MousePresent();
void WaitButtonsUp();
void MouseState();
void MouseMoveTo(std::uint16_t x, std::uint16_t y);
void MouseHide();
void MouseCall(std::uint16_t& ax, std::uint16_t& bx, std::uint16_t& cx, std::uint16_t& dx);

}  // namespace popup
