// The terminal side of WrenLet beside dialog's menu, both in the same
// pseudo-terminal with libvterm as the terminal: the time from start to the
// first full frame and the bytes it took, the bytes and time of one highlight
// move (one Down), the time from a lone Esc to the first change on the
// screen, the processor time just after a key, and, over two windows of 5 s
// of waiting in the menu, the context switches and the processor time; then
// the peak and the private memory, with the sound plugin loaded, and once more
// with the sound output open and a tone played through it.
// Reports figures; it never fails on them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench_table.h"
#include "e2e/vterm_harness.h"
#include "support/files.h"

namespace {

struct Program {
  const char* Name;
  std::vector<std::string> Argv;
  std::vector<std::string> FrameTexts;  // all shown: the frame is there
  std::string FirstItem, SecondItem;    // menu lines; the highlight starts on the first
};

const Program Programs[] = {
    {"wrenlet", {WRENLET_BINARY}, {"WrenLet Label", "E = Exit Program"}, "L = Labels", "D = Address Data"},
    {"dialog",
     {"dialog", "--menu", "Pick one", "12", "30", "4", "1", "a", "2", "b", "3", "c", "4", "d"},
     {"Pick one", "4  d", "Cancel"},
     "1  a",
     "2  b"},
};

// Every run's figures; the medians are reported side by side once both
// programs have run (a median, so that a run slowed by something else on
// the machine does not move the figure).
struct Figures {
  std::vector<double> FrameMs, FrameBytes, MoveMs, MoveBytes, IdleCpuMsPerS, EscMs;
  double SteadyCpuMsPerS = -1;  // measured once, long after the last key
  bool Idled = false;
  double EarlySwitches = 0, EarlyThreadsEnded = 0, EarlyCpuMs = 0;
  double IdleSwitches = 0, IdleCpuMs = 0, IdleBytes = 0, PeakKiB = 0, PrivateKiB = 0;
  bool Sounded = false;  // wrenlet only: its output opened and played a click
  double SoundPeakKiB = 0, SoundPrivateKiB = 0;
};
std::map<std::string, Figures> Results;

// A row once both programs have its figure.
void ReportBeside(int order, const char* metric, const char* format, bench::Target aim,
                  std::optional<double> (*figure)(const Figures&)) {
  auto w = Results.find("wrenlet"), d = Results.find("dialog");
  if (w == Results.end() || d == Results.end()) return;
  auto ours = figure(w->second), theirs = figure(d->second);
  if (ours && theirs) bench::Report({order, metric, *ours, "dialog", *theirs, aim, format});
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

template <std::vector<double> Figures::*Field>
std::optional<double> PerRun(const Figures& f) {
  if ((f.*Field).empty()) return std::nullopt;
  return Median(f.*Field);
}
template <double Figures::*Field>
std::optional<double> OfIdle(const Figures& f) {
  if (!f.Idled) return std::nullopt;
  return f.*Field;
}

void ReportAll() {
  using bench::Target;
  ReportBeside(10, "first frame, ms", "%.1f", Target::AtMostPeer(), PerRun<&Figures::FrameMs>);
  ReportBeside(11, "first frame, bytes", "%.0f", Target::AtMost(1500), PerRun<&Figures::FrameBytes>);
  ReportBeside(20, "highlight move, bytes", "%.0f", Target::AtMost(50), PerRun<&Figures::MoveBytes>);
  ReportBeside(21, "highlight move, ms (wrenlet: 10 ms click)", "%.1f", Target::None(), PerRun<&Figures::MoveMs>);
  ReportBeside(30, "Esc to first screen change, ms", "%.1f", Target::AtMost(30), PerRun<&Figures::EscMs>);
  ReportBeside(40, "idle 0.5-5.5 s: context switches", "%.0f", Target::None(), OfIdle<&Figures::EarlySwitches>);
  ReportBeside(41, "idle 0.5-5.5 s: threads ended", "%.0f", Target::None(), OfIdle<&Figures::EarlyThreadsEnded>);
  ReportBeside(42, "idle 0.5-5.5 s: CPU (utime+stime), ms", "%.0f", Target::None(), OfIdle<&Figures::EarlyCpuMs>);
  ReportBeside(43, "idle 5.5-10.5 s: context switches", "%.0f", Target::AtMost(0), OfIdle<&Figures::IdleSwitches>);
  ReportBeside(44, "idle 5.5-10.5 s: CPU (utime+stime), ms", "%.0f", Target::AtMost(0), OfIdle<&Figures::IdleCpuMs>);
  ReportBeside(45, "idle 10 s: bytes written", "%.0f", Target::AtMost(0), OfIdle<&Figures::IdleBytes>);
  ReportBeside(46, "CPU just after a key, ms/s", "%.1f", Target::None(), PerRun<&Figures::IdleCpuMsPerS>);
  ReportBeside(47, "CPU idle 4 s on, ms/s", "%.1f", Target::None(), [](const Figures& f) {
    return f.SteadyCpuMsPerS >= 0 ? std::optional<double>(f.SteadyCpuMsPerS) : std::nullopt;
  });
  ReportBeside(50, "peak memory (VmHWM), KiB", "%.0f", Target::AtMostPeerTimes(2), OfIdle<&Figures::PeakKiB>);
  ReportBeside(51, "private (dirty) memory, KiB", "%.0f", Target::None(), OfIdle<&Figures::PrivateKiB>);
  // dialog has no sound: its figures are those of its idle run.
  auto w = Results.find("wrenlet"), d = Results.find("dialog");
  if (w != Results.end() && d != Results.end() && w->second.Sounded && d->second.Idled) {
    bench::Report({52, "peak memory (VmHWM), sound output open, KiB", w->second.SoundPeakKiB, "dialog",
                   d->second.PeakKiB, Target::AtMostPeerTimes(2), "%.0f"});
    bench::Report({53, "private (dirty) memory, sound open, KiB", w->second.SoundPrivateKiB, "dialog",
                   d->second.PrivateKiB, Target::None(), "%.0f"});
  }
}

// Time on the processor of all of a process's threads so far, in
// milliseconds, from the scheduler's nanosecond counts (the clock-tick counts
// of /proc/PID/stat are too coarse for a half-second sample).
double CpuMs(pid_t pid) {
  double ns = 0;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream f(task.path() / "schedstat");
    double run = 0;
    if (f >> run) ns += run;
  }
  return ns / 1e6;
}

// utime + stime of the whole process (its ended threads included), in
// clock ticks, from /proc/PID/stat.
long CpuTicks(pid_t pid) {
  const std::string all = support::ReadFile("/proc/" + std::to_string(pid) + "/stat");
  auto close = all.rfind(')');  // the command name may hold blanks
  if (close == std::string::npos) return -1;
  std::istringstream rest(all.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; rest >> field; ++i) {  // field 3 is the state
    if (i == 14) utime = std::stol(field);
    if (i == 15) {
      stime = std::stol(field);
      break;
    }
  }
  return utime + stime;
}

// A number from /proc/PID/status ("VmHWM:", "voluntary_ctxt_switches:").
long StatusField(const std::filesystem::path& status, const std::string& name) {
  std::ifstream f(status);
  std::string line;
  while (std::getline(f, line))
    if (line.rfind(name, 0) == 0) return std::stol(line.substr(name.size()));
  return -1;
}

// The pages the process wrote itself (heap, stacks, relocated library data):
// its own whatever else runs, and never dropped for a file.  Clean pages of
// a library count as private only while no other process maps it.
long PrivateKiB(pid_t pid) { return StatusField("/proc/" + std::to_string(pid) + "/smaps_rollup", "Private_Dirty:"); }

// The process has mapped a file whose path holds `name`.
bool Maps(pid_t pid, const std::string& name) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(f, line))
    if (line.find(name) != std::string::npos) return true;
  return false;
}

