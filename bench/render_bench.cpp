// Rendered labels beside the raw path: 32767 large labels printed into a
// file, once as the raw bytes a raw queue gets and once as the PDF label
// pages a label printer gets, through the printers the program uses for a
// raw file and a PDF file (so no server's work is counted); and once as a
// queue with a label printer driver gets them, in documents of
// CupsPrinterSettings::PagesPerDocument pages (the client's side of it: the
// rendered job as the CUPS printer drives it, the documents into a file in
// place of the server's connection).
// And the memory a rendered run takes: how far a run of 32767 labels raises
// a process's peak beside a run of 1000, to a queue and to a PDF file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_table.h"
#include "platform/runtime.h"
#include "print/cups/cups_printer.h"
#include "print/file_printer.h"
#include "print/pdf_file_printer.h"
#include "print/printer.h"
#include "print/render/pdf_pages.h"
#include "print/render/prepared_job.h"
#include "print/render/rendered_job.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

constexpr int Labels = 32767;

// A large address label as the program lays it out: 18 lines, the return
// address at the left, the "To" address indented.
print::Label LargeLabel() {
  std::vector<std::string> lines(18);
  lines[3] = "Jurgen Weiss";
  lines[4] = "Hauptstrasse 5";
  lines[5] = "50667 Koln";
  lines[10] = std::string(12, ' ') + "Zoe Muller";
  lines[11] = std::string(12, ' ') + "12 Rue de la Paix";
  lines[12] = std::string(12, ' ') + "75002 Paris";
  lines[13] = std::string(20, ' ') + "France";
  return print::LabelFromCodePage(print::LabelStock::Large, lines);
}

// n large labels printed through printer, up to the end of its job;
// milliseconds.
double TimedLabels(print::Printer& printer, int n) {
  print::InstallPrinter(&printer);
  const print::Label label = LargeLabel();
  auto t0 = std::chrono::steady_clock::now();
  for (int copy = 0; copy < n; ++copy) print::PrintLabel(label);
  printer.EndJob();
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  print::InstallPrinter(nullptr);
  return ms;
}

// n labels into path, as raw bytes ("raw") or as label pages ("labels").
double PrintRun(const std::string& path, const std::string& job, int n) {
  if (job == "raw") {
    print::FilePrinter printer(path);
    return TimedLabels(printer, n);
  }
  print::PrintOptions layout;
  layout.Job = job;
  print::PdfFilePrinter printer(path, layout, print::MakePdfPages);
  return TimedLabels(printer, n);
}

// A label-page job as the CUPS printer sends it to a raster driver's
// queue: each label to the renderer, each document's bytes out as they are
// made.
class QueueWay final : public print::Printer, private print::ByteOut {
 public:
  explicit QueueWay(const std::string& path) : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)) {
    print::PreparedJob job;
    std::string why;
    if (fd_ < 0 || !print::PrepareJob(nullptr, print::LabelStock::Large, {}, &job, &why))
      throw std::runtime_error("cannot start: " + why);
    job_ = std::make_unique<print::RenderedJob>(job, static_cast<print::ByteOut&>(*this),
                                                print::CupsPrinterSettings{}.PagesPerDocument);
  }
  ~QueueWay() override { ::close(fd_); }
  QueueWay(const QueueWay&) = delete;
  QueueWay& operator=(const QueueWay&) = delete;
  void PrintLabel(const print::Label& label) override { job_->AddLabel(label); }
  void EndJob() override { job_->Finish(); }
  int Documents() const { return documents_; }

 private:
  void Write(std::string_view b) override {
    if (::write(fd_, b.data(), b.size()) != static_cast<ssize_t>(b.size())) throw std::runtime_error("write");
  }
  void NextDocument() override { ++documents_; }
  int fd_;
  int documents_ = 1;
  std::unique_ptr<print::RenderedJob> job_;
};

