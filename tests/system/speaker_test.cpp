// The real sound path: the speaker plays through SDL's file-writing audio
// driver in real time, and the samples are read back and measured (frequency
// from the zero crossings, duration from the sample count).  Then the speaker
// with no usable output: silent, quiet on stderr, and never in the way.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/console.h"
#include "platform/devices.h"
#include "platform/sound/speaker.h"
#include "popup/frames.h"
#include "popup/popup.h"
#include "shell/main_menu.h"
#include "support/files.h"
#include "support/temp_dir.h"

using namespace platform;
using namespace popup;
using namespace shell;

namespace {

using namespace std::chrono_literals;
using platform::Speaker;
namespace fs = std::filesystem;
using support::ReadFile;
using support::TempDir;

// The program's Pause waits on the installed clock; the terminal's is a
// steady clock, and so is this one.
class SteadyClock : public platform::Clock {
 public:
  std::int64_t NowMs() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void SleepUntil(std::int64_t deadlineMs) override {
    std::this_thread::sleep_until(
        std::chrono::steady_clock::time_point(std::chrono::milliseconds(deadlineMs)));
  }
};

// Stamps each tone change on its way to the speaker, so the file is held
// against when the tones really changed (a Pause may run late on a busy
// machine).
class StampedSound : public platform::SoundDevice {
 public:
  struct Stamp {
    int hz;
    std::chrono::steady_clock::time_point at;
  };
  explicit StampedSound(platform::SoundDevice& to) : to_(to) {}
  void SetTone(int hz) override {
    stamps_.push_back({hz, std::chrono::steady_clock::now()});
    to_.SetTone(hz);
  }
  const std::vector<Stamp>& Stamps() const { return stamps_; }

 private:
  platform::SoundDevice& to_;
  std::vector<Stamp> stamps_;
};

double Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

std::vector<std::int16_t> ReadSamples(const fs::path& file) {
  const std::string bytes = ReadFile(file);
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// One stretch of a single frequency.
struct Segment {
  double hz = 0;
  double ms = 0;
};

struct Analysis {
  std::vector<Segment> segments;
  std::size_t soundStart = 0, soundEnd = 0;  // [first, last] sounding sample + 1
  bool gap = false;                          // a silent sample between them
};

// Splits the sounding part into segments of one frequency.  A square wave's
// half periods are runs of one sign; a frequency change leaves at most one
// odd run at the seam (the phase runs on), which goes to the segment before.
Analysis Analyse(const std::vector<std::int16_t>& x, int rate) {
  Analysis a;
  auto first = std::find_if(x.begin(), x.end(), [](std::int16_t v) { return v != 0; });
  if (first == x.end()) return a;
  auto last = std::find_if(x.rbegin(), x.rend(), [](std::int16_t v) { return v != 0; });
  a.soundStart = static_cast<std::size_t>(first - x.begin());
  a.soundEnd = x.size() - static_cast<std::size_t>(last - x.rbegin());

  std::vector<int> runs;
  for (std::size_t i = a.soundStart; i < a.soundEnd;) {
    if (x[i] == 0) {
      a.gap = true;
      ++i;
      continue;
    }
    const bool positive = x[i] > 0;
    std::size_t j = i;
    while (j < a.soundEnd && x[j] != 0 && (x[j] > 0) == positive) ++j;
    runs.push_back(static_cast<int>(j - i));
    i = j;
  }

  std::vector<std::vector<int>> groups;
  for (int run : runs) {
    if (!groups.empty() && std::abs(run - groups.back().back()) <= groups.back().back() / 4) {
      groups.back().push_back(run);
    } else {
      groups.push_back({run});
    }
  }
  std::vector<std::vector<int>> merged;
  for (auto& g : groups) {
    if (g.size() < 3 && !merged.empty()) {
      merged.back().insert(merged.back().end(), g.begin(), g.end());
    } else if (!merged.empty() && merged.back().size() < 3) {
      g.insert(g.begin(), merged.back().begin(), merged.back().end());
      merged.back() = std::move(g);
    } else {
      merged.push_back(std::move(g));
    }
  }

  for (const auto& g : merged) {
    std::vector<int> sorted = g;
    std::sort(sorted.begin(), sorted.end());
    const int median = sorted[sorted.size() / 2];
    double sum = 0, n = 0, total = 0;
    for (int run : g) {
      total += run;
      if (std::abs(run - median) <= median / 4) {
        sum += run;
        ++n;
      }
    }
    a.segments.push_back({rate / (2 * sum / n), total * 1000.0 / rate});
  }
  return a;
}

class SpeakerThroughDisk : public testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    ::unsetenv("SDL_DISKAUDIODELAY");
    platform::InstallClock(&clock_);
    SoundOn = true;
  }
  void TearDown() override {
    platform::InstallSound(nullptr);
    platform::InstallClock(nullptr);
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
  }