// The speaker's plugin, loaded in the background after the first frame.
constexpr char SoundPlugin[] = "libwrenlet-sound.so";

bool Highlighted(const e2e::Session& s, const std::string& item, const e2e::Cell& selected) {
  auto at = s.Find(item);
  if (!at) return false;
  e2e::Cell c = s.At(at->first, at->second);
  return c.Fg == selected.Fg && c.Bg == selected.Bg;
}

bool WaitFrame(e2e::Session& s, const Program& p) {
  return s.WaitFor([&] {
    for (const auto& t : p.FrameTexts)
      if (!s.Find(t)) return false;
    return true;
  });
}

void PumpFor(e2e::Session& s, double ms) {
  double until = s.MsSinceStart() + ms;
  while (s.MsSinceStart() < until) s.Pump(static_cast<int>(until - s.MsSinceStart()) + 1);
}

// Start, first frame, one highlight move and the processor time after it.
void TerminalRun(benchmark::State& state) {
  const Program& p = Programs[state.range(0)];
  state.SetLabel(p.Name);
  constexpr int QuietMs = 100;   // the end of a burst of output
  constexpr int SettleMs = 300;  // the output of the move is surely over
  constexpr int IdleMs = 500;    // the sample of processor time while waiting
  // Long enough for work that winds down after a key (wrenlet keeps its
  // sound output open for 3 s after the last tone) to have stopped.
  constexpr int SteadyAfterMs = 4000;
  Figures& f = Results[p.Name];
  for (auto _ : state) {
    e2e::Session s(p.Argv);
    if (!WaitFrame(s, p)) {
      state.SkipWithError((std::string(p.Name) + " showed no menu:\n" + s.Screen()).c_str());
      break;
    }
    s.WaitQuiet(QuietMs);
    double frameMs = s.LastOutputMs();
    std::size_t frameBytes = s.Output().size();

    auto first = s.Find(p.FirstItem);
    e2e::Cell selected = s.At(first->first, first->second);
    double sentAt = s.MsSinceStart();
    s.Press(e2e::Session::Key::Down);
    if (!s.WaitFor([&] { return Highlighted(s, p.SecondItem, selected); })) {
      state.SkipWithError((std::string(p.Name) + ": the highlight did not move").c_str());
      break;
    }
    s.WaitQuiet(QuietMs);
    double moveMs = s.LastOutputMs() - sentAt;
    std::size_t moveBytes = s.Output().size() - frameBytes;

    PumpFor(s, SettleMs);
    double cpu0 = CpuMs(s.Pid()), t0 = s.MsSinceStart();
    PumpFor(s, IdleMs);
    double idle = (CpuMs(s.Pid()) - cpu0) * 1000.0 / (s.MsSinceStart() - t0);
    if (f.SteadyCpuMsPerS < 0) {
      PumpFor(s, SteadyAfterMs - SettleMs - IdleMs);
      double c0 = CpuMs(s.Pid()), s0 = s.MsSinceStart();
      PumpFor(s, 1000);
      f.SteadyCpuMsPerS = (CpuMs(s.Pid()) - c0) * 1000.0 / (s.MsSinceStart() - s0);
    }

    state.SetIterationTime(frameMs / 1000.0);
    f.FrameMs.push_back(frameMs);
    f.FrameBytes.push_back(static_cast<double>(frameBytes));
    f.MoveMs.push_back(moveMs);
    f.MoveBytes.push_back(static_cast<double>(moveBytes));
    f.IdleCpuMsPerS.push_back(idle);
  }
  if (!f.FrameMs.empty()) {
    state.counters["frame_bytes"] = Median(f.FrameBytes);
    state.counters["move_bytes"] = Median(f.MoveBytes);
    state.counters["move_ms"] = Median(f.MoveMs);
    state.counters["cpu_after_key_ms_per_s"] = Median(f.IdleCpuMsPerS);
    state.counters["cpu_idle_ms_per_s"] = f.SteadyCpuMsPerS;
  }
  ReportAll();
}

