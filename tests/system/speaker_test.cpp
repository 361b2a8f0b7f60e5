// The real sound path: the speaker plays through ALSA, on a configuration of
// the test's own (ALSA_CONFIG_PATH) whose device is ALSA's `file` plugin over
// a `null` slave, so the samples the voice wrote are read back and measured:
// frequency from the half periods, duration from the sample count, a click
// from a half period out of line with its neighbours.  Then the speaker with
// no usable device: silent, quiet on stderr, and never in the way.
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cues/cues.h"
#include "platform/console.h"
#include "platform/devices.h"
#include "platform/sound/speaker.h"
#include "platform/sound/square_wave.h"
#include "popup/frames.h"
#include "popup/popup.h"
#include "shell/main_menu.h"
#include "support/cases.h"
#include "support/files.h"
#include "support/temp_dir.h"

using namespace platform;
using namespace popup;
using namespace cues;
using namespace shell;

namespace {

using namespace std::chrono_literals;
using platform::Speaker;
namespace fs = std::filesystem;
using support::ForEachCase;
using support::ReadFile;
using support::TempDir;
using support::WriteFile;

// The program's Pause waits on the installed clock; the terminal's is a
// steady clock, and so is this one.
class SteadyClock : public platform::Clock {
 public:
  std::int64_t NowMs() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void SleepUntil(std::int64_t deadlineMs) override {
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::milliseconds(deadlineMs)));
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

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// An ALSA configuration of the test's own: the text given, in
// `dir`/asoundrc, with ALSA_CONFIG_PATH pointing at it (after the system's
// own configuration when `onSystem`) until the end of the scope.  Each
// test's file has a path of its own, so ALSA reads it afresh.
class AlsaConfig {
 public:
  AlsaConfig(const fs::path& dir, const std::string& text, bool onSystem = false) : file_(dir / "asoundrc") {
    WriteFile(file_, text);
    const std::string path =
        onSystem ? std::string(snd_config_topdir()) + "/alsa.conf:" + file_.string() : file_.string();
    ::setenv("ALSA_CONFIG_PATH", path.c_str(), 1);
  }
  ~AlsaConfig() { ::unsetenv("ALSA_CONFIG_PATH"); }
  AlsaConfig(const AlsaConfig&) = delete;
  AlsaConfig& operator=(const AlsaConfig&) = delete;

