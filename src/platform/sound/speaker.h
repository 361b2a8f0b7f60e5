// The PC speaker on the machine's real sound output: a square-wave voice
// played through ALSA, on the device named by WRENLET_SOUND_DEVICE ("default"
// when unset; on desktops ALSA's default goes to PipeWire or PulseAudio).
//
// Everything that touches the sound stack runs on one background thread, so
// a slow or absent device never delays a frame or a key: SetTone only
// stamps the change and hands it over.  Each change is heard Latency after
// it was made (longer only behind a sound server that holds more than that),
// to the frame, so tones keep their lengths whatever the thread's timing.
// Changes made while the output opens are caught up at once: a tone still on
// when it is open is heard from then.
//
// The stream runs only while there is something to play, and a little
// longer, so that the pauses inside a tune keep their lengths; then it
// stops and the thread sleeps until the next tone.  After a longer silence
// the device is closed as well (a held device keeps other programs from it
// and, behind a sound server, keeps a stream there); the next tone reopens
// it.  Without any device the program runs silently, with the same timings.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/devices.h"

namespace platform {

class Speaker : public SoundDevice {
 public:
  struct Options {
    // Silence this long (from the end of the last tone) closes the device.
    std::chrono::milliseconds closeAfter{3000};
    // The ALSA device; empty for WRENLET_SOUND_DEVICE, or "default".
    std::string device;
  };

  // From SetTone to the change being heard, when the device lets it.
  static constexpr std::chrono::milliseconds Latency{16};

  // Where the output stands; Failed is final (no sound for the whole run).
  enum class Output { Opening, Open, Closed, Failed };

  // What the device was opened with.
  struct Format {
    int rate = 0;  // frames per second
    int channels = 0;
    int periodFrames = 0;
    int bufferFrames = 0;
  };

  // Starts opening the output in the background; returns at once.
  Speaker();
  explicit Speaker(Options options);
  ~Speaker() override;  // Stop()
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // Never blocks: stamps the change and hands it to the background thread,
  // waking it when nothing is playing.
  void SetTone(int hz) override;

  Output State() const;
  // Waits up to `limit` for the first open to finish; true when it worked.
  bool WaitUntilReady(std::chrono::milliseconds limit);
  // Waits up to `limit` for State() == want.
  bool WaitForState(Output want, std::chrono::milliseconds limit);
  // The format of the first successful open.
  std::optional<Format> DeviceFormat() const;

  // Closes the output and ends the background thread.  A thread stuck in a
  // device or a sound server that does not answer is left behind rather
  // than waited for.  Safe to call more than once, and when nothing opened.
  void Stop();

  struct Shared;  // state shared with the background thread

 private:
  std::shared_ptr<Shared> shared_;
  std::thread worker_;
};

}  // namespace platform
