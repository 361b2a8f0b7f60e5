#include "platform/sound/square_wave.h"

#include <algorithm>

namespace platform {

void SquareWave::Schedule(int hz, std::int64_t atNs) {
  if (count_ == changes_.size()) {
    Make(changes_[first_]);
    first_ = (first_ + 1) % changes_.size();
    --count_;
  }
  changes_[(first_ + count_) % changes_.size()] = {hz, atNs};
  ++count_;
}

void SquareWave::Clear() {
  count_ = 0;
  hz_ = 0;
}

void SquareWave::Postpone(std::int64_t ns) {
  for (std::size_t i = 0; i < count_; ++i) changes_[(first_ + i) % changes_.size()].atNs += ns;
}

void SquareWave::Make(const Change& c) {
  if (c.hz > 0 && hz_ == 0) phase_ = 0;
  if (c.hz <= 0 && hz_ > 0) silentSinceNs_ = c.atNs;
  hz_ = std::max(c.hz, 0);
}

void SquareWave::Render(std::int16_t* out, int frames, std::int64_t startNs) {
  int at = 0;
  while (at < frames) {
    // The frame the next change falls on: the first heard at or after it.
    int until = frames;
    if (count_ > 0) {
      const std::int64_t aheadNs = changes_[first_].atNs - startNs;
      const std::int64_t frame = aheadNs <= 0 ? 0 : (aheadNs * rate_ + 999'999'999) / 1'000'000'000;
      if (frame <= at) {
        Make(changes_[first_]);
        first_ = (first_ + 1) % changes_.size();
        --count_;
        continue;
      }
      until = static_cast<int>(std::min<std::int64_t>(frame, frames));
    }
    if (hz_ == 0) {
      std::fill(out + static_cast<std::ptrdiff_t>(at) * channels_, out + static_cast<std::ptrdiff_t>(until) * channels_,
                std::int16_t{0});
    } else {
      for (int i = at; i < until; ++i) {
        const std::int16_t v = 2 * phase_ < rate_ ? Level : static_cast<std::int16_t>(-Level);
        for (int c = 0; c < channels_; ++c) out[static_cast<std::ptrdiff_t>(i) * channels_ + c] = v;
        phase_ = (phase_ + hz_) % rate_;
      }
    }
    at = until;
  }
}

}  // namespace platform