 private:
  fs::path file_;
};

// A PCM called `name` that writes what it is given to `file`, raw, and
// plays it nowhere.
std::string FilePcm(const std::string& name, const fs::path& file) {
  return "pcm." + name + " {\n  type file\n  slave.pcm { type null }\n  file \"" + file.string() +
         "\"\n  format \"raw\"\n}\n";
}

// The default device on a sound card the machine does not have, by the
// card's name (which ALSA reports on stderr when it finds no such card).
constexpr char DefaultOnMissingCard[] = "pcm.!default { type plug slave.pcm \"hw:CARD=WrenletMissing\" }\n";

std::vector<std::int16_t> ReadSamples(const fs::path& file) {
  const std::string bytes = ReadFile(file);
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// One stretch of a single frequency, or of silence (hz 0).
struct Segment {
  double hz = 0;
  double ms = 0;
};

struct Analysis {
  // From the first sounding sample to the last.
  std::vector<Segment> segments;
  std::size_t soundStart = 0, soundEnd = 0;  // [first, last] sounding sample + 1
  // Half periods out of line with both neighbours: a wave cut short or
  // started afresh at a change of frequency.
  int clicks = 0;
};

// A run of samples of one sign (0 for silence).
struct Run {
  int sign;
  int length;
};

// Splits the sound into silences and tones of one frequency.  A square
// wave's half periods are runs of one sign; a frequency change leaves one
// odd run at the seam (the phase runs on), which is shared between the
// tones either side.
Analysis Analyse(const std::vector<std::int16_t>& x, int rate) {
  Analysis a;
  auto first = std::find_if(x.begin(), x.end(), [](std::int16_t v) { return v != 0; });
  if (first == x.end()) return a;
  auto last = std::find_if(x.rbegin(), x.rend(), [](std::int16_t v) { return v != 0; });
  a.soundStart = static_cast<std::size_t>(first - x.begin());
  a.soundEnd = x.size() - static_cast<std::size_t>(last - x.rbegin());

  std::vector<Run> runs;
  for (std::size_t i = a.soundStart; i < a.soundEnd;) {
    const int sign = (x[i] > 0) - (x[i] < 0);
    std::size_t j = i;
    while (j < a.soundEnd && (x[j] > 0) - (x[j] < 0) == sign) ++j;
    runs.push_back({sign, static_cast<int>(j - i)});
    i = j;
  }

  // Inside a tone each half period lies between its neighbours, give or
  // take a sample; the first and last of a tone may be cut.
  for (std::size_t i = 1; i + 1 < runs.size(); ++i) {
    if (runs[i - 1].sign == 0 || runs[i].sign == 0 || runs[i + 1].sign == 0) continue;
    const int lo = std::min(runs[i - 1].length, runs[i + 1].length);
    const int hi = std::max(runs[i - 1].length, runs[i + 1].length);
    if (runs[i].length < lo - 1 || runs[i].length > hi + 1) ++a.clicks;
  }

  // Tones: groups of half periods within a quarter of each other.  A group
  // of fewer than three is a seam, halved between its neighbours.
  struct Group {
    int sign;  // 0: silence
    std::vector<int> lengths;
  };
  std::vector<Group> groups;
  for (const Run& r : runs) {
    if (!groups.empty() && r.sign != 0 && groups.back().sign != 0 &&
        std::abs(r.length - groups.back().lengths.back()) <= groups.back().lengths.back() / 4) {
      groups.back().lengths.push_back(r.length);
    } else {
      groups.push_back({r.sign == 0 ? 0 : 1, {r.length}});
    }
  }
  std::vector<double> extra(groups.size(), 0);
  std::vector<bool> seam(groups.size(), false);
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (groups[i].sign == 0 || groups[i].lengths.size() >= 3) continue;
    const bool before = i > 0 && groups[i - 1].sign != 0, after = i + 1 < groups.size() && groups[i + 1].sign != 0;
    if (!before && !after) continue;
    seam[i] = true;
    double total = 0;
    for (int l : groups[i].lengths) total += l;
    if (before && after) {
      extra[i - 1] += total / 2;
      extra[i + 1] += total / 2;
    } else {
      extra[before ? i - 1 : i + 1] += total;
    }
  }
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (seam[i]) continue;
    const auto& g = groups[i].lengths;
    double total = extra[i];
    for (int l : g) total += l;
    if (groups[i].sign == 0) {
      a.segments.push_back({0, total * 1000.0 / rate});
      continue;
    }
    std::vector<int> sorted = g;
    std::sort(sorted.begin(), sorted.end());
    const int median = sorted[sorted.size() / 2];
    double sum = 0, n = 0;
    for (int l : g) {
      if (std::abs(l - median) <= median / 4) {
        sum += l;
        ++n;
      }
    }
    a.segments.push_back({rate / (2 * sum / n), total * 1000.0 / rate});
  }
  return a;
}

class SpeakerThroughFile : public testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("WRENLET_SOUND_DEVICE");
    platform::InstallClock(&clock_);
    SoundOn = true;
  }
  void TearDown() override {
    platform::InstallSound(nullptr);
    platform::InstallClock(nullptr);
  }

  // Opens a speaker on the file and checks the stream it got.
  void Open(Speaker& speaker) {
    ASSERT_TRUE(speaker.WaitUntilReady(5s)) << "ALSA's file device did not open";
    const auto format = speaker.DeviceFormat();
    ASSERT_TRUE(format);
    ASSERT_EQ(format->channels, 1);
    ASSERT_GT(format->rate, 0);
    ASSERT_GT(format->periodFrames, 0);
    rate_ = format->rate;
    platform::InstallSound(&speaker);
  }

  TempDir dir_{"wrenlet-sound"};
  fs::path file_ = dir_.Path() / "speaker.raw";
  AlsaConfig config_{dir_.Path(), FilePcm("!default", file_)};
  SteadyClock clock_;
  int rate_ = 0;
};