// n labels the queue's way into path; milliseconds.
double QueueRun(const std::string& path, int n, int* documents = nullptr) {
  QueueWay printer(path);
  const double ms = TimedLabels(printer, n);
  if (documents) *documents = printer.Documents();
  return ms;
}

// As the program does at its start, before any thread.
const bool PlainStreams = (print::PreparePrintingEnvironment(), true);

// The raw path's bytes written a line at a time: what a line printer's
// stream of the same labels costs, the peer of the rendered runs (the raw
// path itself writes in blocks, far below it).
double RawLinesMs = -1, PagesMs = -1, QueueMs = -1;

double WriteALine(const std::string& bytes, const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  auto t0 = std::chrono::steady_clock::now();
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = std::min(bytes.size(), bytes.find('\n', at) + 1);
    if (::write(fd, bytes.data() + at, end - at) < 0) break;
    at = end;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  ::close(fd);
  return ms;
}

void ReportTime() {
  if (RawLinesMs < 0) return;
  if (PagesMs >= 0)
    bench::Report({62, "32767 large labels as PDF label pages (best of 5), ms", PagesMs, "write() a line", RawLinesMs,
                   bench::Target::AtMostPeerTimes(1.5), "%.0f"});
  if (QueueMs >= 0)
    bench::Report({64, "the same to a label queue, 1000-page documents, ms", QueueMs, "write() a line", RawLinesMs,
                   bench::Target::AtMostPeerTimes(1.5), "%.0f"});
}

void Runs(benchmark::State& state, const char* job, double* best) {
  const support::TempDir scratch("wl-render-bench");
  const std::string& dir = scratch.Name();
  double ms = 1e300, lines = 1e300;
  for (auto _ : state) {
    std::filesystem::remove(dir + "/out");
    try {
      ms = std::min(ms, PrintRun(dir + "/out", job, Labels));
    } catch (const platform::ProgramExit& e) {
      state.SkipWithError(e.Message.c_str());
      break;
    }
    if (std::string_view(job) == "raw")
      lines = std::min(lines, WriteALine(support::ReadFile(dir + "/out"), dir + "/lines"));
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(dir + "/out"));
  if (std::string_view(job) == "raw") {
    state.counters["write_a_line_ms"] = lines;
    RawLinesMs = lines;
  }
  if (best) *best = ms;
  ReportTime();
}

void BM_LargeLabelsRaw(benchmark::State& state) { Runs(state, "raw", nullptr); }
BENCHMARK(BM_LargeLabelsRaw)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_LargeLabelsAsLabelPages(benchmark::State& state) { Runs(state, "labels", &PagesMs); }
BENCHMARK(BM_LargeLabelsAsLabelPages)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_LargeLabelsToALabelQueue(benchmark::State& state) {
  const support::TempDir scratch("wl-render-bench");
  const std::string out = scratch.Name() + "/out";
  double ms = 1e300;
  int documents = 0;
  for (auto _ : state) ms = std::min(ms, QueueRun(out, Labels, &documents));
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(out));
  state.counters["documents"] = documents;
  QueueMs = ms;
  ReportTime();
}
BENCHMARK(BM_LargeLabelsToALabelQueue)->Iterations(5)->Unit(benchmark::kMillisecond);