BENCHMARK(TerminalRun)
    ->ArgName("program")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A lone Esc in the menu (wrenlet leaves its menu for the exit notice,
// dialog ends): the time until the screen first shows a change, for dialog
// until it first writes.  Both must wait a little to know that no escape
// sequence follows.
void TerminalEsc(benchmark::State& state) {
  const Program& p = Programs[state.range(0)];
  state.SetLabel(p.Name);
  Figures& f = Results[p.Name];
  for (auto _ : state) {
    e2e::Session s(p.Argv);
    if (!WaitFrame(s, p)) {
      state.SkipWithError((std::string(p.Name) + " showed no menu").c_str());
      break;
    }
    s.WaitQuiet(100);
    const std::string before = s.Screen();
    const std::size_t written = s.Output().size();
    double sentAt = s.MsSinceStart();
    s.Press(e2e::Session::Key::Escape);
    // dialog draws on the normal screen and only ends on Esc, leaving its
    // box there: its answer is the first byte it writes, the end's modes.
    if (!s.WaitFor(
            [&] { return s.Screen() != before || (p.Name == std::string("dialog") && s.Output().size() > written); })) {
      state.SkipWithError((std::string(p.Name) + ": nothing changed after Esc").c_str());
      break;
    }
    double ms = s.MsSinceStart() - sentAt;
    state.SetIterationTime(ms / 1000.0);
    f.EscMs.push_back(ms);
  }
  if (!f.EscMs.empty()) state.counters["esc_ms"] = Median(f.EscMs);
  ReportAll();
}

BENCHMARK(TerminalEsc)
    ->ArgName("program")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Waiting in the menu: two windows of 5 s, the first from 0.5 s after the
// first frame (what start-up leaves running winds down in it), the second
// right after it.  A program that waits on its input for real neither wakes
// nor uses the processor.  Peak memory is read at the end.
struct IdleWindow {
  long Switches = 0;  // of the threads alive at its end
  int ThreadsEnded = 0;
  double CpuMs = 0;  // the whole process, ended threads included
  double Bytes = 0;
};

std::map<std::string, long> SwitchesByThread(pid_t pid) {
  std::map<std::string, long> n;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec))
    n[task.path().filename().string()] = StatusField(task.path() / "status", "voluntary_ctxt_switches:") +
                                         StatusField(task.path() / "status", "nonvoluntary_ctxt_switches:");
  return n;
}

