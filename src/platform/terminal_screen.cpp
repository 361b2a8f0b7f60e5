#include "platform/terminal_screen.h"

#include <curses.h>
#include <sys/ioctl.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace platform {
namespace {

constexpr char EnlargeRequest[] = "Please enlarge this window to 80 x 25";

// Cursor shapes for DECSCUSR: the terminal's own, and the two the BIOS has.
constexpr int UsersShape = 0;
constexpr int SteadyBlock = 2;
constexpr int SteadyUnderline = 4;

// PC colour order to the ANSI order: blue and red, cyan and brown swap places.
constexpr short AnsiOf[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                             COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The VT100 alternate character that draws a line-art shape.
chtype AcsOf(cp437::LineArt shape) {
  using enum cp437::LineArt;
  switch (shape) {
    case None: return 0;
    case Vertical: return ACS_VLINE;
    case Horizontal: return ACS_HLINE;
    case TopLeft: return ACS_ULCORNER;
    case TopRight: return ACS_URCORNER;
    case BottomLeft: return ACS_LLCORNER;
    case BottomRight: return ACS_LRCORNER;
    case LeftTee: return ACS_LTEE;
    case RightTee: return ACS_RTEE;
    case TopTee: return ACS_TTEE;
    case BottomTee: return ACS_BTEE;
    case Cross: return ACS_PLUS;
    case Block: return ACS_BLOCK;
    case Shade: return ACS_CKBOARD;
    case Degree: return ACS_DEGREE;
    case PlusMinus: return ACS_PLMINUS;
    case Bullet: return ACS_BULLET;
    case Diamond: return ACS_DIAMOND;
    case ArrowUp: return ACS_UARROW;
    case ArrowDown: return ACS_DARROW;
    case ArrowRight: return ACS_RARROW;
    case ArrowLeft: return ACS_LARROW;
    case LessEqual: return ACS_LEQUAL;
    case GreaterEqual: return ACS_GEQUAL;
    case Pi: return ACS_PI;
    case Sterling: return ACS_STERLING;
  }
  return 0;
}

}  // namespace

void TerminalScreen::Start(int outFd, bool utf8, UndoList& undo) {
  outFd_ = outFd;
  utf8_ = utf8;
  InitColours();
  const char* ss = tigetstr("Ss");
  setShape_ = ss && ss != reinterpret_cast<char*>(-1) ? ss : nullptr;
  ShowCursor(false);
  undo.Push([] { curs_set(1); });
  undo.Push([this] {
    if (shapeShown_) SendRaw(outFd_, tiparm(setShape_, UsersShape));
    shapeShown_ = UsersShape;
  });
  Fit();
  dirty_ = true;
  live_ = true;
  undo.Push([this] { live_ = false; });
}

// The one place that measures the window against the screen.
void TerminalScreen::Fit() {
  tooSmall_ = LINES < machine::ScreenRows || COLS < machine::ScreenCols;
  // A larger window shows the screen in its middle.
  origin_ =
      tooSmall_ ? machine::Cell{} : machine::Cell{(COLS - machine::ScreenCols) / 2, (LINES - machine::ScreenRows) / 2};
}

short TerminalScreen::PairOf(int fg, int bg) const {
  if (palette_ == Palette::Sixteen) return static_cast<short>(1 + fg + 16 * bg);
  // Eight colours have 63 pairs for 64 combinations: black (and dark
  // grey, which is bold black here) on black borrows grey on black and is
  // drawn blank.
  int p = (fg & 7) + 8 * bg;
  return static_cast<short>(p == 0 ? 7 : p);
}

void TerminalScreen::InitColours() {
  if (!has_colors() || start_color() == ERR) return;
  // Pair 0 keeps the user's colours: for what lies outside the screen and
  // for the request to enlarge, and it spares a colour reset per frame.
  use_default_colors();
  if (COLORS >= 16 && COLOR_PAIRS > 128) {
    palette_ = Palette::Sixteen;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 16; ++fg)
        init_pair(PairOf(fg, bg), static_cast<short>(AnsiOf[fg & 7] + (fg & 8)), AnsiOf[bg]);
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    palette_ = Palette::Eight;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 8; ++fg)
        if (fg + 8 * bg) init_pair(PairOf(fg, bg), AnsiOf[fg], AnsiOf[bg]);
  }
}

