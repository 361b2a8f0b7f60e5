// ncursesw draws; the input is read straight from the terminal's file
// descriptor and decoded by InputDecoder, so the escape delay, the mouse and
// every wait are ours and a wait blocks in ppoll() instead of spinning.
#include "platform/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/input_decoder.h"
#include "platform/machine.h"
#include "platform/runtime.h"

namespace platform {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr char EnlargeRequest[] = "Please enlarge this window to 80 x 25";
constexpr char MouseOn[] = "\x1b[?1003h\x1b[?1006h";  // any motion, SGR encoding
constexpr char MouseOff[] = "\x1b[?1006l\x1b[?1003l";
constexpr int HandledSignals[] = {SIGWINCH, SIGTERM, SIGHUP, SIGINT};

// The self-pipe that turns a signal into something ppoll() sees.
int SignalPipe[2] = {-1, -1};

void OnSignal(int sig) {
  int saved = errno;
  unsigned char b = static_cast<unsigned char>(sig);
  [[maybe_unused]] ssize_t n = write(SignalPipe[1], &b, 1);
  errno = saved;
}

// PC colour order to the ANSI order: blue and red, cyan and brown swap places.
constexpr short AnsiOf[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                             COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

bool StartsWith(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

// A terminal that reports the mouse: terminfo says so, or it is one of the
// families that all speak xterm's mouse protocol.
bool TerminalHasMouse() {
  const char* kmous = tigetstr("kmous");
  if (kmous && kmous != reinterpret_cast<char*>(-1) && *kmous) return true;
  const char* term = std::getenv("TERM");
  if (!term) return false;
  for (const char* family : {"xterm", "screen", "tmux", "rxvt", "vte", "gnome", "konsole", "alacritty", "kitty",
                             "foot", "wezterm"})
    if (StartsWith(term, family)) return true;
  return false;
}

// Line drawing and blocks for a terminal that cannot show Unicode.
chtype AcsOf(std::uint8_t c) {
  switch (c) {
    case 179: case 186: return ACS_VLINE;
    case 196: case 205: return ACS_HLINE;
    case 218: case 201: case 213: case 214: return ACS_ULCORNER;
    case 191: case 187: case 184: case 183: return ACS_URCORNER;
    case 192: case 200: case 212: case 211: return ACS_LLCORNER;
    case 217: case 188: case 190: case 189: return ACS_LRCORNER;
    case 195: case 204: case 198: case 199: return ACS_LTEE;
    case 180: case 185: case 181: case 182: return ACS_RTEE;
    case 194: case 203: case 209: case 210: return ACS_TTEE;
    case 193: case 202: case 207: case 208: return ACS_BTEE;
    case 197: case 206: case 215: case 216: return ACS_PLUS;
    case 219: return ACS_BLOCK;
    case 176: case 177: case 178: return ACS_CKBOARD;
    case 248: return ACS_DEGREE;
    case 241: return ACS_PLMINUS;
    case 249: case 250: case 7: return ACS_BULLET;
    case 4: return ACS_DIAMOND;
    case 24: case 30: return ACS_UARROW;
    case 25: case 31: return ACS_DARROW;
    case 26: case 16: return ACS_RARROW;
    case 27: case 17: return ACS_LARROW;
    case 243: return ACS_LEQUAL;
    case 242: return ACS_GEQUAL;
    case 227: return ACS_PI;
    case 156: return ACS_STERLING;
    default: return 0;
  }
}

}  // namespace

struct Terminal::Impl {
  SteadyClock::time_point Epoch = SteadyClock::now();
  bool Open = false;
  SCREEN* Screen = nullptr;
  int InFd = 0, OutFd = 1;
  bool Utf8 = true;
  bool Mouse = false;
  enum class Colours { None, Eight, Sixteen } Palette = Colours::None;
  const char* SetShape = nullptr;  // terminfo Ss, when the terminal has it
  InputDecoder Decoder{true};

  // What the terminal shows now.
  std::uint64_t ShownGeneration = 0;
  std::uint8_t Shown[machine::VideoBytes] = {};  // the video memory last drawn
  bool Dirty = true;  // draw every cell, whatever changed
  bool TooSmall = false;
  int CursorShown = -1;  // -1 unknown, 0 hidden, 1 shown
  int ShapeShown = 0;    // DECSCUSR value sent, 0 none

  struct sigaction SavedActions[std::size(HandledSignals)];
  sigset_t SavedMask;  // the signal mask as found
  sigset_t WaitMask;   // the same with our signals let through, for ppoll
  std::terminate_handler SavedTerminate = nullptr;

  static Impl* Active;  // for the terminate handler

  std::int64_t NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - Epoch).count();
  }

