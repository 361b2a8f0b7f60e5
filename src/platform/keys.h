// The codes of the one input stream the console and the toolkit read: typed
// characters and control keys, the PC scan codes that follow a 0 for an
// extended key, and the toolkit's mouse events, which travel in the same
// byte.  Every reader names them from here.
#pragma once

#include <cstdint>

namespace platform {

namespace key {
constexpr std::uint8_t Extended = 0;  // a scan code follows
constexpr std::uint8_t CtrlA = 1;
constexpr std::uint8_t CtrlC = 3;  // the break key
constexpr std::uint8_t CtrlD = 4;
constexpr std::uint8_t CtrlF = 6;
constexpr std::uint8_t Backspace = 8;
constexpr std::uint8_t Tab = 9;
constexpr std::uint8_t LineFeed = 10;
constexpr std::uint8_t Enter = 13;
constexpr std::uint8_t CtrlS = 19;
constexpr std::uint8_t Esc = 27;
constexpr std::uint8_t Space = 32;
constexpr std::uint8_t Del = 127;  // what most terminals send for Backspace
}  // namespace key

// The control codes the console acts on when they are written.
namespace ctl {
constexpr std::uint8_t Bell = 7;
constexpr std::uint8_t Backspace = 8;
constexpr std::uint8_t LineFeed = 10;
constexpr std::uint8_t CarriageReturn = 13;
}  // namespace ctl

// PC scan codes of the extended keys.
namespace scan {
constexpr std::uint8_t ShiftTab = 15;
constexpr std::uint8_t F1 = 59;  // F1 to F10 follow in order
constexpr std::uint8_t F7 = 65;
constexpr std::uint8_t F8 = 66;
constexpr std::uint8_t F9 = 67;
constexpr std::uint8_t F10 = 68;
constexpr std::uint8_t Home = 71;
constexpr std::uint8_t Up = 72;
constexpr std::uint8_t PgUp = 73;
constexpr std::uint8_t Left = 75;
constexpr std::uint8_t Right = 77;
constexpr std::uint8_t End = 79;
constexpr std::uint8_t Down = 80;
constexpr std::uint8_t PgDn = 81;
constexpr std::uint8_t Insert = 82;
constexpr std::uint8_t Delete = 83;
constexpr std::uint8_t AltDigit1 = 120;  // Alt-1 to Alt-9 follow in order
constexpr std::uint8_t AltDigit0 = 129;
constexpr std::uint8_t AltMinus = 130;
constexpr std::uint8_t AltEquals = 131;
constexpr std::uint8_t F11 = 133;
constexpr std::uint8_t F12 = 134;
}  // namespace scan

// The toolkit's mouse events: movements and the two buttons, delivered
// beside ordinary key codes.
constexpr std::uint8_t EvRight = 170;
constexpr std::uint8_t EvLeft = 171;
constexpr std::uint8_t EvDown = 172;
constexpr std::uint8_t EvUp = 173;
constexpr std::uint8_t EvSelect = 174;
constexpr std::uint8_t EvCancel = 175;

// What FlushInput leaves in LastKey: no key at all.
constexpr std::uint8_t FlushedKey = 126;

}  // namespace platform
