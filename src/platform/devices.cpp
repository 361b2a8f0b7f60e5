#include "platform/devices.h"

#include <stdexcept>

namespace platform {
namespace {

// Until something is installed: no screen, no sound, and a wait for input
// is a programming error rather than a hang.
class NoDisplay : public Display {
 public:
  void Present() override {}
  void WaitInput(int) override { throw std::logic_error("no display installed"); }
};
class NoSound : public SoundDevice {
 public:
  void SetTone(int) override {}
};
class NoClock : public Clock {
 public:
  std::int64_t NowMs() override { return now_; }
  void SleepUntil(std::int64_t d) override {
    if (d > now_) now_ = d;
  }

 private:
  std::int64_t now_ = 0;
};
class NoPrinter : public PrinterDevice {
 public:
  void Write(std::string_view) override { throw std::logic_error("no printer installed"); }
};

NoDisplay DefaultDisplay;
NoSound DefaultSound;
NoClock DefaultClock;
NoPrinter DefaultPrinter;

Display* TheDisplay = &DefaultDisplay;
SoundDevice* TheSound = &DefaultSound;
Clock* TheClock = &DefaultClock;
PrinterDevice* ThePrinter = &DefaultPrinter;

}  // namespace

void InstallDisplay(Display* d) { TheDisplay = d ? d : &DefaultDisplay; }
void InstallSound(SoundDevice* s) { TheSound = s ? s : &DefaultSound; }
void InstallClock(Clock* c) { TheClock = c ? c : &DefaultClock; }
void InstallPrinter(PrinterDevice* p) { ThePrinter = p ? p : &DefaultPrinter; }

Display& CurrentDisplay() { return *TheDisplay; }
SoundDevice& CurrentSound() { return *TheSound; }
Clock& CurrentClock() { return *TheClock; }
PrinterDevice& CurrentPrinter() { return *ThePrinter; }

}  // namespace platform