// Different labels, each drawn afresh (copies of one reuse its drawing):
// 2000 large labels as PDF label pages, of the Latin letters the monospace
// face draws, and the same addresses as a file of six scripts writes them,
// which are shaped with Pango.
print::Label DifferentLabel(int n, bool scripts) {
  // clang-format off
  static const char* const Names[][3] = {
      {"\u0418\u0432\u0430\u043d \u041f\u0435\u0442\u0440\u043e\u0432", "\u0443\u043b. \u041b\u0435\u043d\u0438\u043d\u0430 ", "\u041c\u043e\u0441\u043a\u0432\u0430"},
      {"\u0393\u03b9\u03ce\u03c1\u03b3\u03bf\u03c2 \u03a0\u03b1\u03c0\u03b1\u03b4\u03cc\u03c0\u03bf\u03c5\u03bb\u03bf\u03c2", "\u039f\u03b4\u03cc\u03c2 \u0395\u03c1\u03bc\u03bf\u03cd ", "\u0391\u03b8\u03ae\u03bd\u03b1"},
      {"\u738b\u5c0f\u660e", "\u671d\u9633\u533a\u5efa\u56fd\u8def", "\u5317\u4eac\u5e02"},
      {"\uae40\ubbfc\uc900", "\uc138\uc885\ub300\ub85c ", "\uc11c\uc6b8"},
      {"\u05d3\u05d5\u05d3 \u05db\u05d4\u05df", "\u05e8\u05d7\u05d5\u05d1 \u05d4\u05e8\u05e6\u05dc ", "\u05ea\u05dc \u05d0\u05d1\u05d9\u05d1"},
      {"\u0645\u062d\u0645\u062f \u0639\u0644\u064a", "\u0634\u0627\u0631\u0639 \u0627\u0644\u0645\u0644\u0643 ", "\u0627\u0644\u0631\u064a\u0627\u0636"}};
  // clang-format on
  const std::string k = std::to_string(n);
  std::vector<std::string> lines(18);
  lines[3] = "Jurgen Weiss";
  lines[4] = "Hauptstrasse 5";
  lines[5] = "50667 Koln";
  const std::string to(12, ' ');
  if (scripts) {
    const auto& a = Names[static_cast<std::size_t>(n) % std::size(Names)];
    lines[10] = to + a[0] + " " + k;
    lines[11] = to + a[1] + k;
    lines[12] = to + a[2];
  } else {
    lines[10] = to + "Zoe Muller " + k;
    lines[11] = to + "Rue de la Paix " + k;
    lines[12] = to + "75002 Paris";
  }
  return {print::LabelStock::Large, lines, {}};
}

double DifferentLabelsMs[2] = {-1, -1};

