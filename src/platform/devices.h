// The seams between the DOS machine the program runs on and whatever presents
// it: a terminal (or the headless test double), a sound output and a clock.
// Only these interfaces are implemented outside the platform's own core.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Presents video memory and the cursor, and feeds input into the machine
// through DeliverKey / DeliverMouse / DeliverBreak (machine.h).
class Display {
 public:
  virtual ~Display() = default;
  // Called whenever the program is about to wait: draw what changed.
  virtual void Present() = 0;
  // Blocks until some input has been delivered or timeoutMs has passed
  // (negative: no limit).  May throw ProgramExit (a signal, a closed terminal)
  // or, headless, the exhausted-input outcome.
  virtual void WaitInput(int timeoutMs) = 0;
  // Delivers whatever input has already arrived, without blocking.
  virtual void PollInput() {}
  // The same while the program works on without waiting (a print run): it
  // may look only every few milliseconds, so that a run of short steps does
  // not spend its time asking.
  virtual void PollInputWhileBusy() { PollInput(); }
  // Leaves the terminal as it was found.  Safe to call more than once.
  virtual void Restore() {}
};

// The PC speaker's voice.
class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  virtual void SetTone(int hz) = 0;  // 0 silences
};

// The time base: a steady clock in milliseconds and a wait on it.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t NowMs() = 0;
  // Waits until the clock reaches deadlineMs.  The terminal clock keeps
  // watching for signals meanwhile.
  virtual void SleepUntil(std::int64_t deadlineMs) = 0;
};

void InstallDisplay(Display* d);
void InstallSound(SoundDevice* s);
void InstallClock(Clock* c);

Display& CurrentDisplay();
SoundDevice& CurrentSound();
Clock& CurrentClock();

}  // namespace platform