// A tune as it is asked for: its steps, silences as 0 Hz.
struct Step {
  double hz;
  double ms;
};

struct Tune {
  const char* name;
  void (*play)();
  std::vector<Step> steps;
};

void PrintTo(const Tune& tune, std::ostream* os) { *os << tune.name; }

class TuneThroughFile : public SpeakerThroughFile, public testing::WithParamInterface<Tune> {};

TEST_P(TuneThroughFile, EachStepHasItsFrequencyAndLengthWithNoGapOrClick) {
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
  ASSERT_EQ(stamps.size(), tune.steps.size() + 1);  // the steps, then silence
  ASSERT_EQ(stamps.back().hz, 0);

  const auto samples = ReadSamples(file_);
  const Analysis a = Analyse(samples, rate_);
  ASSERT_EQ(a.segments.size(), tune.steps.size()) << "a silent stretch inside a tone, or a step missing";
  EXPECT_EQ(a.clicks, 0) << "a half period cut short or started afresh";

  // Each change is made at its very sample, so a step lasts in the file
  // what it lasted between its SetTone calls, but for the share of the seam
  // at a change of frequency.
  auto slackMs = [&](double ms) { return ms * 0.03 + 1000.0 / rate_; };
  double fileMs = 0;
  for (std::size_t i = 0; i < tune.steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i + 1));
    const Step& want = tune.steps[i];
    const double asked = Ms(stamps[i + 1].at - stamps[i].at);
    // Pause waits at least its time (less the clock's rounding to whole
    // milliseconds).
    EXPECT_GE(asked, want.ms - 1.0);
    EXPECT_EQ(stamps[i].hz, static_cast<int>(want.hz));
    if (want.hz == 0) {
      EXPECT_EQ(a.segments[i].hz, 0) << "a tone where the tune is silent";
    } else {
      EXPECT_NEAR(a.segments[i].hz, want.hz, want.hz * 0.03);
    }
    EXPECT_NEAR(a.segments[i].ms, asked, slackMs(asked));
    fileMs += a.segments[i].ms;
  }
  const double tuneMs = Ms(stamps.back().at - stamps.front().at);
  EXPECT_NEAR(fileMs, tuneMs, slackMs(tuneMs));
  // The stream started with the first tone, so the silence before it in the
  // file is the time from ToneOn to the tone being heard.
  EXPECT_LE(a.soundStart * 1000.0 / rate_, 20.0) << "the first tone came late";
  // ToneOff silenced it: the file goes on after the tune, silent.
  EXPECT_GE((samples.size() - a.soundEnd) * 1000.0 / rate_, 20.0);
}

INSTANTIATE_TEST_SUITE_P(
    Tunes, TuneThroughFile,
    testing::Values(
        Tune{"MenuChirp", MenuChirp, {{1000, 50}, {500, 50}, {1000, 50}}},
        Tune{"ConfirmTune", ConfirmTune, {{1000, 80}, {2000, 80}, {4000, 80}}},
        Tune{"ErrorBuzz", ErrorBuzz, {{120, 200}}},
        Tune{"SaveChime", SaveChime, {{400, 100}, {0, 40}, {400, 100}, {0, 40}, {400, 100}, {0, 40}, {125, 800}}},
        Tune{"PrinterChime", PrinterChime, {{800, 250}, {0, 100}, {650, 250}, {0, 100}, {500, 250}}}),
    [](const testing::TestParamInfo<Tune>& info) { return std::string(info.param.name); });

