// One ALSA playback stream of 16-bit samples, in small periods.  Every call
// may wait on the device (or on the sound server behind it): only the
// speaker's background thread makes them.
#pragma once

#include <alsa/asoundlib.h>

#include <memory>
#include <string>

namespace platform {

class AlsaOutput {
 public:
  // Opens `device` for a mono stream of about `periodMs` a period, at
  // `wantedRate` or the device's nearest.  nullptr when the device does not
  // open or takes no such stream.
  static std::unique_ptr<AlsaOutput> Open(const std::string& device, unsigned wantedRate, unsigned periodMs);
  ~AlsaOutput();  // closes the stream, dropping what was not heard
  AlsaOutput(const AlsaOutput&) = delete;
  AlsaOutput& operator=(const AlsaOutput&) = delete;

  int Rate() const { return rate_; }
  int Channels() const { return channels_; }
  int PeriodFrames() const { return periodFrames_; }
  int BufferFrames() const { return bufferFrames_; }

  enum class Wrote { Queued, AfterUnderrun, Failed };
  // Queues `frames` frames (the first write starts the stream).  An underrun
  // (or a suspend) is recovered from, and the frames go out after it; Failed
  // means the stream is gone (a device unplugged, a server that went away).
  Wrote Write(const short* samples, int frames);

  // The frames queued and not yet taken by the device, and how many frames'
  // time a frame written now takes to be heard.  False when the stream is
  // not running.
  bool Queue(long* filled, long* delay);

  // Stops the stream, dropping what was not heard; the next Write starts it.
  void Halt();

 private:
  explicit AlsaOutput(snd_pcm_t* pcm) : pcm_(pcm) {}
  bool Configure(unsigned wantedRate, unsigned periodMs);

  snd_pcm_t* pcm_;
  int rate_ = 0, channels_ = 0, periodFrames_ = 0, bufferFrames_ = 0;
};

}  // namespace platform
