// The terminal backend put together: the takeover step by step, giving the
// terminal back, and what each signal means.  The jobs themselves are apart:
// terminal_screen draws, terminal_input waits, terminal_signals relays the
// signals into the wait, terminal_takeover holds the other steps and the
// undo list that gives everything back.
//
// ncursesw draws; the input is read straight from the terminal's file
// descriptor and decoded by InputDecoder, so the escape delay, the mouse and
// every wait are ours and a wait blocks in ppoll() instead of spinning.
#include "platform/terminal.h"

#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/machine.h"
#include "platform/runtime.h"
#include "platform/terminal_input.h"
#include "platform/terminal_screen.h"
#include "platform/terminal_signals.h"
#include "platform/terminal_takeover.h"

namespace platform {
namespace {

// The signals the terminal takes; Signalled says what each means.
constexpr int TakenSignals[] = {SIGWINCH, SIGTERM, SIGHUP, SIGINT, SIGTSTP, SIGCONT};

constexpr std::uint8_t ColourTextMode = 3;
constexpr std::uint8_t MonoTextMode = 7;

}  // namespace

struct Terminal::Impl final : TerminalInput::Owner {
  static constexpr int InFd = STDIN_FILENO;
  static constexpr int OutFd = STDOUT_FILENO;

  UndoList Undo;  // what the takeover has done so far, to be given back
  SignalRelay Signals;
  FatalSignals Fatal;
  TerminalScreen Screen;
  TerminalInput Input{*this};

  // The order matters twice: ncurses puts handlers of its own on some of
  // the signals, so ours go on after it; and everything pushed after
  // ncurses starts is undone before it ends.
  bool Open(std::string* why) {
    if (!StandardStreamsAreTerminal(InFd, OutFd, why)) return false;
    bool utf8 = UseUserLocale();
    termios found{};
    const bool haveModes = tcgetattr(InFd, &found) == 0;
    RunOnTerminate(Undo);
    if (!Signals.Take(TakenSignals, Undo, why) || !StartCurses(Undo, why)) {
      Undo.Run();
      return false;
    }
    Signals.Catch();
    Screen.Start(OutFd, utf8, Undo);
    mouse_ = ReportMouse(OutFd, Undo);
    Input.Start(InFd, Signals, utf8, haveModes ? SuspendKey(found) : 0, Undo);
    if (haveModes) Fatal.Take(OutFd, InFd, ModesOffBytes(), found, Undo);

    machine::SetMouseDriver(mouse_ ? machine::MouseDriver::Installed : machine::MouseDriver::VectorToIret);
    machine::SetVideoMode(Screen.HasColour() ? ColourTextMode : MonoTextMode);
    return true;
  }

  void Restore() { Undo.Run(); }

  [[noreturn]] void Leave(int code) {
    Restore();
    throw ProgramExit{code, {}};
  }

  bool ScreenShown() const override { return !Screen.TooSmall(); }

  void Signalled(int sig) override {
    switch (sig) {
      case SIGWINCH: Screen.Resized(); break;
      case SIGTERM:
      case SIGHUP: Leave(128 + sig);
      case SIGINT: machine::DeliverBreak(); break;  // kill -INT: as if Ctrl-C was typed
      case SIGTSTP: Suspend(); break;
      case SIGCONT:
        // Stopped from outside (SIGSTOP): the shell may have changed the
        // modes and the screen meanwhile.
        ComeBack(OutFd, mouse_);
        Screen.Resized();
        break;
      default: break;
    }
  }

  // Ctrl-Z: the terminal as the user had it, the program stopped by the
  // signal's own default action; once continued, the screen taken again and
  // drawn afresh.
  void Suspend() {
    Screen.Leave();
    LeaveForAWhile(OutFd, mouse_);
    struct sigaction stop {};
    struct sigaction ours {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &ours);
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, SIGTSTP);
    pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
    raise(SIGTSTP);  // stops here until SIGCONT (not in a job no shell can continue)
    pthread_sigmask(SIG_BLOCK, &just, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
    ComeBack(OutFd, mouse_);
    Screen.Resized();
  }

  bool mouse_ = false;

  [[noreturn]] void HungUp() override { Leave(128 + SIGHUP); }

  machine::Cell ScreenOrigin() const override { return Screen.Origin(); }
};

Terminal::Terminal() : impl_(std::make_unique<Impl>()) {}
Terminal::~Terminal() { impl_->Restore(); }

bool Terminal::Open(std::string* why) { return impl_->Open(why); }
void Terminal::Present() { impl_->Screen.Present(); }
void Terminal::WaitInput(int timeoutMs) { impl_->Input.WaitInput(timeoutMs); }
void Terminal::PollInput() { impl_->Input.PollInput(); }
void Terminal::PollInputWhileBusy() { impl_->Input.PollInputWhileBusy(); }
void Terminal::Restore() { impl_->Restore(); }
int Terminal::UnansweredStop() const {
  int code = 0;
  for (int sig : impl_->Signals.Unanswered()) {
    if (sig == SIGTERM || sig == SIGHUP) code = 128 + sig;
    if (sig == SIGINT) code = BreakExitCode;
  }
  return code;
}

std::int64_t Terminal::NowMs() { return impl_->Input.NowMs(); }
void Terminal::SleepUntil(std::int64_t deadlineMs) { impl_->Input.SleepUntil(deadlineMs); }

}  // namespace platform