  // ---- output ----------------------------------------------------------

  short PairOf(int fg, int bg) const {
    if (Palette == Colours::Sixteen) return static_cast<short>(1 + fg + 16 * bg);
    // Eight colours have 63 pairs for 64 combinations: black (and dark
    // grey, which is bold black here) on black borrows grey on black and is
    // drawn blank.
    int p = (fg & 7) + 8 * bg;
    return static_cast<short>(p == 0 ? 7 : p);
  }

  void InitColours() {
    if (!has_colors() || start_color() == ERR) return;
    // Pair 0 keeps the user's colours: for what lies outside the screen and
    // for the request to enlarge, and it spares a colour reset per frame.
    use_default_colors();
    if (COLORS >= 16 && COLOR_PAIRS > 128) {
      Palette = Colours::Sixteen;
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 16; ++fg)
          init_pair(PairOf(fg, bg), static_cast<short>(AnsiOf[fg & 7] + (fg & 8)), AnsiOf[bg]);
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
      Palette = Colours::Eight;
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 8; ++fg)
          if (fg + 8 * bg) init_pair(PairOf(fg, bg), AnsiOf[fg], AnsiOf[bg]);
    }
  }

  void DrawCell(int col, int row) {
    std::uint8_t ch = machine::CellChar(col, row);
    std::uint8_t attr = machine::CellAttr(col, row);
    int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    attr_t a = A_NORMAL;
    short pair = 0;
    switch (Palette) {
      case Colours::Sixteen: pair = PairOf(fg, bg); break;
      case Colours::Eight:
        pair = PairOf(fg, bg);
        if (fg & 8) a |= A_BOLD;
        if ((fg & 7) == 0 && bg == 0) ch = ' ';
        break;
      case Colours::None:
        if (fg & 8) a |= A_BOLD;
        if (bg != 0 && (fg & 7) == 0) a |= A_REVERSE;
        break;
    }
    if (Utf8) {
      wchar_t w[2] = {static_cast<wchar_t>(cp437::ToUnicode(ch)), 0};
      cchar_t cc;
      setcchar(&cc, w, a, pair, nullptr);
      mvadd_wch(row, col, &cc);
    } else {
      chtype glyph = AcsOf(ch);
      if (!glyph) glyph = static_cast<unsigned char>(cp437::ToAscii(ch));
      mvaddch(row, col, glyph | a | COLOR_PAIR(pair));
    }
  }

  void ShowCursor(bool visible) {
    if (CursorShown == int(visible)) return;
    // A hidden cursor may stay wherever drawing left it.
    leaveok(stdscr, visible ? FALSE : TRUE);
    curs_set(visible ? 1 : 0);
    CursorShown = visible;
  }

  // Modes ncurses knows nothing of go straight to the terminal: putp() would
  // leave them in stdio's buffer, behind everything ncurses writes.
  void SendRaw(const char* s) const {
    std::size_t len = std::strlen(s);
    while (len > 0) {
      ssize_t n = write(OutFd, s, len);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      s += n;
      len -= static_cast<std::size_t>(n);
    }
  }

  void SendShape(int decscusr) {
    if (!SetShape || ShapeShown == decscusr) return;
    SendRaw(tiparm(SetShape, decscusr));
    ShapeShown = decscusr;
  }

  // The request to enlarge, word-wrapped and centred in what there is.
  void DrawEnlargeRequest() {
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

  void Present() {
    if (!Open) return;
    if (!Dirty && ShownGeneration == machine::VideoGeneration) return;
    ShownGeneration = machine::VideoGeneration;
    bool all = Dirty;
    Dirty = false;
    if (TooSmall) {
      DrawEnlargeRequest();
      return;
    }
    for (int row = 0; row < machine::ScreenRows; ++row)
      for (int col = 0; col < machine::ScreenCols; ++col) {
        int at = (row * machine::ScreenCols + col) * 2;
        if (!all && Shown[at] == machine::VideoRam[at] && Shown[at + 1] == machine::VideoRam[at + 1]) continue;
        DrawCell(col, row);
      }
    std::memcpy(Shown, machine::VideoRam, sizeof Shown);
    if (machine::CursorVisible()) {
      SendShape(machine::CursorIsBlock() ? 2 : 4);
      move(machine::Cursor.Row, machine::Cursor.Col);
      ShowCursor(true);
    } else {
      ShowCursor(false);
    }
    refresh();
  }

  void Resized() {
    winsize ws{};
    if (ioctl(OutFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) resizeterm(ws.ws_row, ws.ws_col);
    TooSmall = LINES < machine::ScreenRows || COLS < machine::ScreenCols;
    // Whatever the terminal did with its old contents, paint every cell again.
    erase();
    clearok(curscr, TRUE);
    Dirty = true;
    Present();
  }

  // ---- input -----------------------------------------------------------

  // Hands decoded events to the machine; true when any reached it.
  bool Deliver() {
    Decoder.Tick(NowMs());
    bool any = false;
    while (Decoder.HasEvent()) {
      InputEvent e = Decoder.TakeEvent();
      switch (e.What) {
        case InputEvent::Kind::Break:
          machine::DeliverBreak();
          any = true;
          break;
        case InputEvent::Kind::Key:
          if (TooSmall) break;  // typed at a screen the user cannot see
          machine::DeliverKey(e.Ch, e.Scan);
          any = true;
          break;
        case InputEvent::Kind::Mouse:
          if (TooSmall) {
            // Only letting go of the buttons gets through, so none sticks.
            if (e.Buttons == 0) {
              machine::DeliverMouse(0, 0, 0);
              any = true;
            }
            break;
          }
          machine::DeliverMouse(e.Dx, e.Dy, e.Buttons);
          any = true;
          break;
      }
    }
    return any;
  }

  [[noreturn]] void Leave(int code) {
    Restore();
    throw ProgramExit{code, {}};
  }

  void OnSignalByte(int sig) {
    switch (sig) {
      case SIGWINCH: Resized(); break;
      case SIGTERM: Leave(128 + SIGTERM);
      case SIGHUP: Leave(128 + SIGHUP);
      case SIGINT: machine::DeliverBreak(); break;  // kill -INT: as if Ctrl-C was typed
      default: break;
    }
  }

  struct Woke {
    bool Any = false;        // the terminal or a signal had something
    bool Delivered = false;  // input reached the machine
  };

  // Waits at most timeoutNs (negative: no limit) for the terminal or a
  // signal.  Input goes to the machine before a signal is acted on, so keys
  // typed before a resize count at the size they were typed at.
  Woke WaitOnce(std::int64_t timeoutNs) {
    if (auto d = Decoder.Deadline()) {
      std::int64_t untilEsc = std::max<std::int64_t>(0, (*d - NowMs()) * 1'000'000);
      if (timeoutNs < 0 || untilEsc < timeoutNs) timeoutNs = untilEsc;
    }
    pollfd fds[2] = {{InFd, POLLIN, 0}, {SignalPipe[0], POLLIN, 0}};
    timespec ts{};
    if (timeoutNs >= 0) ts = {static_cast<time_t>(timeoutNs / 1'000'000'000), static_cast<long>(timeoutNs % 1'000'000'000)};
    // n < 0: a signal interrupted the wait; its byte is in the pipe for the next one.
    int n = ppoll(fds, 2, timeoutNs >= 0 ? &ts : nullptr, &WaitMask);
    Woke w;
    w.Any = n > 0;
    if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      char buf[4096];
      ssize_t got = read(InFd, buf, sizeof buf);
      if (got > 0) {
        Decoder.Feed(std::string_view(buf, static_cast<std::size_t>(got)), NowMs());
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        Leave(128 + SIGHUP);  // the terminal has gone away
      }
    }
    w.Delivered = Deliver();  // also settles a lone Esc whose time is up
    if (n > 0 && (fds[1].revents & POLLIN)) {
      unsigned char sigs[16];
      ssize_t got = read(SignalPipe[0], sigs, sizeof sigs);
      for (ssize_t i = 0; i < got; ++i) OnSignalByte(sigs[i]);
    }
    return w;
  }

  void WaitInput(int timeoutMs) {
    if (!Open) return;
    std::int64_t end = timeoutMs < 0 ? -1 : NowMs() + timeoutMs;
    for (;;) {
      std::int64_t left = end < 0 ? -1 : std::max<std::int64_t>(0, end - NowMs()) * 1'000'000;
      Woke w = WaitOnce(left);
      if (w.Delivered) return;
      if (end >= 0 && !w.Any && NowMs() >= end) return;
    }
  }

  void PollInput() {
    if (!Open) return;
    while (WaitOnce(0).Any) {
    }
  }

  void SleepUntil(std::int64_t deadlineMs) {
    auto until = Epoch + std::chrono::milliseconds(deadlineMs);
    for (;;) {
      auto now = SteadyClock::now();
      if (now >= until) break;
      if (!Open) {
        timespec ts{0, static_cast<long>(std::min<std::int64_t>(
                           (until - now) / std::chrono::nanoseconds(1), 999'999'999))};
        nanosleep(&ts, nullptr);
        continue;
      }
      // Keys typed meanwhile go into the keyboard buffer, as on the PC.
      WaitOnce((until - now) / std::chrono::nanoseconds(1));
    }
  }

  // ---- taking over and giving back ---------------------------------------

  bool OpenTerminal(std::string* whyNot) {
    if (!isatty(InFd) || !isatty(OutFd)) {
      if (whyNot) *whyNot = "standard input and output must be a terminal";
      return false;
    }
    std::setlocale(LC_CTYPE, "");
    Utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    Decoder = InputDecoder(Utf8);

    if (pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
      if (whyNot) *whyNot = std::string("cannot create a pipe: ") + std::strerror(errno);
      return false;
    }
    // ncurses installs handlers of its own; ours replace them, and what was
    // there before ncurses comes back at the end.
    for (std::size_t i = 0; i < std::size(HandledSignals); ++i) sigaction(HandledSignals[i], nullptr, &SavedActions[i]);

    use_tioctl(TRUE);  // the size comes from the terminal, even when LINES and COLUMNS say otherwise
    Screen = newterm(nullptr, stdout, stdin);
    if (!Screen) {
      const char* term = std::getenv("TERM");
      if (whyNot) *whyNot = std::string("unknown terminal type ") + (term ? term : "(TERM is not set)");
      ClosePipe();
      return false;
    }
    set_term(Screen);
    raw();
    noecho();
    nonl();
    typeahead(-1);  // we read the input; ncurses must not look at it
    InitColours();
    const char* ss = tigetstr("Ss");
    SetShape = ss && ss != reinterpret_cast<char*>(-1) ? ss : nullptr;
    Mouse = TerminalHasMouse();
    if (Mouse) SendRaw(MouseOn);
    ShowCursor(false);

    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : HandledSignals) sigaction(sig, &sa, nullptr);
    // Our signals are let through only inside ppoll().  Threads started
    // later (the sound output's) inherit the block, so a handler never runs
    // on a thread whose file table may lack the pipe.
    sigset_t ours;
    sigemptyset(&ours);
    for (int sig : HandledSignals) sigaddset(&ours, sig);
    pthread_sigmask(SIG_BLOCK, &ours, &SavedMask);
    WaitMask = SavedMask;
    for (int sig : HandledSignals) sigdelset(&WaitMask, sig);

    Open = true;
    Active = this;
    SavedTerminate = std::set_terminate(OnTerminate);

    machine::SetMouseDriver(Mouse ? machine::MouseDriver::Installed : machine::MouseDriver::VectorToIret);
    machine::SetVideoMode(Palette == Colours::None ? 7 : 3);
    TooSmall = LINES < machine::ScreenRows || COLS < machine::ScreenCols;
    Dirty = true;
    return true;
  }

  void ClosePipe() {
    for (int& fd : SignalPipe) {
      if (fd >= 0) close(fd);
      fd = -1;
    }
  }

  void Restore() {
    if (!Open) return;
    Open = false;
    if (Mouse) SendRaw(MouseOff);
    if (ShapeShown) SendRaw(tiparm(SetShape, 0));  // the user's own cursor shape
    curs_set(1);
    endwin();  // normal screen, cursor, the terminal modes as they were
    delscreen(Screen);
    Screen = nullptr;
    // A signal still pending lands in the pipe, then the old handlers return.
    pthread_sigmask(SIG_SETMASK, &SavedMask, nullptr);
    for (std::size_t i = 0; i < std::size(HandledSignals); ++i) sigaction(HandledSignals[i], &SavedActions[i], nullptr);
    ClosePipe();
    if (Active == this) {
      std::set_terminate(SavedTerminate);
      Active = nullptr;
    }
  }

  // An exception nobody caught: give the terminal back before the message.
  static void OnTerminate() {
    std::terminate_handler next = std::abort;
    if (Active) {
      if (Active->SavedTerminate) next = Active->SavedTerminate;
      Active->Restore();
    }
    next();
  }
};

Terminal::Impl* Terminal::Impl::Active = nullptr;

Terminal::Terminal() : impl_(std::make_unique<Impl>()) {}
Terminal::~Terminal() { impl_->Restore(); }

bool Terminal::Open(std::string* whyNot) { return impl_->OpenTerminal(whyNot); }
void Terminal::Present() { impl_->Present(); }
void Terminal::WaitInput(int timeoutMs) { impl_->WaitInput(timeoutMs); }
void Terminal::PollInput() { impl_->PollInput(); }
void Terminal::Restore() { impl_->Restore(); }
std::int64_t Terminal::NowMs() { return impl_->NowMs(); }
void Terminal::SleepUntil(std::int64_t deadlineMs) { impl_->SleepUntil(deadlineMs); }

}  // namespace platform
