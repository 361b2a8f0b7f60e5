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
NoDisplay DefaultDisplay;
NoSound DefaultSound;
NoClock DefaultClock;

Display* TheDisplay = &DefaultDisplay;
SoundDevice* TheSound = &DefaultSound;
Clock* TheClock = &DefaultClock;

}  // namespace

void InstallDisplay(Display* d) { TheDisplay = d ? d : &DefaultDisplay; }
void InstallSound(SoundDevice* s) { TheSound = s ? s : &DefaultSound; }
void InstallClock(Clock* c) { TheClock = c ? c : &DefaultClock; }

Display& CurrentDisplay() { return *TheDisplay; }
SoundDevice& CurrentSound() { return *TheSound; }
Clock& CurrentClock() { return *TheClock; }

}  // namespace platform
