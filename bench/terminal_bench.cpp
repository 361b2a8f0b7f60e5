// The terminal side of WrenLet beside dialog's menu, both in the same
// pseudo-terminal with libvterm as the terminal: the time from start to the
// first full frame and the bytes it took, the bytes and time of one highlight
// move (one Down), and the processor time used while waiting for a key,
// just after one and long after.
// Reports figures; it never fails on them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "e2e/vterm_harness.h"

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

struct Figures {
  int Runs = 0;
  double FrameMs = 0, FrameBytes = 0, MoveMs = 0, MoveBytes = 0, IdleCpuMsPerS = 0;
  double SteadyCpuMsPerS = -1;  // measured once, long after the last key
};

// Collected over the runs and printed side by side when the benchmarks are done.
struct Table {
  std::map<std::string, Figures> Rows;
  ~Table() {
    auto w = Rows.find("wrenlet"), d = Rows.find("dialog");
    if (w == Rows.end() || d == Rows.end()) return;
    const Figures &a = w->second, &b = d->second;
    std::printf("\n%-26s %10s %10s %8s\n", "per run (mean)", "wrenlet", "dialog", "ratio");
    auto line = [](const char* what, double x, double y, const char* fmt) {
      char xs[32], ys[32];
      std::snprintf(xs, sizeof xs, fmt, x);
      std::snprintf(ys, sizeof ys, fmt, y);
      if (y > 0) std::printf("%-26s %10s %10s %8.2f\n", what, xs, ys, x / y);
      else std::printf("%-26s %10s %10s %8s\n", what, xs, ys, "-");
    };
    line("first frame, ms", a.FrameMs / a.Runs, b.FrameMs / b.Runs, "%.1f");
    line("first frame, bytes", a.FrameBytes / a.Runs, b.FrameBytes / b.Runs, "%.0f");
    line("highlight move, ms", a.MoveMs / a.Runs, b.MoveMs / b.Runs, "%.2f");
    line("highlight move, bytes", a.MoveBytes / a.Runs, b.MoveBytes / b.Runs, "%.0f");
    line("CPU just after a key, ms/s", a.IdleCpuMsPerS / a.Runs, b.IdleCpuMsPerS / b.Runs, "%.1f");
    line("CPU idle 4 s on, ms/s", a.SteadyCpuMsPerS, b.SteadyCpuMsPerS, "%.1f");
    std::printf("(wrenlet's highlight move includes its 10 ms key click, which the frame waits for)\n");
    std::fflush(stdout);
  }
};
Table Results;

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

bool Highlighted(const e2e::Session& s, const std::string& item, const e2e::Cell& selected) {
  auto at = s.Find(item);
  if (!at) return false;
  e2e::Cell c = s.At(at->first, at->second);
  return c.Fg == selected.Fg && c.Bg == selected.Bg;
}

void TerminalRun(benchmark::State& state) {
  const Program& p = Programs[state.range(0)];
  state.SetLabel(p.Name);
  constexpr int QuietMs = 100;   // the end of a burst of output
  constexpr int SettleMs = 300;  // the output of the move is surely over
  constexpr int IdleMs = 500;    // the sample of processor time while waiting
  // Long enough for work that winds down after a key (wrenlet keeps its
  // sound output open for 3 s after the last tone) to have stopped.
  constexpr int SteadyAfterMs = 4000;
  Figures& f = Results.Rows[p.Name];
  for (auto _ : state) {
    e2e::Session s(p.Argv);
    bool framed = s.WaitFor([&] {
      for (const auto& t : p.FrameTexts)
        if (!s.Find(t)) return false;
      return true;
    });
    if (!framed) {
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

    auto pumpFor = [&](double ms) {
      double until = s.MsSinceStart() + ms;
      while (s.MsSinceStart() < until) s.Pump(static_cast<int>(until - s.MsSinceStart()) + 1);
    };
    pumpFor(SettleMs);
    double cpu0 = CpuMs(s.Pid()), t0 = s.MsSinceStart();
    pumpFor(IdleMs);
    double idle = (CpuMs(s.Pid()) - cpu0) * 1000.0 / (s.MsSinceStart() - t0);
    if (f.SteadyCpuMsPerS < 0) {
      pumpFor(SteadyAfterMs - SettleMs - IdleMs);
      double c0 = CpuMs(s.Pid()), s0 = s.MsSinceStart();
      pumpFor(1000);
      f.SteadyCpuMsPerS = (CpuMs(s.Pid()) - c0) * 1000.0 / (s.MsSinceStart() - s0);
    }

    state.SetIterationTime(frameMs / 1000.0);
    ++f.Runs;
    f.FrameMs += frameMs;
    f.FrameBytes += static_cast<double>(frameBytes);
    f.MoveMs += moveMs;
    f.MoveBytes += static_cast<double>(moveBytes);
    f.IdleCpuMsPerS += idle;
  }
  if (f.Runs > 0) {
    state.counters["frame_bytes"] = f.FrameBytes / f.Runs;
    state.counters["move_bytes"] = f.MoveBytes / f.Runs;
    state.counters["move_ms"] = f.MoveMs / f.Runs;
    state.counters["cpu_after_key_ms_per_s"] = f.IdleCpuMsPerS / f.Runs;
    state.counters["cpu_idle_ms_per_s"] = f.SteadyCpuMsPerS;
  }
}

BENCHMARK(TerminalRun)
    ->ArgName("program")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
