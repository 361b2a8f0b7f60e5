#include "popup/events.h"

#include <optional>

#include "platform/console.h"
#include "platform/machine.h"
#include "popup/popup.h"

namespace popup {

using namespace platform;

std::uint16_t MouseX = 0, MouseY = 0;
bool LeftDown = false, RightDown = false;
bool PointerMoved = false;

bool MousePresent() {
  std::uint32_t v = machine::GetIntVector(0x33);
  if (v == 0) return false;
  return machine::PeekByte(static_cast<std::uint16_t>(v >> 16), static_cast<std::uint16_t>(v & 0xFFFF)) != 0xCF;
}

void MouseCall(std::uint16_t& ax, std::uint16_t& bx, std::uint16_t& cx, std::uint16_t& dx) {
  machine::Regs r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  machine::Int33(r);
  ax = r.ax;
  bx = r.bx;
  cx = r.cx;
  dx = r.dx;
}

void MouseHide() {
  std::uint16_t ax = 2, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
}

void MouseState() {
  std::uint16_t ax = 3, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
  LeftDown = (bx & 1) != 0;
  RightDown = (bx & 2) != 0;
  MouseX = cx;
  MouseY = dx;
}

void MouseMoveTo(std::uint16_t x, std::uint16_t y) {
  std::uint16_t ax = 4, bx = 0, cx = x, dx = y;
  MouseCall(ax, bx, cx, dx);
}

void WaitButtonsUp() {
  while (LeftDown || RightDown) {
    // The stored state may be stale: a line read in between has taken the
    // release report without anyone asking the driver.  Ask first, then
    // sleep until a mouse report arrives instead of asking again and again.
    MouseState();
    if ((LeftDown || RightDown) && !machine::MouseInputPending()) WaitForInput(false, true);
  }
}

std::uint8_t ReadEvent() {
  std::uint8_t code = 0;
  PointerMoved = false;
  if (!MousePresent()) {
    code = GetKey();
  } else {
    MouseMoveTo(320, 100);
    const std::optional<machine::Cell> pointerWas = machine::VisiblePointer();
    WaitButtonsUp();
    bool moved = false;
    bool key = false;
    for (;;) {
      MouseState();
      // The visible pointer's first report says only where it is: no push,
      // but the pointer has come to a cell all the same.
      if (machine::VisiblePointer() != pointerWas) code = EvRight, moved = true;
      if (MouseX > 328) code = EvRight, moved = true;
      if (MouseX < 312) code = EvLeft, moved = true;
      if (MouseY > 108) code = EvDown, moved = true;
      if (MouseY < 92) code = EvUp, moved = true;
      key = KeyWaiting();
      if (LeftDown || RightDown || moved || key) break;
      // Nothing to report: block until the next key or mouse report, where
      // the DOS program would spin.
      if (!machine::MouseInputPending()) WaitForInput(true, true);
    }
    if (LeftDown) code = EvSelect;
    if (RightDown) code = EvCancel;
    if (key) code = GetKey();
    PointerMoved = code >= EvRight && code <= EvUp && machine::VisiblePointer() != pointerWas;
  }
  LastKey = code;
  return code;
}

bool PointerCell(int& col, int& row) {
  std::optional<machine::Cell> at = machine::VisiblePointer();
  if (!at) return false;
  col = at->Col + 1;
  row = at->Row + 1;
  return true;
}

void FlushInput() {
  if (MousePresent()) WaitButtonsUp();
  while (KeyWaiting()) LastKey = GetKey();
  LastKey = FlushedKey;
}

}  // namespace popup