void TerminalScreen::DrawCell(int col, int row) {
  std::uint8_t ch = machine::CellChar(col, row);
  std::uint8_t attr = machine::CellAttr(col, row);
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  attr_t a = A_NORMAL;
  short pair = 0;
  switch (palette_) {
    case Palette::Sixteen: pair = PairOf(fg, bg); break;
    case Palette::Eight:
      pair = PairOf(fg, bg);
      if (fg & 8) a |= A_BOLD;
      if ((fg & 7) == 0 && bg == 0) ch = ' ';
      break;
    case Palette::None:
      // As the monochrome adapter reads an attribute: black on light grey
      // is reverse video, black on anything else shows nothing (a shadow's
      // blocks), the bright bit is bold, and every other colour is plain.
      if (fg & 8) a |= A_BOLD;
      if ((fg & 7) == 0) {
        if (bg == 7) a |= A_REVERSE;
        else ch = ' ';
      }
      break;
  }
  if (utf8_) {
    wchar_t w[2] = {static_cast<wchar_t>(cp437::ToUnicode(ch)), 0};
    cchar_t cc;
    setcchar(&cc, w, a, pair, nullptr);
    mvadd_wch(origin_.Row + row, origin_.Col + col, &cc);
  } else {
    chtype glyph = AcsOf(cp437::LineArtOf(ch));
    if (!glyph) glyph = static_cast<unsigned char>(cp437::ToAscii(ch));
    mvaddch(origin_.Row + row, origin_.Col + col, glyph | a | COLOR_PAIR(pair));
  }
}

void TerminalScreen::ShowCursor(bool visible) {
  if (cursorShown_ == int(visible)) return;
  // A hidden cursor may stay wherever drawing left it.
  leaveok(stdscr, visible ? FALSE : TRUE);
  curs_set(visible ? 1 : 0);
  cursorShown_ = visible;
}

void TerminalScreen::SendShape(int decscusr) {
  if (!setShape_ || shapeShown_ == decscusr) return;
  SendRaw(outFd_, tiparm(setShape_, decscusr));
  shapeShown_ = decscusr;
}

// The request to enlarge, word-wrapped and centred in what there is.
void TerminalScreen::DrawEnlargeRequest() {
  erase();
  std::vector<std::string> lines;
  std::string line, word;
  std::string text = std::string(EnlargeRequest) + " ";
  for (char c : text) {
    if (c != ' ') {
      word.push_back(c);
      continue;
    }
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > COLS) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    word.clear();
  }
  lines.push_back(line);
  int top = (LINES - static_cast<int>(lines.size())) / 2;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    int len = static_cast<int>(lines[i].size());
    mvaddnstr(top + static_cast<int>(i), len < COLS ? (COLS - len) / 2 : 0, lines[i].c_str(), COLS);
  }
  ShowCursor(false);
  refresh();
}

void TerminalScreen::Present() {
  if (!live_) return;
  if (!dirty_ && shownGeneration_ == machine::VideoGeneration) return;
  shownGeneration_ = machine::VideoGeneration;
  bool all = dirty_;
  dirty_ = false;
  if (tooSmall_) {
    DrawEnlargeRequest();
    return;
  }
  if (all) erase();  // the margin around the screen in the terminal's own colours
  for (int row = 0; row < machine::ScreenRows; ++row)
    for (int col = 0; col < machine::ScreenCols; ++col) {
      int at = (row * machine::ScreenCols + col) * 2;
      if (!all && shown_[at] == machine::VideoRam[at] && shown_[at + 1] == machine::VideoRam[at + 1]) continue;
      DrawCell(col, row);
    }
  std::memcpy(shown_, machine::VideoRam, sizeof shown_);
  if (machine::CursorVisible()) {
    SendShape(machine::CursorIsBlock() ? SteadyBlock : SteadyUnderline);
    move(origin_.Row + machine::Cursor.Row, origin_.Col + machine::Cursor.Col);
    ShowCursor(true);
  } else {
    ShowCursor(false);
  }
  refresh();
}

void TerminalScreen::Leave() {
  if (!live_) return;
  if (shapeShown_) SendRaw(outFd_, tiparm(setShape_, UsersShape));
  shapeShown_ = UsersShape;
  curs_set(1);
  cursorShown_ = -1;
}

void TerminalScreen::Resized() {
  winsize ws{};
  if (ioctl(outFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) resizeterm(ws.ws_row, ws.ws_col);
  Fit();
  // Whatever the terminal did with its old contents, paint every cell again.
  erase();
  clearok(curscr, TRUE);
  dirty_ = true;
  Present();
}

}  // namespace platform
