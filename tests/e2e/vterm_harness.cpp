#include "e2e/vterm_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace e2e {

int AnsiOf(int pc) {
  static constexpr int Order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return Order[pc & 7] + (pc & 8);
}

struct VtermCallbacks {
  // Terminal replies (device attributes and the like) go back to the program.
  static void Output(const char* s, std::size_t len, void* user) {
    auto* self = static_cast<Session*>(user);
    while (len > 0) {
      ssize_t n = write(self->master_, s, len);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      s += n;
      len -= static_cast<std::size_t>(n);
    }
  }
  static int TermProp(VTermProp prop, VTermValue* val, void* user) {
    auto* self = static_cast<Session*>(user);
    switch (prop) {
      case VTERM_PROP_CURSORVISIBLE: self->cursorVisible_ = val->boolean; break;
      case VTERM_PROP_ALTSCREEN:
        if (self->altScreen_ && !val->boolean) ++self->altScreenExits_;
        self->altScreen_ = val->boolean;
        break;
      case VTERM_PROP_TITLE:
      case VTERM_PROP_ICONNAME:
        ++self->titlesSet_;
        self->title_ = val->string ? val->string : "";
        break;
      case VTERM_PROP_MOUSE: self->mouseMode_ = val->number; break;
      case VTERM_PROP_CURSORSHAPE: self->cursorShape_ = val->number; break;
      default: break;
    }
    return 1;
  }
  static int Bell(void* user) {
    ++static_cast<Session*>(user)->bells_;
    return 1;
  }
};

namespace {

VTermScreenCallbacks ScreenCallbacks() {
  VTermScreenCallbacks cb{};
  cb.settermprop = VtermCallbacks::TermProp;
  cb.bell = VtermCallbacks::Bell;
  return cb;
}
const VTermScreenCallbacks TheCallbacks = ScreenCallbacks();

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

int ColourIndex(const VTermColor& c, bool fg) {
  if (fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return -2;  // a true colour: nothing this program sends
}

}  // namespace

Session::Session(std::vector<std::string> argv, int cols, int rows)
    : Session(std::move(argv), [&] {
        Options o;
        o.Cols = cols;
        o.Rows = rows;
        return o;
      }()) {}

Session::Session(std::vector<std::string> argv, const Options& options) : cols_(options.Cols), rows_(options.Rows) {
  const int cols = cols_, rows = rows_;
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, VtermCallbacks::Output, this);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, &TheCallbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
  if (options.Prepare) options.Prepare(dir_.Name());
  // A program run as another user still finds no settings there, rather
  // than a folder it may not enter.
  std::filesystem::permissions(home_.Path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                                 std::filesystem::perms::group_exec |
                                                 std::filesystem::perms::others_read |
                                                 std::filesystem::perms::others_exec);

  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);

  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  start_ = lastOutput_ = std::chrono::steady_clock::now();
  pid_ = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
  if (pid_ == 0) {
    if (chdir(dir_.Name().c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    // ALSA's null device: the speaker opens and plays, and nothing is heard.
    setenv("WRENLET_SOUND_DEVICE", "null", 1);
    unsetenv("LINES");
    unsetenv("COLUMNS");
    unsetenv("TMUX");
    // The settings and state files of a session are its own.
    setenv("HOME", home_.Name().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home_.Path() / ".config").c_str(), 1);
    setenv("XDG_STATE_HOME", (home_.Path() / ".local/state").c_str(), 1);
    for (const auto& [name, value] : options.Env) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    if (options.InChild) options.InChild();
    execvp(args[0], args.data());
    _exit(127);
  }
  fcntl(master_, F_SETFD, FD_CLOEXEC);
}

Session::~Session() {
  if (!exitCode_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    int status;
    waitpid(pid_, &status, 0);
  }
  if (master_ >= 0) close(master_);
  if (vt_) vterm_free(vt_);
}

void Session::Send(std::string_view bytes) { VtermCallbacks::Output(bytes.data(), bytes.size(), this); }

void Session::Press(Key k) {
  static constexpr VTermKey Keys[] = {VTERM_KEY_UP,    VTERM_KEY_DOWN,  VTERM_KEY_LEFT,
                                      VTERM_KEY_RIGHT, VTERM_KEY_ENTER, VTERM_KEY_ESCAPE};
  vterm_keyboard_key(vt_, Keys[static_cast<int>(k)], VTERM_MOD_NONE);
}

