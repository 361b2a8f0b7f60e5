// The signals the terminal takes, relayed: the handler only writes the
// signal's number as a byte to a pipe, which the input wait watches beside
// the terminal, and the signals are blocked everywhere but inside that wait.
// So a signal is acted on between two waits, never in the middle of drawing
// or of an edit.
#pragma once

#include <termios.h>

#include <csignal>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/terminal_takeover.h"

namespace platform {

class SignalRelay {
 public:
  // Opens the pipe, keeps the handlers found for these signals and blocks
  // them, each step pushing its undo; at the end the mask comes back first,
  // so a signal still pending lands in the pipe, then the handlers found.
  // False with the reason when there is no pipe.
  bool Take(std::span<const int> signals, UndoList& undo, std::string* why);
  // Puts the relay's handler on each signal, in place of whatever is there:
  // ncurses puts its own on some of them when it starts, so this comes after.
  void Catch() const;

  // What the input wait watches, and the mask it waits with: the one found,
  // with these signals let through.
  int Fd() const;
  const sigset_t* WaitMask() const { return &waitMask_; }
  // Calls each with the signals that have arrived, in order, as many as one
  // read brings; the rest wake the next wait.
  void Drain(const std::function<void(int sig)>& each) const;
  // The signals that arrived after the last wait (while the program ended,
  // or still pending when the mask came back), found when the pipe closed.
  const std::vector<int>& Unanswered() const { return unanswered_; }

 private:
  std::vector<int> signals_;
  std::vector<int> unanswered_;
  sigset_t waitMask_{};
};

// The signals that end the program at once: a fault (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL), an abort and a quit.  No wait can act on them, so their
// handler gives the terminal back itself, with what was made ready for it
// (the bytes that end the program's modes, the line discipline found), and
// then lets the signal end the program as it would have: through the
// handler found before (a sanitizer's) or the default action, so that core
// dumps and sanitizers still see it.
class FatalSignals {
 public:
  // restore: written to outFd; modes: set on inFd.  Pushes putting the
  // handlers found back.
  void Take(int outFd, int inFd, std::string restore, const termios& modes, UndoList& undo);
};

}  // namespace platform