void DifferentLabels(benchmark::State& state, bool scripts) {
  const support::TempDir scratch("wl-render-bench");
  const std::string out = scratch.Name() + "/out.pdf";
  std::vector<print::Label> labels;
  for (int n = 0; n < 2000; ++n) labels.push_back(DifferentLabel(n, scripts));
  double ms = 1e300;
  for (auto _ : state) {
    print::PrintOptions layout;
    layout.Job = "labels";
    print::PdfFilePrinter printer(out, layout, print::MakePdfPages);
    print::InstallPrinter(&printer);
    auto t0 = std::chrono::steady_clock::now();
    for (const print::Label& label : labels) print::PrintLabel(label);
    printer.EndJob();
    ms = std::min(ms, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    print::InstallPrinter(nullptr);
  }
  state.counters["KiB"] = static_cast<double>(std::filesystem::file_size(out)) / 1024;
  DifferentLabelsMs[scripts ? 1 : 0] = ms;
  if (DifferentLabelsMs[0] >= 0)
    bench::Report({74, "2000 different large labels as label pages, ms", DifferentLabelsMs[0], "", 0,
                   bench::Target::None(), "%.0f"});
  if (DifferentLabelsMs[0] >= 0 && DifferentLabelsMs[1] >= 0)
    bench::Report({74, "the same in six scripts as written, ms", DifferentLabelsMs[1], "Latin letters",
                   DifferentLabelsMs[0], bench::Target::None(), "%.0f"});
}

void BM_DifferentLabelsLatin(benchmark::State& state) { DifferentLabels(state, false); }
BENCHMARK(BM_DifferentLabelsLatin)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_DifferentLabelsInSixScripts(benchmark::State& state) { DifferentLabels(state, true); }
BENCHMARK(BM_DifferentLabelsInSixScripts)->Iterations(5)->Unit(benchmark::kMillisecond);

// The size of a sheets PDF of a whole book, 201 different small labels on
// Avery 5160, as the program writes it (its streams deflated).
void BM_SheetsOfAWholeBookPdfSize(benchmark::State& state) {
  const support::TempDir scratch("wl-render-bench");
  const std::string out = scratch.Name() + "/book.pdf";
  double ms = 1e300;
  for (auto _ : state) {
    print::PrintOptions layout;
    layout.Sheet = "Avery 5160";
    print::PdfFilePrinter printer(out, layout, print::MakePdfPages);
    print::InstallPrinter(&printer);
    auto t0 = std::chrono::steady_clock::now();
    for (int n = 1; n <= 201; ++n) {
      const std::string k = std::to_string(n);
      print::PrintLabel(print::LabelFromCodePage(
          print::LabelStock::Small,
          {"", "            Name " + k, "            " + k + " Main Street", "            City " + k + "  ST",
           "                    " + std::to_string(10000 + n), ""}));
    }
    printer.EndJob();
    ms = std::min(ms, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    print::InstallPrinter(nullptr);
  }
  const double kib = static_cast<double>(std::filesystem::file_size(out)) / 1024;
  state.counters["KiB"] = kib;
  bench::Report({69, "201 different labels on sheets as PDF, KiB", kib, "", 0, bench::Target::None(), "%.1f"});
  bench::Report({69, "the same, ms", ms, "", 0, bench::Target::None(), "%.1f"});
}
BENCHMARK(BM_SheetsOfAWholeBookPdfSize)->Iterations(5)->Unit(benchmark::kMillisecond);

// The resident peak (VmHWM) or the resident size now (VmRSS), in KiB.
long StatusKiB(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + key.size(), nullptr, 10);
  return -1;
}

// How far a rendering run of n labels raises the peak resident memory, in
// MiB: measured in a child process from its resident size at the start of
// the run to its peak after.  The child first gives back the free memory it
// took over from this process (whose earlier runs left freed pages in the
// heap a run would reuse unseen) and starts its peak afresh.
double PeakRiseMiB(int n, bool toQueue) {
  const support::TempDir scratch("wl-render-bench");
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    ::malloc_trim(0);
    {
      std::ofstream reset("/proc/self/clear_refs");
      reset << "5";
    }
    const long before = StatusKiB("VmRSS");
    try {
      if (toQueue) QueueRun(scratch.Name() + "/out.pdf", n);
      else PrintRun(scratch.Name() + "/out.pdf", "labels", n);
    } catch (...) {
      ::_exit(1);
    }
    const long after = StatusKiB("VmHWM");
    if (before < 0 || after < 0) ::_exit(1);
    const double rise = static_cast<double>(after - before) / 1024;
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
  double small = 0, large = 0, fileSmall = 0, fileLarge = 0;
  for (auto _ : state) {
    small = PeakRiseMiB(1000, true);
    large = PeakRiseMiB(Labels, true);
    fileSmall = PeakRiseMiB(1000, false);
    fileLarge = PeakRiseMiB(Labels, false);
  }
  if (small < 0 || large < 0 || fileSmall < 0 || fileLarge < 0) {
    state.SkipWithError("a rendering run failed");
    return;
  }
  state.counters["rise_1000_MiB"] = small;
  state.counters["rise_32767_MiB"] = large;
  state.counters["file_rise_1000_MiB"] = fileSmall;
  state.counters["file_rise_32767_MiB"] = fileLarge;
  // The rise of a short run is cairo's and fontconfig's set-up; to a queue
  // a long run adds nothing to it (its documents are bounded), to a file
  // cairo's page table of one document of every page.
  bench::Report({63, "peak memory a run of 32767 labels to a queue adds, MiB", large, "1000 labels", small,
                 bench::Target::AtMostPeerTimes(1.05), "%.1f"});
  bench::Report(
      {65, "the same into one PDF file, MiB", fileLarge, "1000 labels", fileSmall, bench::Target::None(), "%.1f"});
}
BENCHMARK(BM_LabelPagesPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