IdleWindow Idle(e2e::Session& s, double ms) {
  auto before = SwitchesByThread(s.Pid());
  long ticks = CpuTicks(s.Pid());
  std::size_t bytes = s.Output().size();
  PumpFor(s, ms);
  auto after = SwitchesByThread(s.Pid());
  IdleWindow w;
  for (const auto& [tid, n] : after) w.Switches += n - (before.contains(tid) ? before[tid] : 0);
  for (const auto& [tid, n] : before) w.ThreadsEnded += after.contains(tid) ? 0 : 1;
  w.CpuMs = static_cast<double>(CpuTicks(s.Pid()) - ticks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  w.Bytes = static_cast<double>(s.Output().size() - bytes);
  return w;
}

void TerminalIdle(benchmark::State& state) {
  const Program& p = Programs[state.range(0)];
  state.SetLabel(p.Name);
  Figures& f = Results[p.Name];
  for (auto _ : state) {
    e2e::Session s(p.Argv);
    if (!WaitFrame(s, p)) {
      state.SkipWithError((std::string(p.Name) + " showed no menu").c_str());
      break;
    }
    s.WaitQuiet(100);
    PumpFor(s, 500);
    IdleWindow early = Idle(s, 5000), later = Idle(s, 5000);
    // The memory figures stand for the program with its sound plugin.
    if (p.Name == std::string("wrenlet") && !Maps(s.Pid(), SoundPlugin)) {
      state.SkipWithError("wrenlet never loaded its sound plugin");
      break;
    }
    f.EarlySwitches = static_cast<double>(early.Switches);
    f.EarlyThreadsEnded = early.ThreadsEnded;
    f.EarlyCpuMs = early.CpuMs;
    f.IdleSwitches = static_cast<double>(later.Switches);
    f.IdleCpuMs = later.CpuMs;
    f.IdleBytes = early.Bytes + later.Bytes;
    f.PeakKiB = static_cast<double>(StatusField("/proc/" + std::to_string(s.Pid()) + "/status", "VmHWM:"));
    f.PrivateKiB = static_cast<double>(PrivateKiB(s.Pid()));
    f.Idled = true;
    state.SetIterationTime(10.0);
  }
  if (f.Idled) {
    state.counters["early_switches"] = f.EarlySwitches;
    state.counters["early_cpu_ms"] = f.EarlyCpuMs;
    state.counters["idle_switches"] = f.IdleSwitches;
    state.counters["idle_cpu_ms"] = f.IdleCpuMs;
    state.counters["peak_kib"] = f.PeakKiB;
    state.counters["private_kib"] = f.PrivateKiB;
  }
  ReportAll();
}

BENCHMARK(TerminalIdle)->ArgName("program")->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// wrenlet right after a key click: its sound output open, the click played
// through it (the pseudo-terminal harness gives the program a silent output).
void TerminalSound(benchmark::State& state) {
  const Program& p = Programs[0];
  state.SetLabel(p.Name);
  Figures& f = Results[p.Name];
  for (auto _ : state) {
    e2e::Session s(p.Argv);
    if (!WaitFrame(s, p)) {
      state.SkipWithError("wrenlet showed no menu");
      break;
    }
    s.WaitQuiet(100);
    if (!s.WaitFor([&] { return Maps(s.Pid(), SoundPlugin); })) {
      state.SkipWithError("wrenlet never loaded its sound plugin");
      break;
    }
    PumpFor(s, 300);                   // the output opens
    s.Press(e2e::Session::Key::Down);  // with a key click
    PumpFor(s, 500);
    f.SoundPeakKiB = static_cast<double>(StatusField("/proc/" + std::to_string(s.Pid()) + "/status", "VmHWM:"));
    f.SoundPrivateKiB = static_cast<double>(PrivateKiB(s.Pid()));
    f.Sounded = true;
    state.SetIterationTime(1.0);
  }
  if (f.Sounded) {
    state.counters["peak_kib"] = f.SoundPeakKiB;
    state.counters["private_kib"] = f.SoundPrivateKiB;
  }
  ReportAll();
}

BENCHMARK(TerminalSound)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