  // Opens a speaker on the file and checks it got the samples asked for.
  void Open(Speaker& speaker) {
    ASSERT_TRUE(speaker.WaitUntilReady(5s)) << "SDL's disk audio driver did not open";
    const auto format = speaker.DeviceFormat();
    ASSERT_TRUE(format);
    ASSERT_EQ(format->sampleFormat, AUDIO_S16SYS);
    ASSERT_EQ(format->channels, 1);
    ASSERT_GT(format->rate, 0);
    rate_ = format->rate;
    bufferMs_ = format->bufferFrames * 1000.0 / format->rate;
    platform::InstallSound(&speaker);
  }

  TempDir dir_{"wrenlet-sound"};
  fs::path file_ = dir_.Path() / "speaker.raw";
  SteadyClock clock_;
  int rate_ = 0;
  double bufferMs_ = 0;
};

struct Tune {
  const char* name;
  void (*play)();
  std::vector<double> hz;
  double ms;  // each
};

class TuneThroughDisk : public SpeakerThroughDisk, public testing::WithParamInterface<Tune> {};

TEST_P(TuneThroughDisk, EachToneHasItsFrequencyAndLengthWithNoGapBetween) {
  const Tune& tune = GetParam();
  std::vector<StampedSound::Stamp> stamps;
  {
    Speaker speaker;
    ASSERT_NO_FATAL_FAILURE(Open(speaker));
    StampedSound stamped(speaker);
    platform::InstallSound(&stamped);
    tune.play();
    Pause(60);  // silence behind the tune, so its end is in the file
    platform::InstallSound(&speaker);
    speaker.Stop();
    stamps = stamped.Stamps();
  }
  ASSERT_EQ(stamps.size(), tune.hz.size() + 1);  // the tones, then silence
  ASSERT_EQ(stamps.back().hz, 0);

  const auto samples = ReadSamples(file_);
  const Analysis a = Analyse(samples, rate_);
  ASSERT_EQ(a.segments.size(), tune.hz.size());
  EXPECT_FALSE(a.gap) << "a silent stretch between the tones";

  // Frequencies change on buffer boundaries, so a tone is a whole number of
  // buffers, give or take the half period at each seam.  And the disk
  // driver keeps time only roughly: it sleeps whole milliseconds per buffer
  // (5 for 5.3), plus its own overhead, so its file runs a few per cent off.
  auto slackMs = [&](double ms) { return bufferMs_ + 1.0 + ms * 0.05; };
  double fileMs = 0;
  for (std::size_t i = 0; i < tune.hz.size(); ++i) {
    SCOPED_TRACE("tone " + std::to_string(i + 1));
    const double asked = Ms(stamps[i + 1].at - stamps[i].at);
    // Pause waits at least its time (less the clock's rounding to whole
    // milliseconds).
    EXPECT_GE(asked, tune.ms - 1.0);
    EXPECT_NEAR(a.segments[i].hz, tune.hz[i], tune.hz[i] * 0.03);
    EXPECT_NEAR(a.segments[i].ms, asked, slackMs(asked));
    fileMs += a.segments[i].ms;
  }
  const double tuneMs = Ms(stamps.back().at - stamps.front().at);
  EXPECT_NEAR(fileMs, tuneMs, slackMs(tuneMs));
  // ToneOff silenced it: the file goes on after the tune, silent.
  EXPECT_GE((samples.size() - a.soundEnd) * 1000.0 / rate_, 20.0);
}

INSTANTIATE_TEST_SUITE_P(
    Tunes, TuneThroughDisk,
    testing::Values(Tune{"MenuChirp", MenuChirp, {1000, 500, 1000}, 50},
                    Tune{"ConfirmTune", ConfirmTune, {1000, 2000, 4000}, 80}),
    [](const testing::TestParamInfo<Tune>& info) { return std::string(info.param.name); });

TEST_F(SpeakerThroughDisk, IdleOutputClosesAndTheNextToneReopensIt) {
  Speaker speaker(Speaker::Options{150ms});
  ASSERT_NO_FATAL_FAILURE(Open(speaker));
  // Tones keep it open; so does a silence shorter than the limit.
  for (int i = 0; i < 3; ++i) {
    ToneOn(1000);
    Pause(30);
    ToneOff();
    Pause(60);
    EXPECT_EQ(speaker.State(), Speaker::Output::Open);
  }
  ASSERT_TRUE(speaker.WaitForState(Speaker::Output::Closed, 2s));

  // Closed means closed: nothing more is written.
  const auto closedSize = fs::file_size(file_);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(fs::file_size(file_), closedSize);

  // Reopening starts the file afresh, with the new tone in it.
  ToneOn(500);
  EXPECT_TRUE(speaker.WaitForState(Speaker::Output::Open, 2s));
  Pause(60);
  ToneOff();
  Pause(30);
  speaker.Stop();
  const Analysis a = Analyse(ReadSamples(file_), rate_);
  ASSERT_EQ(a.segments.size(), 1u);
  EXPECT_NEAR(a.segments[0].hz, 500, 15);
  EXPECT_GT(a.segments[0].ms, 60 - 2 * bufferMs_);
}

