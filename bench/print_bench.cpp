// Printing the largest quantity run, 32767 large labels of 18 lines, into a
// file: through the program's printer stream (PrintLine and the FilePrinter
// that stands in for a missing CUPS destination) beside the bare write() per
// line that any line printer stream costs at least.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/devices.h"
#include "platform/printer.h"

namespace {

constexpr int Labels = 32767;
constexpr int LinesPerLabel = 18;
constexpr int LineLength = 60;

std::vector<std::string> LabelLines() {
  std::vector<std::string> lines;
  for (int i = 0; i < LinesPerLabel; ++i) lines.emplace_back(LineLength, static_cast<char>('A' + i));
  return lines;
}

// A file in a fresh folder, removed at the end.
class ScratchFile {
 public:
  ScratchFile() {
    std::string dir = (std::filesystem::temp_directory_path() / "wl-print-bench-XXXXXX").string();
    if (!::mkdtemp(dir.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = dir;
  }
  ~ScratchFile() { std::filesystem::remove_all(dir_); }
  std::string Path() const { return (dir_ / "LPT1.PRN").string(); }
  void Clear() const { std::filesystem::remove(Path()); }

 private:
  std::filesystem::path dir_;
};

void SetCounters(benchmark::State& state) {
  const double bytes = double(Labels) * LinesPerLabel * (LineLength + 2);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
  state.counters["lines"] = double(Labels) * LinesPerLabel;
}

void BM_PrintLargeLabelsToFilePrinter(benchmark::State& state) {
  const auto lines = LabelLines();
  ScratchFile file;
  for (auto _ : state) {
    state.PauseTiming();
    file.Clear();
    platform::FilePrinter printer(file.Path());
    platform::InstallPrinter(&printer);
    state.ResumeTiming();
    for (int copy = 0; copy < Labels; ++copy)
      for (const auto& l : lines) PrintLine(l);
    printer.EndJob();
    state.PauseTiming();
    platform::InstallPrinter(nullptr);
    state.ResumeTiming();
  }
  SetCounters(state);
}
BENCHMARK(BM_PrintLargeLabelsToFilePrinter)->Unit(benchmark::kMillisecond);

// The peer: one write() per line with its CR LF, nothing else in between.
void BM_PrintLargeLabelsPlainWrite(benchmark::State& state) {
  std::vector<std::string> lines;
  for (const auto& l : LabelLines()) lines.push_back(l + "\r\n");
  ScratchFile file;
  for (auto _ : state) {
    state.PauseTiming();
    file.Clear();
    state.ResumeTiming();
    int fd = ::open(file.Path().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    for (int copy = 0; copy < Labels; ++copy)
      for (const auto& l : lines)
        if (::write(fd, l.data(), l.size()) != static_cast<ssize_t>(l.size())) state.SkipWithError("write failed");
    ::close(fd);
  }
  SetCounters(state);
}
BENCHMARK(BM_PrintLargeLabelsPlainWrite)->Unit(benchmark::kMillisecond);

}  // namespace
