#include "platform/sound/alsa_output.h"

#include <alsa/asoundlib.h>

#include <cerrno>

namespace platform {

std::unique_ptr<AlsaOutput> AlsaOutput::Open(const std::string& device, unsigned wantedRate, unsigned periodMs) {
  snd_pcm_t* pcm = nullptr;
  // Opened without waiting: a device another program holds is refused at
  // once rather than waited for.  The writes do wait, for room.
  if (snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return nullptr;
  std::unique_ptr<AlsaOutput> out(new AlsaOutput(pcm));
  if (snd_pcm_nonblock(pcm, 0) < 0 || !out->Configure(wantedRate, periodMs)) return nullptr;
  return out;
}

AlsaOutput::~AlsaOutput() {
  snd_pcm_drop(pcm_);
  snd_pcm_close(pcm_);
}

bool AlsaOutput::Configure(unsigned wantedRate, unsigned periodMs) {
  snd_pcm_hw_params_t* hw;
  snd_pcm_hw_params_alloca(&hw);
  unsigned channels = 1, rate = wantedRate;
  int dir = 0;
  if (snd_pcm_hw_params_any(pcm_, hw) < 0 ||
      snd_pcm_hw_params_set_access(pcm_, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0 ||
      snd_pcm_hw_params_set_format(pcm_, hw, SND_PCM_FORMAT_S16) < 0 ||
      snd_pcm_hw_params_set_channels_near(pcm_, hw, &channels) < 0 ||
      snd_pcm_hw_params_set_rate_near(pcm_, hw, &rate, &dir) < 0 || rate == 0)
    return false;
  // Small periods keep the time from a tone change to its sound short; the
  // buffer holds a few, for the moments the thread is late.
  snd_pcm_uframes_t period = rate * periodMs / 1000, buffer = period * 4;
  dir = 0;
  if (snd_pcm_hw_params_set_period_size_near(pcm_, hw, &period, &dir) < 0 ||
      snd_pcm_hw_params_set_buffer_size_near(pcm_, hw, &buffer) < 0 || snd_pcm_hw_params(pcm_, hw) < 0 ||
      snd_pcm_hw_params_get_period_size(hw, &period, &dir) < 0 || snd_pcm_hw_params_get_buffer_size(hw, &buffer) < 0)
    return false;

  snd_pcm_sw_params_t* sw;
  snd_pcm_sw_params_alloca(&sw);
  // The stream starts with the first frame written, not once the buffer is
  // full: the speaker keeps it only partly filled.
  if (snd_pcm_sw_params_current(pcm_, sw) < 0 || snd_pcm_sw_params_set_start_threshold(pcm_, sw, 1) < 0 ||
      snd_pcm_sw_params_set_avail_min(pcm_, sw, period) < 0 || snd_pcm_sw_params(pcm_, sw) < 0)
    return false;
  rate_ = static_cast<int>(rate);
  channels_ = static_cast<int>(channels);
  periodFrames_ = static_cast<int>(period);
  bufferFrames_ = static_cast<int>(buffer);
  return true;
}

AlsaOutput::Wrote AlsaOutput::Write(const short* samples, int frames) {
  Wrote result = Wrote::Queued;
  while (frames > 0) {
    const snd_pcm_sframes_t n = snd_pcm_writei(pcm_, samples, static_cast<snd_pcm_uframes_t>(frames));
    if (n >= 0) {
      samples += n * channels_;
      frames -= static_cast<int>(n);
      continue;
    }
    if (n == -EAGAIN) {
      snd_pcm_wait(pcm_, 100);
      continue;
    }
    // An underrun, a suspend or a signal: the stream is prepared again (or
    // resumed), silently.
    if (snd_pcm_recover(pcm_, static_cast<int>(n), 1) < 0) return Wrote::Failed;
    if (n != -EINTR) result = Wrote::AfterUnderrun;
  }
  return result;
}

bool AlsaOutput::Queue(long* filled, long* delay) {
  if (snd_pcm_state(pcm_) != SND_PCM_STATE_RUNNING) return false;
  snd_pcm_sframes_t avail = 0, late = 0;
  if (snd_pcm_avail_delay(pcm_, &avail, &late) < 0) return false;
  *filled = bufferFrames_ - static_cast<long>(avail);
  *delay = static_cast<long>(late);
  return true;
}

void AlsaOutput::Halt() {
  snd_pcm_drop(pcm_);
  snd_pcm_prepare(pcm_);
}

}  // namespace platform
