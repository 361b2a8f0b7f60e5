#include "platform/sound/speaker.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>

#if WRENLET_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kWantedRate = 48000;
// 256 frames at 48 kHz is 5.3 ms: a new frequency is heard within that.
constexpr int kBufferFrames = 256;
// About 22% of full scale: clearly audible, never harsh.
constexpr Sint16 kLevel = 7200;
// How long Stop waits for a background thread that may be stuck in a sound
// server before leaving it behind.
constexpr auto kStopLimit = std::chrono::milliseconds(1000);

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch())
      .count();
}

}  // namespace

struct Speaker::Shared {
  explicit Shared(Options o) : options(o), silentSinceNs(NowNs()) {}

  const Options options;

  // Written by SetTone (the program's one thread), read by the others.
  std::atomic<int> hz{0};
  std::atomic<std::uint64_t> toneSeq{0};  // counts SetTone calls with a tone
  std::atomic<std::int64_t> silentSinceNs;
  // True while the background thread waits for a tone to reopen the
  // output; only then does SetTone need to wake it.
  std::atomic<bool> parked{false};

  std::atomic<Output> state{Output::Opening};

  std::mutex m;                 // never held across a call into SDL
  std::condition_variable cv;   // wakes the background thread
  std::condition_variable stateCv;  // state changes, for waiters
  bool stop = false;            // m
  bool done = false;            // m: the background thread has finished
  std::optional<Format> format;  // m

  // The audio callback's own: the running phase of the square wave, in
  // cycles (0 to 1), kept across buffers and across frequency changes.
  double phase = 0;
  std::atomic<int> rate{kWantedRate};

  // Call with m held.
  void Publish(Output o) {
    state.store(o);
    stateCv.notify_all();
  }
};

