// Keyboard and mouse merged into one stream of 8-bit codes.  The mouse is
// read like a joystick: recentred at every call, a push beyond the dead zone
// is one movement code, the buttons are Enter and Esc.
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

std::uint8_t ReadEvent();
void FlushInput();
bool MousePresent();
void WaitButtonsUp();
void MouseState();
void MouseMoveTo(std::uint16_t x, std::uint16_t y);
void MouseHide();
void MouseCall(std::uint16_t& ax, std::uint16_t& bx, std::uint16_t& cx, std::uint16_t& dx);

}  // namespace popup
