// Waiting for input: the terminal's bytes and the signal relay in one
// ppoll(), the bytes decoded and handed to the machine, and the clock every
// wait is measured on.  A wait costs nothing: it blocks until something
// arrives or its time is up, and never spins.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/input_decoder.h"
#include "platform/machine.h"
#include "platform/terminal_signals.h"
#include "platform/terminal_takeover.h"

namespace platform {

class TerminalInput {
 public:
  // What a wait hands on to the rest of the terminal.
  class Owner {
   public:
    // False while the window cannot show the screen: keys typed at it are
    // dropped, and of the mouse only letting go of the buttons gets through.
    virtual bool ScreenShown() const = 0;
    // A signal came through the relay.
    virtual void Signalled(int sig) = 0;
    // The terminal has gone away.
    [[noreturn]] virtual void HungUp() = 0;
    // The terminal's cell (0-based) where the screen's top-left cell is
    // drawn, so that the pointer's cell is found on the screen.
    virtual machine::Cell ScreenOrigin() const = 0;

   protected:
    ~Owner() = default;
  };

  explicit TerminalInput(Owner& owner) : owner_(owner) {}

  // Reads from inFd from now on, and the signals from the relay; pushes the
  // end of that.
  // suspendKey: typed, it stops the program as the line discipline would
  // (0: none).
  void Start(int inFd, const SignalRelay& signals, bool utf8, unsigned char suspendKey, UndoList& undo);

  std::int64_t NowMs() const;
  // The Display's waits (devices.h).
  void WaitInput(int timeoutMs);
  void PollInput();
  void PollInputWhileBusy();
  // The Clock's wait: keys typed meanwhile go into the keyboard buffer, as on
  // the PC.  Before Start and after the restore it only sleeps.
  void SleepUntil(std::int64_t deadlineMs);

 private:
  using SteadyClock = std::chrono::steady_clock;

  struct Woke {
    bool Any = false;        // the terminal or a signal had something
    bool Delivered = false;  // input reached the machine
  };

  Woke WaitOnce(std::int64_t timeoutNs);
  bool Deliver();

  Owner& owner_;
  SteadyClock::time_point epoch_ = SteadyClock::now();
  bool listening_ = false;  // between Start and the restore
  SteadyClock::time_point nextBusyPoll_{};
  unsigned busyCalls_ = 0;
  int inFd_ = 0;
  unsigned char suspendKey_ = 0;
  const SignalRelay* signals_ = nullptr;
  InputDecoder decoder_{true};
};

}  // namespace platform
