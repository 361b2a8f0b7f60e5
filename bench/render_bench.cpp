// Rendered labels beside the raw path: 32767 large labels printed through
// the printer stream into a file, once as the raw bytes a raw queue gets
// and once as the PDF label pages a label printer gets, both through the
// CUPS printer the program uses (its output-file mode, so no server's work
// is counted).  And the memory a rendered run takes: how far a run of 32767
// labels raises a process's peak beside a run of 1000.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_table.h"
#include "platform/cups/cups_printer.h"
#include "platform/devices.h"
#include "platform/printer.h"
#include "platform/runtime.h"
#include "support/temp_dir.h"

namespace {

constexpr int Labels = 32767;

// A large address label as the program lays it out: 18 lines, the return
// address at the left, the "To" address indented.
std::vector<std::string> LargeLabel() {
  std::vector<std::string> lines(18);
  lines[3] = "Jurgen Weiss";
  lines[4] = "Hauptstrasse 5";
  lines[5] = "50667 Koln";
  lines[10] = std::string(12, ' ') + "Zoe Muller";
  lines[11] = std::string(12, ' ') + "12 Rue de la Paix";
  lines[12] = std::string(12, ' ') + "75002 Paris";
  lines[13] = std::string(20, ' ') + "France";
  return lines;
}

// Prints n labels through the CUPS printer into path; milliseconds.
double PrintRun(const std::string& path, const std::string& job, int n) {
  platform::CupsPrinter printer;
  platform::PrintOptions options;
  options.OutputFile = path;
  options.Job = job;
  printer.SetOptions(options);
  printer.SetStock(platform::LabelStock::Large);
  platform::InstallPrinter(&printer);
  const auto lines = LargeLabel();
  auto t0 = std::chrono::steady_clock::now();
  for (int copy = 0; copy < n; ++copy)
    for (const auto& l : lines) platform::PrintLine(l);
  printer.EndJob();
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  platform::InstallPrinter(nullptr);
  return ms;
}

// As the program does at its start, before any thread.
const bool PlainStreams = (platform::PreparePrintingEnvironment(), true);

double RawMs = -1, PagesMs = -1;

void ReportTime() {
  if (RawMs < 0 || PagesMs < 0) return;
  bench::Report({62, "32767 large labels as PDF label pages (best of 5), ms", PagesMs, "raw bytes", RawMs,
                 bench::Target::AtMostPeerTimes(1.5), "%.0f"});
}

void Runs(benchmark::State& state, const char* job, double* best) {
  const support::TempDir scratch("wl-render-bench");
  const std::string& dir = scratch.Name();
  double ms = 1e300;
  for (auto _ : state) {
    std::filesystem::remove(dir + "/out");
    try {
      ms = std::min(ms, PrintRun(dir + "/out", job, Labels));
    } catch (const platform::ProgramExit& e) {
      state.SkipWithError(e.Message.c_str());
      break;
    }
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(dir + "/out"));
  *best = ms;
  ReportTime();
}

void BM_LargeLabelsRaw(benchmark::State& state) { Runs(state, "raw", &RawMs); }
BENCHMARK(BM_LargeLabelsRaw)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_LargeLabelsAsLabelPages(benchmark::State& state) { Runs(state, "labels", &PagesMs); }
BENCHMARK(BM_LargeLabelsAsLabelPages)->Iterations(5)->Unit(benchmark::kMillisecond);

// How far a rendering run of n labels raises the peak resident memory, in
// MiB: measured in a child process, from its peak before the run (what it
// took over from this process) to its peak after.
double PeakRiseMiB(int n) {
  const support::TempDir scratch("wl-render-bench");
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    try {
      PrintRun(scratch.Name() + "/out.pdf", "labels", n);
    } catch (...) {
      ::_exit(1);
    }
    ::getrusage(RUSAGE_SELF, &after);
    const double rise = static_cast<double>(after.ru_maxrss - before.ru_maxrss) / 1024;
    ::_exit(::write(pipeFds[1], &rise, sizeof rise) == sizeof rise ? 0 : 1);
  }
  ::close(pipeFds[1]);
  double rise = -1;
  if (::read(pipeFds[0], &rise, sizeof rise) != sizeof rise) rise = -1;
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return rise;
}

void BM_LabelPagesPeakMemory(benchmark::State& state) {
  double small = 0, large = 0;
  for (auto _ : state) {
    small = PeakRiseMiB(1000);
    large = PeakRiseMiB(Labels);
  }
  if (small < 0 || large < 0) {
    state.SkipWithError("a rendering run failed");
    return;
  }
  state.counters["rise_1000_MiB"] = small;
  state.counters["rise_32767_MiB"] = large;
  // The rise of a short run is mostly cairo's and fontconfig's set-up: a
  // long run may add a little for the document's page table, not its pages.
  bench::Report({63, "peak memory a run of 32767 labels adds, MiB", large, "1000 labels", small,
                 bench::Target::AtMostPeerTimes(1.25), "%.1f"});
}
BENCHMARK(BM_LabelPagesPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
