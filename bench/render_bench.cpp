// Rendered labels beside the raw path: 32767 large labels printed through
// the printer stream into a file, once as the raw bytes a raw queue gets
// and once as the PDF label pages a label printer gets, both through the
// CUPS printer the program uses (its output-file mode, so no server's work
// is counted).  And the memory a rendered run takes: the peak of a process
// that prints 1000 labels beside one that prints 32767.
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

// The peak resident memory, in MiB, of a fresh process that renders n labels.
double PeakMiB(int n) {
  const support::TempDir scratch("wl-render-bench");
  const std::string& dir = scratch.Name();
  const pid_t pid = ::fork();
  if (pid == 0) {
    try {
      PrintRun(dir + "/out.pdf", "labels", n);
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

void BM_LabelPagesPeakMemory(benchmark::State& state) {
  double small = 0, large = 0;
  for (auto _ : state) {
    small = PeakMiB(1000);
    large = PeakMiB(Labels);
  }
  if (small < 0 || large < 0) {
    state.SkipWithError("a rendering run failed");
    return;
  }
  state.counters["peak_1000_MiB"] = small;
  state.counters["peak_32767_MiB"] = large;
  bench::Report({63, "peak memory rendering 32767 labels, MiB", large, "1000 labels", small,
                 bench::Target::AtMostPeerTimes(1.25), "%.1f"});
}
BENCHMARK(BM_LabelPagesPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
