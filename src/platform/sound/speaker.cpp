#include "platform/sound/speaker.h"

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/sound/alsa_output.h"
#include "platform/sound/square_wave.h"

namespace platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr char DeviceVariable[] = "WRENLET_SOUND_DEVICE";
constexpr unsigned WantedRate = 48000;
// The block rendered and written at a time, and the period asked of the
// device.
constexpr unsigned BlockMs = 4;
// What a device that plays in real time is left holding when the thread
// sleeps: the time the thread may be late before the device runs dry.
constexpr std::int64_t LeadNs = 6'000'000;
// Silence this long stops a running stream (longer than any pause inside a
// tune, which must keep its length).
constexpr std::int64_t KeepRunningNs = 250'000'000;
// A device's own account of when a frame written now is heard moves the
// thread's once they differ by this much (clocks drift apart).
constexpr std::int64_t ResyncNs = 2'000'000;
// An output that takes frames as fast as they come (ALSA's null device, a
// file) is fed at the pace of the clock; after a stop longer than this (a
// suspended program) its clock starts again from now.
constexpr std::int64_t CatchUpNs = 100'000'000;
// How long Stop waits for a background thread that may be stuck in a
// device or a sound server before leaving it behind.
constexpr auto StopLimit = std::chrono::milliseconds(1000);

static_assert(std::chrono::milliseconds(BlockMs) + std::chrono::nanoseconds(LeadNs) < Speaker::Latency,
              "a change must reach the device before it is due");

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch()).count();
}

SteadyClock::time_point AtNs(std::int64_t ns) { return SteadyClock::time_point(std::chrono::nanoseconds(ns)); }

std::string ChosenDevice(const std::string& given) {
  if (!given.empty()) return given;
  const char* named = std::getenv(DeviceVariable);
  return named && *named ? named : "default";
}

}  // namespace

struct Speaker::Shared {
  explicit Shared(Options o) : options(std::move(o)), device(ChosenDevice(options.device)) {}

  const Options options;
  const std::string device;

  std::atomic<Output> state{Output::Opening};

  struct Change {
    int hz;
    std::int64_t atNs;  // when SetTone made it
  };

  std::mutex m;                     // never held across a call into ALSA
  std::condition_variable cv;       // wakes the background thread
  std::condition_variable stateCv;  // state changes, for waiters
  // m: the changes SetTone made that the background thread has not taken;
  // when more come than fit, the oldest go.
  std::array<Change, 64> changes{};
  std::size_t count = 0;
  int lastHz = 0;                // m: the tone SetTone last set
  bool sleeping = false;         // m: the thread waits for a change to wake it
  bool stop = false;             // m
  bool done = false;             // m: the background thread has finished
  std::optional<Format> format;  // m

  // Call with m held.
  void Publish(Output o) {
    state.store(o);
    stateCv.notify_all();
  }
  bool ToneWaiting() const {
    return std::any_of(changes.begin(), changes.begin() + static_cast<std::ptrdiff_t>(count),
                       [](const Change& c) { return c.hz > 0; });
  }
};

namespace {

using Shared = Speaker::Shared;
using Output = Speaker::Output;

// Gives this thread, and every thread it starts (a sound server client's),
// a file table of its own whose standard input, output and error are
// /dev/null.  ALSA's error handler is silenced, but its plugins and the
// sound server libraries behind them print to stderr on their own, which
// would scribble over the full-screen terminal; pointing the process's own
// fd 2 elsewhere instead would also swallow the program's exit message.
void IsolateOutput() {
  if (::unshare(CLONE_FILES) != 0) return;
  // Copies of the program's descriptors in this table would keep their files
  // open after the program closes them.
  if (::close_range(3, ~0U, 0) != 0) {
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);
  }
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) return;
  for (int fd = 0; fd <= 2; ++fd) ::dup2(null, fd);
  if (null > 2) ::close(null);
}

void IgnoreAlsa(const char*, int, const char*, int, const char*, ...) {}

