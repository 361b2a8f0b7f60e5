// The seams between the DOS machine the program runs on and whatever presents
// it: a terminal (or the headless test double), a sound output and a printer.
// Only these interfaces are implemented outside the platform's own core.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/print_report.h"

#include "platform/print_options.h"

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

// The printer stream.  Write fails by calling RunError itself.
class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  virtual void Write(std::string_view bytes) = 0;
  // Finishes the current job, if one is open (the program is about to wait
  // for input, or is ending).
  virtual void EndJob() {}
  // The stock the lines from now on are for.  Each Write is then one line.
  virtual void SetStock(LabelStock) {}
  // How rendered labels are laid out, and where they go; from the next job.
  virtual void SetOptions(const PrintOptions&) {}
  // What the user should know once the program has ended (labels cut to
  // fit a sheet's cells), or empty.
  virtual std::string Remarks() const { return {}; }
  // Where everything written so far went, one entry a job; PrintLine hands
  // over one line a Write, so a job's Lines counts its Writes.
  virtual std::vector<PrintedJob> PrintedJobs() const { return {}; }
};

void InstallDisplay(Display* d);
void InstallSound(SoundDevice* s);
void InstallClock(Clock* c);
void InstallPrinter(PrinterDevice* p);

Display& CurrentDisplay();
SoundDevice& CurrentSound();
Clock& CurrentClock();
PrinterDevice& CurrentPrinter();

}  // namespace platform
