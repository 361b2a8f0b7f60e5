#include "platform/machine.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include "platform/keys.h"

namespace machine {

std::uint8_t VideoRam[VideoBytes];
std::uint64_t VideoGeneration = 0;
CursorState Cursor;

namespace {

// Typed text beyond this many codes is dropped, like a full keyboard buffer,
// so a runaway paste cannot grow without bound.
constexpr std::size_t KeyBufferLimit = 8192;
constexpr std::size_t MouseQueueLimit = 8192;

constexpr std::uint32_t MouseVector = 0xC800'0010;  // where the driver "lives"
constexpr std::uint32_t IretVector = 0xF000'FF53;   // the BIOS's lone IRET

struct MouseReport {
  int Dx, Dy, Buttons;
  std::optional<Cell> Pointer;
};

struct KeyCode {
  std::uint8_t Code;
  bool TextOnly;  // from DeliverText
};

struct MachineState {
  std::uint8_t VideoMode = 3;
  MouseDriver Mouse = MouseDriver::VectorToIret;
  std::deque<KeyCode> Keys;
  bool TextInput = false;
  std::deque<MouseReport> MouseQueue;
  int MouseX = 320, MouseY = 100, Buttons = 0;
  std::optional<Cell> Pointer;
  bool PointerHidden = false;
  bool Break = false;
};

MachineState M;

void Touch() { ++VideoGeneration; }

}  // namespace

bool CursorVisible() {
  return Cursor.Row >= 0 && Cursor.Row < ScreenRows && Cursor.Col >= 0 && Cursor.Col < ScreenCols;
}

bool CursorIsBlock() { return Cursor.StartLine == 0; }

void Int10(Regs& r) {
  std::uint8_t ah = r.ax >> 8;
  switch (ah) {
    case 0x01:  // cursor scan lines CH..CL
      Cursor.StartLine = r.cx >> 8;
      Cursor.EndLine = r.cx & 0xFF;
      Touch();
      break;
    case 0x02:  // cursor position DH row, DL column (page BH; only page 0 exists)
      Cursor.Row = r.dx >> 8;
      Cursor.Col = r.dx & 0xFF;
      Touch();
      break;
    case 0x03:  // read cursor position and shape
      r.dx = static_cast<std::uint16_t>((Cursor.Row << 8) | Cursor.Col);
      r.cx = static_cast<std::uint16_t>((Cursor.StartLine << 8) | Cursor.EndLine);
      break;
    case 0x0F:  // video mode in AL, columns in AH, page in BH
      r.ax = static_cast<std::uint16_t>((ScreenCols << 8) | M.VideoMode);
      r.bx &= 0x00FF;
      break;
    default: break;
  }
}

void Int33(Regs& r) {
  if (M.Mouse != MouseDriver::Installed) return;
  switch (r.ax) {
    case 0:  // reset: installed, two buttons
      r.ax = 0xFFFF;
      r.bx = 2;
      M.PointerHidden = true;
      break;
    case 2: M.PointerHidden = true; break;
    case 3:
      if (!M.MouseQueue.empty()) {
        MouseReport m = M.MouseQueue.front();
        M.MouseQueue.pop_front();
        M.MouseX = std::clamp(M.MouseX + m.Dx, 0, 639);
        M.MouseY = std::clamp(M.MouseY + m.Dy, 0, 199);
        if (m.Buttons >= 0) M.Buttons = m.Buttons & 3;
        if (m.Pointer) M.Pointer = m.Pointer;
      }
      r.bx = static_cast<std::uint16_t>(M.Buttons);
      r.cx = static_cast<std::uint16_t>(M.MouseX);
      r.dx = static_cast<std::uint16_t>(M.MouseY);
      break;
    case 4:
      M.MouseX = std::clamp<int>(r.cx, 0, 639);
      M.MouseY = std::clamp<int>(r.dx, 0, 199);
      break;
    default: break;
  }
}

std::uint32_t GetIntVector(std::uint8_t n) {
  if (n != 0x33) return IretVector;
  switch (M.Mouse) {
    case MouseDriver::Installed: return MouseVector;
    case MouseDriver::VectorToIret: return IretVector;
    case MouseDriver::NullVector: return 0;
  }
  return 0;
}

std::uint8_t PeekByte(std::uint16_t seg, std::uint16_t off) {
  std::uint32_t linear = (static_cast<std::uint32_t>(seg) << 4) + off;
  if (linear == 0x449) return M.VideoMode;
  if (linear == ((IretVector >> 16) << 4) + (IretVector & 0xFFFF)) return 0xCF;
  if (linear == ((MouseVector >> 16) << 4) + (MouseVector & 0xFFFF)) return 0x55;  // push bp
  return 0;
}

std::uint8_t* VideoMemory(std::uint16_t /*seg*/) {
  // Both segments show the one text screen; the caller copies at most 4000
  // bytes.  Writers mark the frame as changed through the generation count.
  Touch();
  return VideoRam;
}

void SetMouseDriver(MouseDriver m) { M.Mouse = m; }
void SetVideoMode(std::uint8_t mode) { M.VideoMode = mode; }

void DeliverKey(std::uint8_t ch, std::uint8_t scan) {
  if (ch == platform::key::CtrlC && scan == 0) {  // the break key, never a typed code
    M.Break = true;
    return;
  }
  // An extended key takes two codes and goes in whole or not at all.
  const bool extended = ch == platform::key::Extended;
  if (M.Keys.size() + (extended ? 2 : 1) > KeyBufferLimit) return;
  M.Keys.push_back({ch, false});
  if (extended) M.Keys.push_back({scan, false});
}

void DeliverText(std::uint8_t ch) {
  if (M.Keys.size() + 1 > KeyBufferLimit) return;
  M.Keys.push_back({ch, true});
}

void SetTextInput(bool on) { M.TextInput = on; }
bool TextInput() { return M.TextInput; }

void DeliverMouse(int dx, int dy, int buttons) {
  if (M.Mouse != MouseDriver::Installed || M.MouseQueue.size() >= MouseQueueLimit) return;
  M.MouseQueue.push_back({dx, dy, buttons, std::nullopt});
}

void DeliverMouse(int dx, int dy, int buttons, Cell pointer) {
  if (M.Mouse != MouseDriver::Installed || M.MouseQueue.size() >= MouseQueueLimit) return;
  M.MouseQueue.push_back({dx, dy, buttons, pointer});
}

std::optional<Cell> VisiblePointer() { return M.Pointer; }

void DeliverBreak() { M.Break = true; }
bool BreakPending() { return M.Break; }

bool KeysPending() {
  // Dropped where a reader that is not text input meets them: text typed
  // ahead behind a menu's key stays for the field the menu opens.
  if (!M.TextInput)
    while (!M.Keys.empty() && M.Keys.front().TextOnly) M.Keys.pop_front();
  return !M.Keys.empty();
}

std::uint8_t TakeKeyCode() {
  KeysPending();
  std::uint8_t c = M.Keys.front().Code;
  M.Keys.pop_front();
  return c;
}

int PendingKeyCount() { return static_cast<int>(M.Keys.size()); }
bool MouseInputPending() { return !M.MouseQueue.empty(); }

void DrainMouse() {
  Regs r;
  while (!M.MouseQueue.empty()) {
    r.ax = 3;
    Int33(r);
  }
}

void Reset() {
  M = MachineState{};
  Cursor = CursorState{};
  for (int i = 0; i < VideoBytes; i += 2) {
    VideoRam[i] = ' ';
    VideoRam[i + 1] = 0x07;
  }
  Touch();
}

}  // namespace machine
