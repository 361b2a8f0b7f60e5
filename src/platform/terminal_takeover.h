// Taking the terminal over and giving it back.  Each step of the takeover
// that succeeds pushes onto an UndoList the action that undoes it, and giving
// the terminal back runs the list newest first: a takeover stopped half way
// and the end of the program undo the same steps in the same order.
#pragma once

#include <termios.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class UndoList {
 public:
  void Push(std::function<void()> undo) { undo_.push_back(std::move(undo)); }
  // Runs every action, newest first, each taken off the list before it runs:
  // running the list again (an end that cannot unwind, in the middle of a
  // restore) goes on with what is left, and an empty list does nothing.
  void Run();

 private:
  std::vector<std::function<void()>> undo_;
};

// Modes ncurses knows nothing of go straight to the terminal: putp() would
// leave them in stdio's buffer, behind everything ncurses writes.
void SendRaw(int fd, const char* s);

// The steps that belong to no other part of the terminal.  Those that fail
// say why (when given) and push nothing.

bool StandardStreamsAreTerminal(int inFd, int outFd, std::string* why);
// Takes the user's locale for characters; true when the terminal speaks UTF-8.
bool UseUserLocale();
// ncurses on the terminal, in raw mode, its input left to us; pushes endwin.
bool StartCurses(UndoList& undo, std::string* why);
// Mouse reporting, where the terminal has it; pushes turning it off.  True
// when it is on.
bool ReportMouse(int outFd, UndoList& undo);
// Job control: gives the terminal back for a while, as the end of the
// program would (ncurses' modes, the normal screen, the mouse reports off
// when they were on), and takes it again.  The screen is drawn afresh by
// its owner afterwards.
void LeaveForAWhile(int outFd, bool mouse);
void ComeBack(int outFd, bool mouse);
// The key that the user's line discipline turns into SIGTSTP (Ctrl-Z,
// mostly), 0 when job control keys were off; from the modes found.
unsigned char SuspendKey(const termios& found);

// The bytes that end every mode the program sets on the terminal (mouse
// reports, the alternate screen, the cursor's look and visibility, the
// colours), for a handler that cannot call ncurses.  After StartCurses.
std::string ModesOffBytes();
// An exception nobody caught runs the list before the program ends, so the
// message lands on the user's own screen.
void RunOnTerminate(UndoList& undo);

}  // namespace platform
