// Keyboard and mouse merged into one stream of 8-bit codes.  The mouse is
// read like a joystick: recentred at every call, a push beyond the dead zone
// is one movement code, the buttons are Enter and Esc.
#pragma once

#include <cstdint>

constexpr std::uint8_t EvRight = 170;
constexpr std::uint8_t EvLeft = 171;
constexpr std::uint8_t EvDown = 172;
constexpr std::uint8_t EvUp = 173;
constexpr std::uint8_t EvSelect = 174;
constexpr std::uint8_t EvCancel = 175;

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