// The analysis itself, on waves made here: a phase kept across a change is
// no click; a phase started afresh, a cut half period and a dropped sample
// are.
TEST(SpeakerAnalysis, FindsTheClicksAndGapsItIsMeantToFind) {
  constexpr int Rate = 48000;
  auto wave = [](std::vector<std::int16_t>& out, double hz, int frames, double& phase) {
    for (int i = 0; i < frames; ++i) {
      out.push_back(phase < 0.5 ? 7200 : -7200);
      phase += hz / Rate;
      phase -= std::floor(phase);
    }
  };
  struct Case {
    const char* what;
    bool freshPhase;    // the second tone starts its cycle again
    int cut;            // samples dropped at the seam
    bool silentSample;  // one zero at the seam
    int clicks;
    std::size_t segments;
  };
  const Case cases[] = {
      {"PhaseKept", false, 0, false, 0, 2},
      {"PhaseStartedAfresh", true, 0, false, 1, 2},
      {"HalfPeriodCut", false, 17, false, 1, 2},
      {"SilentSample", false, 0, true, 0, 3},
  };
  ForEachCase(cases, [&](const Case& c) {
    std::vector<std::int16_t> x(480, 0);
    double phase = 0;
    wave(x, 1000, 2410, phase);
    if (c.freshPhase) phase = 0;
    if (c.cut) {
      std::vector<std::int16_t> skip;
      wave(skip, 500, c.cut, phase);
    }
    if (c.silentSample) x.push_back(0);
    wave(x, 500, 2400, phase);
    x.insert(x.end(), 480, 0);
    const Analysis a = Analyse(x, Rate);
    EXPECT_EQ(a.clicks, c.clicks);
    ASSERT_EQ(a.segments.size(), c.segments);
    EXPECT_NEAR(a.segments.front().hz, 1000, 30);
    EXPECT_NEAR(a.segments.back().hz, 500, 15);
    EXPECT_NEAR(a.segments.front().ms, 2410 * 1000.0 / Rate, 1.0);
  });
}

