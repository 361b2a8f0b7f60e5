// The emulated PC: text video memory, the video BIOS cursor, the BIOS data
// area's video mode byte, interrupt vectors, the keyboard buffer and the
// mouse driver.  The console and the toolkit work on this; a Display presents
// it and feeds it input.
#pragma once

#include <cstdint>
#include <optional>

namespace machine {

constexpr int ScreenCols = 80;
constexpr int ScreenRows = 25;
constexpr int VideoBytes = ScreenCols * ScreenRows * 2;

constexpr std::uint16_t ColorSegment = 0xB800;
constexpr std::uint16_t MonoSegment = 0xB000;

// Text video memory, character byte then attribute byte per cell.
extern std::uint8_t VideoRam[VideoBytes];

// Counts every change to video memory and the cursor, so a Display can skip
// a frame in which nothing changed.
extern std::uint64_t VideoGeneration;

// The BIOS cursor, counted from 0.  Row 25 is the row below the screen: the
// cursor is out of sight there.
struct CursorState {
  int Col = 0;
  int Row = 0;
  std::uint8_t StartLine = 6;  // scan lines; 6..7 is the colour underline
  std::uint8_t EndLine = 7;
};
extern CursorState Cursor;

inline std::uint8_t& CellChar(int col0, int row0) { return VideoRam[(row0 * ScreenCols + col0) * 2]; }
inline std::uint8_t& CellAttr(int col0, int row0) { return VideoRam[(row0 * ScreenCols + col0) * 2 + 1]; }

bool CursorVisible();
// A block cursor is one that starts at scan line 0.
bool CursorIsBlock();

// Registers of a software interrupt.
struct Regs {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  std::uint16_t es = 0;
};

void Int10(Regs& r);  // video BIOS: AH 1 cursor shape, AH 2 cursor position, AH 0Fh video mode
void Int33(Regs& r);  // mouse driver: AX 0 reset, 2 hide, 3 state, 4 set position

// DOS service 35h: the vector of interrupt n as segment << 16 | offset.
std::uint32_t GetIntVector(std::uint8_t n);
std::uint8_t PeekByte(std::uint16_t seg, std::uint16_t off);
// The 4000 bytes of text video memory at this segment (B000h or B800h).
std::uint8_t* VideoMemory(std::uint16_t seg);

// How the machine is equipped; the Display decides at start.
enum class MouseDriver { Installed, VectorToIret, NullVector };
void SetMouseDriver(MouseDriver m);
void SetVideoMode(std::uint8_t mode);  // 3 colour text, 7 monochrome text

// ---- input, fed by the Display ----------------------------------------

// A typed key: a character code, or 0 and a PC scan code for an extended key.
void DeliverKey(std::uint8_t ch, std::uint8_t scan = 0);
// A code that stands for a typed character the PC's keyboard has no key for
// (a transliteration of it, or '?'): text input takes it, and every other
// reader (menus, notices, questions) passes over it, so a pasted "€" types
// EUR in a field but never chooses E in a menu.
void DeliverText(std::uint8_t ch);
// Whether the program reads text now (the line editor, an entry field).
void SetTextInput(bool on);
bool TextInput();
// The mouse in driver units: a relative movement and/or the buttons now held
// (bit 0 left, bit 1 right; -1 leaves them as they are).  The driver takes one
// such report per state query, in order.
void DeliverMouse(int dx, int dy, int buttons = -1);
// A cell of the screen, counted from 0.  The pointer a terminal shows may
// also lie outside the screen, in the margin around it.
struct Cell {
  int Col = 0, Row = 0;
  bool operator==(const Cell&) const = default;
};
// A report from a display that shows a pointer of its own (a terminal
// does; the DOS driver's pointer is hidden): also the cell it is on.
void DeliverMouse(int dx, int dy, int buttons, Cell pointer);
// Where the pointer the user sees was at the last report the driver took;
// nothing while no display has shown one.
std::optional<Cell> VisiblePointer();
// Ctrl-C / Ctrl-Break: acted on at the next console read or write.
void DeliverBreak();

bool BreakPending();

// Keyboard buffer.  A key is two codes for an extended key.  Outside text
// input, the codes DeliverText put there are passed over.
bool KeysPending();
std::uint8_t TakeKeyCode();  // precondition: KeysPending()
int PendingKeyCount();
bool MouseInputPending();
// Applies every pending mouse report at once (while only keys are read).
void DrainMouse();

// Puts the machine back in its power-on state (tests start from it).
void Reset();

}  // namespace machine