// One open device and the voice playing on it.
struct Stream {
  explicit Stream(std::unique_ptr<AlsaOutput> o)
      : out(std::move(o)),
        wave(out->Rate(), out->Channels()),
        blockFrames(out->Rate() * static_cast<int>(BlockMs) / 1000),
        blockNs(static_cast<std::int64_t>(blockFrames) * 1'000'000'000 / out->Rate()),
        leadNs(std::max<std::int64_t>(LeadNs,
                                      static_cast<std::int64_t>(out->PeriodFrames()) * 1'000'000'000 / out->Rate())),
        block(static_cast<std::size_t>(blockFrames * out->Channels())),
        openedNs(NowNs()) {}

  std::int64_t FramesNs(long frames) const { return static_cast<std::int64_t>(frames) * 1'000'000'000 / out->Rate(); }

  std::unique_ptr<AlsaOutput> out;
  SquareWave wave;
  const int blockFrames;
  const std::int64_t blockNs;
  const std::int64_t leadNs;
  std::vector<short> block;
  const std::int64_t openedNs;
  bool running = false;
  // When the frame after the last written one is heard.
  std::int64_t playAtNs = 0;
  // Whether the device plays in real time (it holds what was written until
  // it is heard), known after the first write.
  std::optional<bool> timed;
  // From SetTone to the change being heard: Latency, or more behind a sound
  // server whose own delay is longer (then every change comes that much
  // later, and the tones still keep their lengths).
  std::int64_t offsetNs = std::chrono::nanoseconds(Speaker::Latency).count();

  std::int64_t SilentSinceNs() const { return std::max(openedNs, wave.SilentSinceNs()); }

  // How long before the next block must be written; 0 or less: now.  With
  // a device's own account, the heard time is kept to it.
  std::int64_t TimeToNextBlock() {
    long filled = 0, delay = 0;
    if (timed.value_or(false)) {
      if (!out->Queue(&filled, &delay)) return 0;  // stopped by an underrun: at once
      const std::int64_t now = NowNs(), heardAt = now + FramesNs(delay);
      if (std::abs(heardAt - playAtNs) > ResyncNs) playAtNs = heardAt;
      // A change must still be ahead of the block it falls in when it is
      // taken, which may be a block's time after it was made.
      if (const std::int64_t needed = FramesNs(delay) + blockNs + ResyncNs; needed > offsetNs) {
        wave.Postpone(needed - offsetNs);
        offsetNs = needed;
      }
      return FramesNs(filled) - leadNs;
    }
    const std::int64_t now = NowNs();
    if (playAtNs < now - CatchUpNs) playAtNs = now;
    return playAtNs - now;
  }

  // Renders and writes the next block; false when the device is gone.
  bool WriteBlock() {
    wave.Render(block.data(), blockFrames, playAtNs);
    switch (out->Write(block.data(), blockFrames)) {
      case AlsaOutput::Wrote::Failed: return false;
      case AlsaOutput::Wrote::AfterUnderrun: playAtNs = NowNs() - blockNs; break;
      case AlsaOutput::Wrote::Queued: break;
    }
    playAtNs += blockNs;
    if (!timed) {
      long filled = 0, delay = 0;
      timed = out->Queue(&filled, &delay) && (filled > 0 || delay > 0);
    }
    return true;
  }
};

std::unique_ptr<AlsaOutput> OpenOutput(const Shared& s) { return AlsaOutput::Open(s.device, WantedRate, BlockMs); }

// Hands the changes SetTone made to the voice, each due the stream's offset
// after it was made.  Call with m held.
void TakeChanges(Shared& s, Stream& st) {
  for (std::size_t i = 0; i < s.count; ++i) st.wave.Schedule(s.changes[i].hz, s.changes[i].atNs + st.offsetNs);
  s.count = 0;
}

void RunOutput(const std::shared_ptr<Shared>& sp) {
  Shared& s = *sp;
  IsolateOutput();
  snd_lib_error_set_handler(IgnoreAlsa);

  auto opened = OpenOutput(s);
  std::optional<Stream> stream;
  std::unique_lock lk(s.m);
  if (!opened) {
    s.Publish(Output::Failed);
    s.done = true;
    s.stateCv.notify_all();
    return;
  }
  stream.emplace(std::move(opened));
  const AlsaOutput& o = *stream->out;
  s.format = Speaker::Format{o.Rate(), o.Channels(), o.PeriodFrames(), o.BufferFrames()};
  s.Publish(Output::Open);

  const std::int64_t closeAfterNs = std::chrono::nanoseconds(s.options.closeAfter).count();
  while (!s.stop) {
    if (!stream) {
      // Closed: the next tone reopens it.  A failed reopen waits for the
      // tone after, not the same one again.
      s.sleeping = true;
      s.cv.wait(lk, [&] { return s.stop || s.ToneWaiting(); });
      s.sleeping = false;
      if (s.stop) break;
      lk.unlock();
      opened = OpenOutput(s);
      lk.lock();
      if (!opened) {
        s.count = 0;
        continue;
      }
      stream.emplace(std::move(opened));
      s.Publish(Output::Open);
    }
    Stream& st = *stream;
    TakeChanges(s, st);
    const bool quiet = !st.wave.Sounding() && !st.wave.Pending();

    if (!st.running) {
      if (quiet) {
        // Open and silent: nothing to do until a change, or until it is time
        // to close.
        const std::int64_t closeAt = st.SilentSinceNs() + closeAfterNs;
        if (NowNs() >= closeAt) {
          lk.unlock();
          stream.reset();
          lk.lock();
          s.Publish(Output::Closed);
          continue;
        }
        s.sleeping = true;
        s.cv.wait_until(lk, AtNs(closeAt), [&] { return s.stop || s.count > 0; });
        s.sleeping = false;
        continue;
      }
      st.running = true;
      st.playAtNs = NowNs();  // the first frame written starts the stream
    }

    lk.unlock();
    bool gone = false;
    if (quiet && NowNs() >= st.wave.SilentSinceNs() + KeepRunningNs) {
      st.out->Halt();
      st.running = false;
    } else if (const std::int64_t waitNs = st.TimeToNextBlock(); waitNs > 0) {
      lk.lock();
      s.cv.wait_until(lk, AtNs(NowNs() + waitNs), [&] { return s.stop; });
      continue;
    } else {
      gone = !st.WriteBlock();
    }
    if (gone) stream.reset();  // unplugged, or its server went away
    lk.lock();
    if (gone) s.Publish(Output::Closed);
  }
  lk.unlock();

  stream.reset();
  lk.lock();
  s.Publish(Output::Closed);
  s.done = true;
  s.stateCv.notify_all();
}

}  // namespace

Speaker::Speaker() : Speaker(Options{}) {}

Speaker::Speaker(Options options) : shared_(std::make_shared<Shared>(std::move(options))) {
  // The thread holds its own reference: if it is ever left behind in a
  // device that does not answer, its state stays valid.
  worker_ = std::thread([sp = shared_] { RunOutput(sp); });
}

Speaker::~Speaker() { Stop(); }

void Speaker::SetTone(int hz) {
  Shared& s = *shared_;
  if (s.state.load() == Output::Failed) return;
  hz = std::max(hz, 0);
  const std::int64_t now = NowNs();
  // The background thread holds the lock only to hand changes over, never
  // across a call into ALSA.
  std::lock_guard lk(s.m);
  if (hz == s.lastHz) return;
  s.lastHz = hz;
  if (s.count == s.changes.size()) {
    std::move(s.changes.begin() + 1, s.changes.end(), s.changes.begin());
    --s.count;
  }
  s.changes[s.count++] = {hz, now};
  if (s.sleeping) s.cv.notify_one();
}

Speaker::Output Speaker::State() const { return shared_->state.load(); }

bool Speaker::WaitForState(Output want, std::chrono::milliseconds limit) {
  Shared& s = *shared_;
  std::unique_lock lk(s.m);
  return s.stateCv.wait_for(lk, limit, [&] { return s.state.load() == want; });
}

bool Speaker::WaitUntilReady(std::chrono::milliseconds limit) {
  Shared& s = *shared_;
  std::unique_lock lk(s.m);
  s.stateCv.wait_for(lk, limit, [&] { return s.state.load() != Output::Opening; });
  return s.format.has_value();
}

std::optional<Speaker::Format> Speaker::DeviceFormat() const {
  std::lock_guard lk(shared_->m);
  return shared_->format;
}

void Speaker::Stop() {
  if (!worker_.joinable()) return;
  Shared& s = *shared_;
  std::unique_lock lk(s.m);
  s.stop = true;
  s.cv.notify_all();
  const bool finished = s.stateCv.wait_for(lk, StopLimit, [&] { return s.done; });
  lk.unlock();
  if (finished) {
    worker_.join();
  } else {
    worker_.detach();
  }
}

}  // namespace platform