// Points standard error at a file until Release, which returns what came.
class CapturedStderr {
 public:
  explicit CapturedStderr(const fs::path& file) : file_(file) {
    std::fflush(stderr);
    saved_ = ::dup(2);
    FILE* f = std::fopen(file.c_str(), "w");
    ::dup2(::fileno(f), 2);
    std::fclose(f);
  }
  std::string Release() {
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    return ReadFile(file_);
  }

 private:
  fs::path file_;
  int saved_ = -1;
};

struct NoOutput {
  const char* name;
  const char* driver;
  const char* device;  // SDL's ALSA driver opens AUDIODEV when set
};

class SpeakerWithoutOutput : public testing::TestWithParam<NoOutput> {};

TEST_P(SpeakerWithoutOutput, IsSilentKeepsTheTimingsAndWritesNothingToStderr) {
  const NoOutput& c = GetParam();
  TempDir dir{"wrenlet-sound"};
  ::setenv("SDL_AUDIODRIVER", c.driver, 1);
  if (c.device) ::setenv("AUDIODEV", c.device, 1);
  SteadyClock clock;
  platform::InstallClock(&clock);

  CapturedStderr captured(dir.Path() / "stderr.txt");
  std::chrono::steady_clock::duration chirp{};
  Speaker::Output state;
  {
    Speaker speaker;
    platform::InstallSound(&speaker);
    EXPECT_FALSE(speaker.WaitUntilReady(5s));
    state = speaker.State();
    const auto t0 = std::chrono::steady_clock::now();
    MenuChirp();
    chirp = std::chrono::steady_clock::now() - t0;
    platform::InstallSound(nullptr);
  }
  const std::string text = captured.Release();
  ::unsetenv("SDL_AUDIODRIVER");
  ::unsetenv("AUDIODEV");
  platform::InstallClock(nullptr);

  EXPECT_EQ(state, Speaker::Output::Failed);
  EXPECT_EQ(text, "");
  // Silent, but the pauses are kept (each may end up to 1 ms early: the
  // clock counts whole milliseconds).
  EXPECT_GE(chirp, 147ms);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, SpeakerWithoutOutput,
    testing::Values(NoOutput{"UnknownDriver", "wrenlet-no-such-driver", nullptr},
                    NoOutput{"AlsaWithoutThatDevice", "alsa", "wrenlet_no_such_pcm"}),
    [](const testing::TestParamInfo<NoOutput>& info) { return std::string(info.param.name); });

// A sound server that takes the connection and never answers: SDL's open
// waits on it without end.  Runs in a child process, which is left with a
// thread stuck in the sound library.
void AgainstServerThatNeverAnswers() {
  TempDir dir{"wrenlet-sound"};
  const std::string path = (dir.Path() / "native").string();
  const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  if (::bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(server, 8) != 0) {
    std::fputs("cannot listen on a socket\n", stderr);
    std::_Exit(2);
  }
  ::setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
  ::setenv("PULSE_SERVER", ("unix:" + path).c_str(), 1);

  int code = 0;
  {
    Speaker speaker;
    std::this_thread::sleep_for(300ms);
    if (speaker.State() != Speaker::Output::Opening) {
      std::fputs("the open did not wait on the server\n", stderr);
      std::_Exit(3);
    }
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i) {
      speaker.SetTone(1000 + i);
      speaker.SetTone(0);
    }
    if (std::chrono::steady_clock::now() - t0 > 50ms) {
      std::fputs("SetTone waited for the sound server\n", stderr);
      code = 4;
    }
    const auto t1 = std::chrono::steady_clock::now();
    speaker.Stop();
    if (std::chrono::steady_clock::now() - t1 > 3s) {
      std::fputs("Stop waited for the sound server\n", stderr);
      code = 5;
    }
  }
  ::close(server);
  std::error_code ec;
  fs::remove_all(dir.Path(), ec);
  std::_Exit(code);
}

TEST(SpeakerWithHungServer, NeitherTonesNorStopWaitForIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(AgainstServerThatNeverAnswers(), testing::ExitedWithCode(0), "");
}

}  // namespace
