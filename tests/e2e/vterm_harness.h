// Runs a program in a pseudo-terminal with libvterm as its terminal: keys and
// mouse reports go in, the screen, the terminal's modes, every byte the
// program wrote and its exit code come out.  Used by the end-to-end tests and
// the terminal benchmark.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

struct VTerm;
struct VTermScreen;

namespace e2e {

struct Cell {
  std::string Text;  // UTF-8; a blank for an empty cell
  int Fg = -1;       // palette index, -1 the terminal's default colour
  int Bg = -1;
  bool Bold = false;
  bool Reverse = false;
};

// The terminal's palette index that shows PC colour 0..15.
int AnsiOf(int pcColour);

// What a test may change about the program's start.
struct Options {
  int Cols = 80, Rows = 25;
  // Set (a value) or removed (no value) in the program's environment, after
  // the harness's own settings.
  std::vector<std::pair<std::string, std::optional<std::string>>> Env;
  // Runs before the program starts, with its working directory, to lay out
  // the files it will find there.
  std::function<void(const std::string& dir)> Prepare;
  // Runs in the child just before the program is executed (resource limits).
  std::function<void()> InChild;
};

class Session {
 public:
  // Starts argv[0] (looked up on PATH) at cols x rows, TERM=xterm-256color,
  // a UTF-8 locale, in a fresh temporary directory.
  explicit Session(std::vector<std::string> argv, int cols = 80, int rows = 25);
  Session(std::vector<std::string> argv, const Options& options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // ---- input ----
  void Send(std::string_view bytes);
  // A key as the terminal sends it in its current modes (cursor keys change
  // with the application cursor mode a program may set).
  enum class Key { Up, Down, Left, Right, Enter, Escape };
  void Press(Key k);
  // SGR mouse reports at 1-based cells; button 0 left, 2 right.
  void MouseMove(int col, int row);
  void MousePress(int col, int row, int button = 0);
  void MouseRelease(int col, int row, int button = 0);
  void Click(int col, int row, int button = 0) {
    MousePress(col, row, button);
    MouseRelease(col, row, button);
  }
  void Resize(int cols, int rows);
  void Signal(int sig) const;

  // ---- waiting: each reads the program's output meanwhile ----
  // Until cond holds; false when timeoutMs passed first.
  bool WaitFor(const std::function<bool()>& cond, int timeoutMs = 5000);
  bool WaitForText(std::string_view text, int timeoutMs = 5000) {
    return WaitFor([&] { return Find(text).has_value(); }, timeoutMs);
  }
  // Until the program has written nothing for quietMs.
  void WaitQuiet(int quietMs, int timeoutMs = 5000);
  // The exit code (128 + the signal when one killed it), or nothing when the
  // program still runs after timeoutMs.
  std::optional<int> WaitExit(int timeoutMs = 5000);
  // Reads whatever arrives within timeoutMs; false once the program's side is closed.
  bool Pump(int timeoutMs);

  // ---- the screen (1-based) ----
  Cell At(int col, int row) const;
  std::string Text(int col, int row, int len) const;
  std::string Row(int row) const { return Text(1, row, cols_); }
  std::string Screen() const;                                            // every row, for failure messages
  std::optional<std::pair<int, int>> Find(std::string_view text) const;  // column, row
  bool CursorVisible() const { return cursorVisible_; }
  bool AltScreen() const { return altScreen_; }
  int MouseMode() const { return mouseMode_; }  // VTERM_PROP_MOUSE_*
  int CursorShape() const { return cursorShape_; }
  termios Modes() const;  // the terminal's line discipline now

  const std::string& Output() const { return output_; }
  double MsSinceStart() const;
  double LastOutputMs() const;  // when the latest byte arrived, from the start
  pid_t Pid() const { return pid_; }
  const std::string& Dir() const { return dir_.Name(); }  // the program's working directory
  // The program's HOME, with its XDG_CONFIG_HOME (Home()/.config) and
  // XDG_STATE_HOME (Home()/.local/state) under it, unless Options.Env
  // names others.
  const std::string& Home() const { return home_.Name(); }

  // What the program asked of the terminal beyond the screen: window titles
  // set (any OSC 0/1/2), bells rung, and how often it left the alternate screen.
  int TitlesSet() const { return titlesSet_; }
  const std::string& Title() const { return title_; }
  int Bells() const { return bells_; }
  int AltScreenExits() const { return altScreenExits_; }

 private:
  friend struct VtermCallbacks;

  int cols_, rows_;
  support::TempDir dir_{"wrenlet-e2e"};
  support::TempDir home_{"wrenlet-home"};
  pid_t pid_ = -1;
  int master_ = -1;
  bool closed_ = false;
  std::optional<int> exitCode_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::string output_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastOutput_;
  bool cursorVisible_ = true;
  bool altScreen_ = false;
  int mouseMode_ = 0;
  int cursorShape_ = 0;
  int titlesSet_ = 0;
  std::string title_;
  int bells_ = 0;
  int altScreenExits_ = 0;
};

}  // namespace e2e
