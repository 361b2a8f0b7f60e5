// Drawing: video memory presented on the terminal through ncurses, cell by
// changed cell, in the colours and glyphs the terminal has, with the cursor
// where the BIOS has it and in its shape; a window too small for the screen
// shows a request to enlarge it instead.
#pragma once

#include <cstdint>

#include "platform/machine.h"
#include "platform/terminal_takeover.h"

namespace platform {

class TerminalScreen {
 public:
  // Once ncurses has started: finds the colours and the cursor shapes the
  // terminal has, hides the cursor and measures the window.  Pushes what
  // gives the user's cursor back.
  void Start(int outFd, bool utf8, UndoList& undo);

  bool HasColour() const { return palette_ != Palette::None; }
  // The window cannot show the screen; the request to enlarge it is shown.
  bool TooSmall() const { return tooSmall_; }

  // The terminal's cell (0-based) where the screen's top-left cell is drawn.
  machine::Cell Origin() const { return origin_; }

  // Draws what changed since the last frame.
  void Present();
  // The window changed size: measure it again and draw every cell.
  void Resized();
  // The terminal is given back for a while: the user's cursor shape, the
  // cursor shown.  Resized() draws everything again afterwards.
  void Leave();

 private:
  enum class Palette { None, Eight, Sixteen };

  void Fit();
  void InitColours();
  short PairOf(int fg, int bg) const;
  void DrawCell(int col, int row);
  void DrawEnlargeRequest();
  void ShowCursor(bool visible);
  void SendShape(int decscusr);

  bool live_ = false;  // between Start and the restore
  int outFd_ = 1;
  bool utf8_ = true;
  Palette palette_ = Palette::None;
  const char* setShape_ = nullptr;  // terminfo Ss, when the terminal has it

  // What the terminal shows now.
  std::uint64_t shownGeneration_ = 0;
  std::uint8_t shown_[machine::VideoBytes] = {};  // the video memory last drawn
  bool dirty_ = true;                             // draw every cell, whatever changed
  bool tooSmall_ = false;
  machine::Cell origin_;
  int cursorShown_ = -1;  // -1 unknown, 0 hidden, 1 shown
  int shapeShown_ = 0;    // DECSCUSR value sent, 0 none
};

}  // namespace platform