// The voice's wave on its own: each change at the first frame heard at or
// after its time, whatever the blocks it is rendered in; the phase runs on
// across a change of frequency, and a tone after silence starts a cycle.
TEST(SquareWaveFrames, ChangesLandOnTheirFrameInBlocksOfAnySize) {
  constexpr int Rate = 48000;
  constexpr int Frames = 2600;
  constexpr std::int64_t T0 = 1'000'000'000;
  struct Change {
    int hz;
    std::int64_t atNs;
  };
  const Change changes[] = {{1000, T0 + 1'000'000},
                            {500, T0 + 11'234'567},
                            {0, T0 + 31'000'001},
                            {2000, T0 + 40'000'000},
                            {0, T0 + 50'000'000}};
  // Blocks of whole multiples of 3 frames start on whole nanoseconds.
  auto render = [&](int block, int channels) {
    SquareWave wave(Rate, channels);
    for (const Change& c : changes) wave.Schedule(c.hz, c.atNs);
    std::vector<std::int16_t> out(static_cast<std::size_t>(Frames * channels));
    for (int at = 0; at < Frames; at += block) {
      wave.Render(out.data() + static_cast<std::ptrdiff_t>(at) * channels, std::min(block, Frames - at),
                  T0 + static_cast<std::int64_t>(at) * 1'000'000'000 / Rate);
    }
    return out;
  };
  const std::vector<std::int16_t> whole = render(Frames - Frames % 3 + 3, 1);
  for (int block : {3, 48, 192, 999}) {
    SCOPED_TRACE("blocks of " + std::to_string(block));
    EXPECT_EQ(render(block, 1), whole);
    const auto stereo = render(block, 2);
    for (int i = 0; i < Frames; ++i) {
      ASSERT_EQ(stereo[2 * i], whole[i]) << "frame " << i;
      ASSERT_EQ(stereo[2 * i + 1], whole[i]) << "frame " << i;
    }
  }
  struct Edge {
    const char* what;
    int frame;          // the first frame after the edge
    int before, after;  // signs
  };
  const Edge edges[] = {
      {"1000 Hz starts at 1 ms, on a fresh cycle", 48, 0, 1},
      {"at 500 Hz the half period under way runs on to 36 frames", 564, 1, -1},
      {"silence from 31.000001 ms: the frame after", 1489, 1, 0},
      {"2000 Hz at 40 ms, on a fresh cycle", 1920, 0, 1},
      {"and its first half period is 12 frames", 1932, 1, -1},
      {"silence at 50 ms", 2400, -1, 0},
  };
  auto sign = [](std::int16_t v) { return (v > 0) - (v < 0); };
  ForEachCase(edges, [&](const Edge& e) {
    EXPECT_EQ(sign(whole[e.frame - 1]), e.before);
    EXPECT_EQ(sign(whole[e.frame]), e.after);
  });
  EXPECT_EQ(*std::max_element(whole.begin(), whole.end()), SquareWave::Level);

  // Changes postponed by 1 ms all land 48 frames later, as they were.
  SquareWave later(Rate, 1);
  for (const Change& c : changes) later.Schedule(c.hz, c.atNs);
  later.Postpone(1'000'000);
  std::vector<std::int16_t> shifted(Frames + 48);
  later.Render(shifted.data(), Frames + 48, T0);
  EXPECT_TRUE(std::all_of(shifted.begin(), shifted.begin() + 96, [](std::int16_t v) { return v == 0; }));
  EXPECT_TRUE(std::equal(whole.begin(), whole.end(), shifted.begin() + 48));
}

// 1000 and 500 Hz are 24 and 48 frames a half period at 48 kHz.  Whatever
// frames the changes between them fall on, every half period is that long
// but the one at each seam: the phase the 500 Hz tone leaves may put the
// 1000 Hz tone's edges exactly on frames, and a phase counted in fractions
// then put them a frame early or late (a 23 beside a 25, a click to the
// analysis).
TEST(SquareWaveFrames, WholeHalfPeriodsStayWholeAfterAChangeOnAnyFrame) {
  constexpr int Rate = 48000;
  constexpr std::int64_t T0 = 1'000'000'000;
  auto at = [](int frame) { return T0 + static_cast<std::int64_t>(frame) * 1'000'000'000 / Rate; };
  for (int to500 = 2400; to500 < 2400 + 96; to500 += 5) {
    for (int back = to500 + 2400; back < to500 + 2400 + 96; ++back) {
      SquareWave wave(Rate, 1);
      wave.Schedule(1000, at(0));
      wave.Schedule(500, at(to500));
      wave.Schedule(1000, at(back));
      wave.Schedule(0, at(back + 2400));
      std::vector<std::int16_t> x(static_cast<std::size_t>(back + 2500));
      wave.Render(x.data(), static_cast<int>(x.size()), T0);
      // Each run of one sign with the frame it ends on.
      std::vector<std::pair<int, int>> runs;
      for (int i = 0, start = 0; i <= static_cast<int>(x.size()); ++i) {
        if (i == static_cast<int>(x.size()) || (i > start && (x[i] > 0) != (x[start] > 0))) {
          if (x[start] != 0) runs.push_back({i - start, i});
          start = i;
        }
      }
      ASSERT_GT(runs.size(), 2u);
      for (std::size_t r = 0; r + 1 < runs.size(); ++r) {
        const auto [length, end] = runs[r];
        const int start = end - length;
        if ((start < to500 && end > to500) || (start < back && end > back)) continue;  // a seam
        const int want = end <= to500 || end > back ? 24 : 48;
        ASSERT_EQ(length, want) << "changes at frames " << to500 << " and " << back << ", the half period ending at "
                                << end;
      }
    }
  }
}

TEST_F(SpeakerThroughFile, TheDeviceVariableChoosesTheOutput) {
  // `default` has no card behind it; the variable names the file.
  TempDir dir{"wrenlet-sound"};
  const fs::path named = dir.Path() / "named.raw";
  AlsaConfig config(dir.Path(), "pcm.!default { type hw card 29 }\n" + FilePcm("wrenlet_test", named));
  ::setenv("WRENLET_SOUND_DEVICE", "wrenlet_test", 1);
  {
    Speaker speaker;
    ::unsetenv("WRENLET_SOUND_DEVICE");
    ASSERT_NO_FATAL_FAILURE(Open(speaker));
    ToneOn(1000);
    Pause(60);
    ToneOff();
    Pause(30);
    speaker.Stop();
  }
  const Analysis a = Analyse(ReadSamples(named), rate_);
  ASSERT_EQ(a.segments.size(), 1u);
  EXPECT_NEAR(a.segments[0].hz, 1000, 30);
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(SpeakerThroughFile, IdleOutputClosesAndTheNextToneReopensIt) {
  constexpr auto CloseAfter = 150ms;
  Speaker speaker(Speaker::Options{CloseAfter, ""});
  ASSERT_NO_FATAL_FAILURE(Open(speaker));
  // Tones keep it open; so does a silence shorter than the limit.  The
  // silence is timed from before the tone is switched off to after the
  // state is read: a pause that runs late on a busy machine may make it
  // longer than the limit, and then closing is right.
  for (int i = 0; i < 3; ++i) {
    ToneOn(1000);
    Pause(30);
    const auto silentFrom = std::chrono::steady_clock::now();
    ToneOff();
    Pause(60);
    const Speaker::Output state = speaker.State();
    const auto silence = std::chrono::steady_clock::now() - silentFrom;
    if (silence < CloseAfter) {
      EXPECT_EQ(state, Speaker::Output::Open) << "after " << Ms(silence) << " ms of silence";
    }
  }
  ASSERT_TRUE(speaker.WaitForState(Speaker::Output::Closed, 10s));

  // Closed means closed: nothing more is written.
  const auto closedSize = fs::file_size(file_);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(fs::file_size(file_), closedSize);

  // Reopening starts the file afresh, with the new tone in it, to its end.
  // The tone is held against when it was really switched on and off (a
  // Pause may run late); an output that took longer than the latency to
  // open plays the tone from when it was open, so it may be that much
  // shorter.
  StampedSound stamped(speaker);
  platform::InstallSound(&stamped);
  ToneOn(500);
  EXPECT_TRUE(speaker.WaitForState(Speaker::Output::Open, 10s));
  const auto open = std::chrono::steady_clock::now();
  Pause(60);
  ToneOff();
  Pause(30);
  platform::InstallSound(&speaker);
  speaker.Stop();
  const auto& stamps = stamped.Stamps();
  ASSERT_EQ(stamps.size(), 2u);
  const double asked = Ms(stamps[1].at - stamps[0].at);
  const double fromOpen = Ms(stamps[1].at - open) + Ms(Speaker::Latency);
  const double slack = asked * 0.03 + 2;
  const Analysis a = Analyse(ReadSamples(file_), rate_);
  ASSERT_EQ(a.segments.size(), 1u);
  EXPECT_NEAR(a.segments[0].hz, 500, 15);
  EXPECT_LE(a.segments[0].ms, asked + slack);
  EXPECT_GE(a.segments[0].ms, std::min(asked, fromOpen) - slack);
}

// The thread that plays the voice, by its name in /proc, and how often it
// has been switched out so far.
long Switches(const fs::path& task) {
  std::ifstream f(task / "status");
  std::string line;
  long total = 0;
  while (std::getline(f, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
      total += std::stol(line.substr(line.find(':') + 1));
  }
  return total;
}

TEST_F(SpeakerThroughFile, AClosedOutputNeverWakesTheThread) {
  const fs::path tasks = "/proc/self/task";
  std::vector<fs::path> before;
  for (const auto& t : fs::directory_iterator(tasks)) before.push_back(t.path());
  Speaker speaker(Speaker::Options{100ms, ""});
  ASSERT_NO_FATAL_FAILURE(Open(speaker));
  fs::path voice;
  for (const auto& t : fs::directory_iterator(tasks))
    if (std::find(before.begin(), before.end(), t.path()) == before.end()) voice = t.path();
  ASSERT_FALSE(voice.empty()) << "no thread of the speaker's own";

  ToneOn(1000);
  Pause(30);
  ToneOff();
  ASSERT_TRUE(speaker.WaitForState(Speaker::Output::Closed, 2s));
  std::this_thread::sleep_for(50ms);
  const long closed = Switches(voice);
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(Switches(voice), closed) << "the thread woke while the output was closed";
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
  // The configuration (empty: the system's own), whether it goes on the
  // system's, and the device asked for.
  std::string config;
  bool onSystem;
  const char* device;
};

class SpeakerWithoutOutput : public testing::TestWithParam<NoOutput> {};

TEST_P(SpeakerWithoutOutput, IsSilentKeepsTheTimingsAndWritesNothingToStderr) {
  const NoOutput& c = GetParam();
  TempDir dir{"wrenlet-sound"};
  std::optional<AlsaConfig> config;
  if (!c.config.empty()) config.emplace(dir.Path(), c.config, c.onSystem);
  if (c.device) ::setenv("WRENLET_SOUND_DEVICE", c.device, 1);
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
  ::unsetenv("WRENLET_SOUND_DEVICE");
  platform::InstallClock(nullptr);

  EXPECT_EQ(state, Speaker::Output::Failed);
  EXPECT_EQ(text, "");
  // Silent, but the pauses are kept (each may end up to 1 ms early: the
  // clock counts whole milliseconds).
  EXPECT_GE(chirp, 147ms);
}

INSTANTIATE_TEST_SUITE_P(Outputs, SpeakerWithoutOutput,
                         testing::Values(NoOutput{"DefaultOnAMissingCard", DefaultOnMissingCard, true, nullptr},
                                         NoOutput{"DefaultOnAMissingCardNumber", "pcm.!default { type hw card 29 }\n",
                                                  false, nullptr},
                                         NoOutput{"UnknownDeviceNamed", "", false, "wrenlet_no_such_pcm"},
                                         NoOutput{"BrokenConfiguration", "pcm.!default { type\n", false, nullptr}),
                         [](const testing::TestParamInfo<NoOutput>& info) { return std::string(info.param.name); });

// A device whose open never returns: a file PCM on a pipe nobody reads.
// Runs in a child process, which is left with a thread stuck in ALSA.
void AgainstDeviceThatNeverOpens() {
  TempDir dir{"wrenlet-sound"};
  const fs::path fifo = dir.Path() / "fifo";
  if (::mkfifo(fifo.c_str(), 0600) != 0) {
    std::fputs("cannot make a pipe\n", stderr);
    std::_Exit(2);
  }
  AlsaConfig config(dir.Path(), FilePcm("!default", fifo));

  int code = 0;
  {
    Speaker speaker;
    std::this_thread::sleep_for(300ms);
    if (speaker.State() != Speaker::Output::Opening) {
      std::fputs("the open did not wait on the device\n", stderr);
      std::_Exit(3);
    }
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i) {
      speaker.SetTone(1000 + i);
      speaker.SetTone(0);
    }
    if (std::chrono::steady_clock::now() - t0 > 50ms) {
      std::fputs("SetTone waited for the device\n", stderr);
      code = 4;
    }
    const auto t1 = std::chrono::steady_clock::now();
    speaker.Stop();
    if (std::chrono::steady_clock::now() - t1 > 3s) {
      std::fputs("Stop waited for the device\n", stderr);
      code = 5;
    }
  }
  std::error_code ec;
  fs::remove(fifo, ec);
  fs::remove(dir.Path() / "asoundrc", ec);
  fs::remove(dir.Path(), ec);
  std::_Exit(code);
}

TEST(SpeakerWithHungDevice, NeitherTonesNorStopWaitForIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(AgainstDeviceThatNeverOpens(), testing::ExitedWithCode(0), "");
}

}  // namespace
