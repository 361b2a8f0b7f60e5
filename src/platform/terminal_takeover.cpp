#include "platform/terminal_takeover.h"

#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "platform/runtime.h"

namespace platform {
namespace {

constexpr char MouseOn[] = "\x1b[?1003h\x1b[?1006h";  // any motion, SGR encoding
constexpr char MouseOff[] = "\x1b[?1006l\x1b[?1003l";

bool StartsWith(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

// A terminal that reports the mouse: terminfo says so, or it is one of the
// families that all speak xterm's mouse protocol.
bool TerminalHasMouse() {
  const char* kmous = tigetstr("kmous");
  if (kmous && kmous != reinterpret_cast<char*>(-1) && *kmous) return true;
  const char* term = std::getenv("TERM");
  if (!term) return false;
  for (const char* family :
       {"xterm", "screen", "tmux", "rxvt", "vte", "gnome", "konsole", "alacritty", "kitty", "foot", "wezterm"})
    if (StartsWith(term, family)) return true;
  return false;
}

UndoList* RunAtTerminate = nullptr;
std::terminate_handler NextTerminate = nullptr;

bool OutOfMemory() {
  try {
    if (std::exception_ptr e = std::current_exception()) std::rethrow_exception(e);
  } catch (const std::bad_alloc&) {
    return true;
  } catch (...) {}
  return false;
}

void OnTerminate() {
  std::terminate_handler next = std::abort;
  if (RunAtTerminate) {
    if (NextTerminate) next = NextTerminate;
    RunAtTerminate->Run();
  }
  // Out of memory where nothing could catch it (a destructor, another
  // thread): the run-time error all the same, not an abort.
  if (OutOfMemory()) {
    static constexpr char Message[] = "Runtime error 203: out of memory\n";
    [[maybe_unused]] ssize_t n = write(STDERR_FILENO, Message, sizeof Message - 1);
    std::_Exit(IoErr::OutOfMemory);
  }
  next();
}

}  // namespace

void UndoList::Run() {
  while (!undo_.empty()) {
    std::function<void()> last = std::move(undo_.back());
    undo_.pop_back();
    last();
  }
}

void SendRaw(int fd, const char* s) {
  std::size_t len = std::strlen(s);
  while (len > 0) {
    ssize_t n = write(fd, s, len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    s += n;
    len -= static_cast<std::size_t>(n);
  }
}

bool StandardStreamsAreTerminal(int inFd, int outFd, std::string* why) {
  if (isatty(inFd) && isatty(outFd)) return true;
  if (why) *why = "standard input and output must be a terminal";
  return false;
}

bool UseUserLocale() {
  std::setlocale(LC_CTYPE, "");
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

bool StartCurses(UndoList& undo, std::string* why) {
  use_tioctl(TRUE);  // the size comes from the terminal, even when LINES and COLUMNS say otherwise
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (!screen) {
    const char* term = std::getenv("TERM");
    if (why) *why = std::string("unknown terminal type ") + (term ? term : "(TERM is not set)");
    return false;
  }
  set_term(screen);
  // One that cannot place the cursor (dumb, a printing terminal) cannot
  // show the screen: as unknown as a name terminfo lacks.
  const char* cup = tigetstr("cup");
  if (!cup || cup == reinterpret_cast<char*>(-1) || !*cup) {
    endwin();
    delscreen(screen);
    const char* term = std::getenv("TERM");
    if (why) *why = std::string("unknown terminal type ") + (term ? term : "(TERM is not set)");
    return false;
  }
  undo.Push([screen] {
    endwin();  // normal screen, cursor, the terminal modes as they were
    delscreen(screen);
  });
  raw();
  noecho();
  nonl();
  typeahead(-1);  // we read the input; ncurses must not look at it
  return true;
}

bool ReportMouse(int outFd, UndoList& undo) {
  if (!TerminalHasMouse()) return false;
  SendRaw(outFd, MouseOn);
  undo.Push([outFd] { SendRaw(outFd, MouseOff); });
  return true;
}

void LeaveForAWhile(int outFd, bool mouse) {
  if (mouse) SendRaw(outFd, MouseOff);
  endwin();
}

void ComeBack(int outFd, bool mouse) {
  reset_prog_mode();  // the shell may have set the modes its own way meanwhile
  if (mouse) SendRaw(outFd, MouseOn);
  // The alternate screen first, while the cursor is still shown: a terminal
  // that keeps the cursor's visibility with the saved cursor gives it back
  // shown at the end.
  refresh();
}

unsigned char SuspendKey(const termios& found) {
  if (!(found.c_lflag & ISIG)) return 0;
  cc_t key = found.c_cc[VSUSP];
  return key == _POSIX_VDISABLE ? 0 : key;
}

std::string ModesOffBytes() {
  std::string out = MouseOff;
  for (const char* cap : {"sgr0", "cnorm", "rmcup"}) {
    const char* s = tigetstr(cap);
    if (s && s != reinterpret_cast<char*>(-1)) out += s;
  }
  const char* shape = tigetstr("Ss");
  if (shape && shape != reinterpret_cast<char*>(-1)) out += tiparm(shape, 0);
  return out;
}

void RunOnTerminate(UndoList& undo) {
  RunAtTerminate = &undo;
  NextTerminate = std::set_terminate(OnTerminate);
  undo.Push([] {
    std::set_terminate(NextTerminate);
    RunAtTerminate = nullptr;
  });
}

}  // namespace platform