void Session::MouseMove(int col, int row) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "\x1b[<35;%d;%dM", col, row);
  Send(buf);
}

void Session::MousePress(int col, int row, int button) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "\x1b[<%d;%d;%dM", button, col, row);
  Send(buf);
}

void Session::MouseRelease(int col, int row, int button) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "\x1b[<%d;%d;%dm", button, col, row);
  Send(buf);
}

void Session::Resize(int cols, int rows) {
  cols_ = cols;
  rows_ = rows;
  vterm_set_size(vt_, rows, cols);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ioctl(master_, TIOCSWINSZ, &ws);  // the kernel tells the program with SIGWINCH
}

void Session::Signal(int sig) const { kill(pid_, sig); }

bool Session::Pump(int timeoutMs) {
  if (closed_) return false;
  pollfd p{master_, POLLIN, 0};
  int n = poll(&p, 1, timeoutMs);
  if (n <= 0) return true;
  char buf[65536];
  ssize_t got = read(master_, buf, sizeof buf);
  if (got > 0) {
    output_.append(buf, static_cast<std::size_t>(got));
    vterm_input_write(vt_, buf, static_cast<std::size_t>(got));
    lastOutput_ = std::chrono::steady_clock::now();
  } else if (got == 0 || errno != EINTR) {
    closed_ = true;  // the program's side of the terminal is closed
  }
  return !closed_;
}

bool Session::WaitFor(const std::function<bool()>& cond, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (cond()) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    if (!Pump(static_cast<int>(std::min<long>(left.count(), 20)))) {
      // Nothing more will come; the screen is what it is.
      return cond();
    }
  }
}

void Session::WaitQuiet(int quietMs, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    auto idle = std::chrono::steady_clock::now() - lastOutput_;
    if (idle >= std::chrono::milliseconds(quietMs)) return;
    int wait = quietMs - static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(idle).count());
    if (!Pump(std::max(wait, 1))) return;
  }
}

std::optional<int> Session::WaitExit(int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!exitCode_) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    if (!Pump(10)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // What the program wrote last is still in the terminal's buffer.
  for (;;) {
    pollfd p{master_, POLLIN, 0};
    if (closed_ || poll(&p, 1, 0) <= 0) break;
    Pump(0);
  }
  return exitCode_;
}

Cell Session::At(int col, int row) const {
  Cell out;
  VTermScreenCell cell{};
  VTermPos pos{row - 1, col - 1};
  if (row < 1 || row > rows_ || col < 1 || col > cols_ || !vterm_screen_get_cell(screen_, pos, &cell)) {
    out.Text = ' ';
    return out;
  }
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i) AppendUtf8(out.Text, cell.chars[i]);
  if (out.Text.empty()) out.Text = ' ';
  out.Fg = ColourIndex(cell.fg, true);
  out.Bg = ColourIndex(cell.bg, false);
  out.Bold = cell.attrs.bold;
  out.Reverse = cell.attrs.reverse;
  return out;
}

std::string Session::Text(int col, int row, int len) const {
  std::string s;
  for (int c = col; c < col + len; ++c) s += At(c, row).Text;
  return s;
}

std::string Session::Screen() const {
  std::string s;
  for (int r = 1; r <= rows_; ++r) s += Row(r) + "\n";
  return s;
}

std::optional<std::pair<int, int>> Session::Find(std::string_view text) const {
  for (int r = 1; r <= rows_; ++r) {
    std::string line;
    std::vector<int> colOf;  // byte offset -> column
    for (int c = 1; c <= cols_; ++c) {
      std::string t = At(c, r).Text;
      colOf.insert(colOf.end(), t.size(), c);
      line += t;
    }
    auto at = line.find(text);
    if (at != std::string::npos) return std::make_pair(colOf[at], r);
  }
  return std::nullopt;
}

termios Session::Modes() const {
  termios t{};
  tcgetattr(master_, &t);
  return t;
}

double Session::MsSinceStart() const {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
}

double Session::LastOutputMs() const { return std::chrono::duration<double, std::milli>(lastOutput_ - start_).count(); }

}  // namespace e2e
