// The PC speaker's square wave, rendered a block of frames at a time, with
// each tone change made at the very frame heard at the moment it was
// scheduled for: tones keep their lengths to the sample however the blocks
// fall.  The phase runs on across a change of frequency (no click at the
// seam); a tone after silence starts on a fresh cycle.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

class SquareWave {
 public:
  // The peak level, about 22% of full scale: clearly audible, never harsh.
  static constexpr std::int16_t Level = 7200;

  SquareWave(int rate, int channels) : rate_(rate), channels_(channels) {}

  // A change to `hz` (0 silences) at the frame heard at `atNs` on the steady
  // clock.  Changes come in time order; when more are waiting than fit, the
  // oldest is made at once.
  void Schedule(int hz, std::int64_t atNs);
  // Drops the changes not yet made and falls silent.
  void Clear();
  // Moves the changes not yet made `ns` later.
  void Postpone(std::int64_t ns);

  bool Sounding() const { return hz_ > 0; }
  bool Pending() const { return count_ > 0; }
  // When the last change made to silence was due; 0 before any.
  std::int64_t SilentSinceNs() const { return silentSinceNs_; }

  // Fills `frames` frames (interleaved, every channel alike), the first heard
  // at `startNs`, making every change due before the last of them; changes
  // overdue go in at the first frame.
  void Render(std::int16_t* out, int frames, std::int64_t startNs);

 private:
  struct Change {
    int hz;
    std::int64_t atNs;
  };
  void Make(const Change& c);

  const int rate_;
  const int channels_;
  int hz_ = 0;
  // Where the cycle stands, in 1/rate_ of a cycle (0 to rate_ - 1): whole
  // numbers, so a half period that is a whole number of frames is always
  // that long, whatever frame a change of frequency fell on.
  std::int64_t phase_ = 0;
  std::int64_t silentSinceNs_ = 0;
  std::array<Change, 64> changes_{};  // a ring: count_ changes from first_
  std::size_t first_ = 0, count_ = 0;
};

}  // namespace platform