namespace {

using Shared = Speaker::Shared;
using Output = Speaker::Output;

void SDLCALL FillBuffer(void* user, Uint8* stream, int len) {
  Shared& s = *static_cast<Shared*>(user);
  auto* out = reinterpret_cast<Sint16*>(stream);
  const int frames = len / static_cast<int>(sizeof(Sint16));
  const int hz = s.hz.load(std::memory_order_relaxed);
  if (hz <= 0) {
    std::memset(stream, 0, static_cast<std::size_t>(len));
    s.phase = 0;  // the next tone starts on a fresh cycle
    return;
  }
  const double step = static_cast<double>(hz) / s.rate.load(std::memory_order_relaxed);
  double phase = s.phase;
  for (int i = 0; i < frames; ++i) {
    out[i] = phase < 0.5 ? kLevel : static_cast<Sint16>(-kLevel);
    phase += step;
    if (phase >= 1.0) phase -= std::floor(phase);
  }
  s.phase = phase;
}

// Gives this thread, and every thread it starts (SDL's audio thread, the
// sound server client's threads), a file table of its own whose standard
// input, output and error are /dev/null.  Parts of the sound stack print to
// stderr on their own (ALSA's configuration errors, libpulse's warnings),
// which would scribble over the full-screen terminal; pointing the process's
// own fd 2 elsewhere instead would also swallow the program's exit message.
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

#if WRENLET_HAVE_ALSA
void IgnoreAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif
void SDLCALL IgnoreSdlLog(void*, int, SDL_LogPriority, const char*) {}

void QuietLibraries() {
#if WRENLET_HAVE_ALSA
  snd_lib_error_set_handler(IgnoreAlsa);
#endif
  SDL_LogSetOutputFunction(IgnoreSdlLog, nullptr);
  // The terminal backend owns SIGINT and SIGTERM.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "WrenLet Label");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "PC speaker");
}

// Opens the default output, paused.  0 when there is none.
SDL_AudioDeviceID OpenOutput(Shared& s) {
  SDL_AudioSpec want{};
  want.freq = kWantedRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBufferFrames;
  want.callback = FillBuffer;
  want.userdata = &s;
  SDL_AudioSpec have{};
  // Taking the device's own rate saves a resampler; SDL converts the rest.
  const SDL_AudioDeviceID dev =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (dev == 0) return 0;
  // The callback first runs after the device is unpaused, which takes the
  // device's lock: it sees these.
  s.phase = 0;
  s.rate.store(have.freq > 0 ? have.freq : kWantedRate);
  std::lock_guard lk(s.m);
  if (!s.format) s.format = Speaker::Format{have.freq, have.channels, have.format, have.samples};
  return dev;
}

// Opens the output, and starts it: a tone already set sounds at once.
SDL_AudioDeviceID Start(Shared& s) {
  const SDL_AudioDeviceID dev = OpenOutput(s);
  if (dev) SDL_PauseAudioDevice(dev, 0);
  return dev;
}

// SDL 2's ALSA driver watches for new devices by waking ten times a second
// for as long as the audio subsystem is up (the PulseAudio and PipeWire
// drivers wait for the server's events instead).
bool WatcherPolls() {
  const char* driver = SDL_GetCurrentAudioDriver();
  return driver && std::strcmp(driver, "alsa") == 0;
}

void RunOutput(const std::shared_ptr<Shared>& sp) {
  Shared& s = *sp;
  IsolateOutput();
  QuietLibraries();

  bool initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  SDL_AudioDeviceID dev = initialised ? Start(s) : 0;
  std::unique_lock lk(s.m);
  Output out = dev ? Output::Open : Output::Failed;
  s.Publish(out);

  const auto closeAfterNs = std::chrono::nanoseconds(s.options.closeAfter).count();
  std::uint64_t heard = s.toneSeq.load();  // the last tone acted on
  while (out != Output::Failed && !s.stop) {
    if (out == Output::Open) {
      const bool sounding = s.hz.load() != 0;
      const std::int64_t silentSince = s.silentSinceNs.load();
      const std::int64_t now = NowNs();
      if (!sounding && now - silentSince >= closeAfterNs) {
        heard = s.toneSeq.load();
        lk.unlock();
        SDL_CloseAudioDevice(dev);
        dev = 0;
        if (WatcherPolls()) {
          SDL_QuitSubSystem(SDL_INIT_AUDIO);
          initialised = false;
        }
        lk.lock();
        out = Output::Closed;
        s.Publish(out);
        continue;
      }
      // While a tone sounds, its end is looked for once per interval.
      const std::int64_t deadline = (sounding ? now : silentSince) + closeAfterNs;
      s.cv.wait_until(lk, SteadyClock::time_point(std::chrono::nanoseconds(deadline)),
                      [&] { return s.stop; });
      continue;
    }
    // Closed: wait for a tone.  A failed reopen is retried on the next tone,
    // not on the same one.
    s.parked.store(true);
    s.cv.wait(lk, [&] { return s.stop || s.toneSeq.load() != heard; });
    s.parked.store(false);
    if (s.stop) break;
    heard = s.toneSeq.load();
    lk.unlock();
    if (!initialised) initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    dev = initialised ? Start(s) : 0;
    lk.lock();
    if (dev) {
      out = Output::Open;
      s.Publish(out);
    }
  }
  lk.unlock();

  if (dev) SDL_CloseAudioDevice(dev);
  if (initialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  // SDL frees a thread's own data (its error text) only for threads it
  // started itself.
  SDL_TLSCleanup();
  lk.lock();
  if (out != Output::Failed) s.Publish(Output::Closed);
  s.done = true;
  s.stateCv.notify_all();
}

}  // namespace

Speaker::Speaker() : Speaker(Options{}) {}

Speaker::Speaker(Options options) : shared_(std::make_shared<Shared>(options)) {
  // The thread holds its own reference: if it is ever left behind in a
  // sound server that does not answer, its state stays valid.
  worker_ = std::thread([sp = shared_] { RunOutput(sp); });
}

Speaker::~Speaker() { Stop(); }

// Called from the program's one thread only: the read of hz before the
// write below is not raced by another writer.
void Speaker::SetTone(int hz) {
  Shared& s = *shared_;
  if (hz <= 0) {
    if (s.hz.load() != 0) {
      // Stamped before the tone goes, so whoever sees the silence sees when
      // it began.
      s.silentSinceNs.store(NowNs());
      s.hz.store(0);
    }
    return;
  }
  s.hz.store(hz);
  s.toneSeq.fetch_add(1);
  if (s.parked.load()) {
    // The background thread never holds the lock for long: it waits with it
    // released and calls SDL without it.
    { std::lock_guard lk(s.m); }
    s.cv.notify_one();
  }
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
  const bool finished = s.stateCv.wait_for(lk, kStopLimit, [&] { return s.done; });
  lk.unlock();
  if (finished) {
    worker_.join();
  } else {
    worker_.detach();
  }
}

}  // namespace platform
