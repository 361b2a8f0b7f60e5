// The PC speaker on the machine's real sound output: a square-wave voice
// played through SDL2 audio (PipeWire, PulseAudio, ALSA, ...).
//
// Everything that touches the sound stack runs on one background thread, so
// a slow or absent sound server never delays a frame or a key: SetTone only
// publishes the new frequency, and the audio callback picks it up at its next
// buffer.  Tones set before the output is open are not heard.
//
// A silent output keeps running, writing zeros, so the next tone starts at
// the next buffer without any call into SDL.  After a longer silence it is
// closed: SDL 2 keeps feeding even a paused device from its own thread,
// about 200 wake-ups a second, and only a closed one leaves an idle program
// truly idle.  The next tone reopens it (a few milliseconds with a sound
// server; that much of the tone is lost), so the silence must be longer
// than the pauses between key clicks.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

#include "platform/devices.h"

namespace platform {

class Speaker : public SoundDevice {
 public:
  struct Options {
    // Silence this long (from the end of the last tone) closes the output.
    std::chrono::milliseconds closeAfter{3000};
  };

  // Where the output stands; Failed is final (no sound for the whole run).
  enum class Output { Opening, Open, Closed, Failed };

  // What the open device was given: the samples the callback writes.
  struct Format {
    int rate = 0;                    // frames per second
    int channels = 0;
    std::uint16_t sampleFormat = 0;  // an SDL_AudioFormat
    int bufferFrames = 0;            // frames per callback
  };

  // Starts opening the output in the background; returns at once.
  Speaker();
  explicit Speaker(Options options);
  ~Speaker() override;  // Stop()
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // Never blocks: stores the frequency for the audio callback, and wakes the
  // background thread when a tone starts on a closed output.
  void SetTone(int hz) override;

  Output State() const;
  // Waits up to `limit` for the first open to finish; true when it worked.
  bool WaitUntilReady(std::chrono::milliseconds limit);
  // Waits up to `limit` for State() == want.
  bool WaitForState(Output want, std::chrono::milliseconds limit);
  // The format of the first successful open.
  std::optional<Format> DeviceFormat() const;

  // Closes the output and ends the background thread.  A thread stuck in a
  // sound server that does not answer is left behind rather than waited for.
  // Safe to call more than once, and when nothing ever opened.
  void Stop();

  struct Shared;  // state shared with the background thread and the callback

 private:
  std::shared_ptr<Shared> shared_;
  std::thread worker_;
};

}  // namespace platform
