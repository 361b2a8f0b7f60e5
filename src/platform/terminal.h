// The terminal backend: presents video memory on the user's terminal through
// ncursesw and turns the terminal's input into keys and mouse reports for the
// emulated PC.  Only its implementation (terminal*.cpp) knows about ncurses.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/devices.h"

namespace platform {

class Terminal : public Display, public Clock {
 public:
  Terminal();
  ~Terminal() override;  // restores the terminal
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Takes over the terminal (alternate screen, raw keys, mouse reporting,
  // signal handlers) and equips the machine (mouse driver, video mode).
  // Returns false with a reason when standard input and output are not a
  // terminal.
  bool Open(std::string* why);

  void Present() override;
  void WaitInput(int timeoutMs) override;
  void PollInput() override;
  void PollInputWhileBusy() override;
  void Restore() override;

  // After the restore: the exit code of a signal to stop (SIGTERM, SIGHUP,
  // SIGINT) that came when no wait was there to act on it, such as while the
  // last print job was being ended; 0 when none did.  The last such signal
  // counts.
  int UnansweredStop() const;

  std::int64_t NowMs() override;
  void SleepUntil(std::int64_t deadlineMs) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
