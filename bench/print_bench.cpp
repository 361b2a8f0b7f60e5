// Printing the largest quantity run, 32767 large labels of 18 lines, into a
// file: through the program's printer (PrintLabel and the FilePrinter that
// stands in for a missing CUPS destination), and through the whole
// program in its pseudo-terminal; and `wrenlet print` of a full book a
// hundred times over.  Each beside the bare write() per line of the same
// bytes that any line printer stream costs at least.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_table.h"
#include "e2e/vterm_harness.h"
#include "print/file_printer.h"
#include "print/printer.h"
#include "support/address_book.h"
#include "support/files.h"
#include "support/run_quietly.h"
#include "support/temp_dir.h"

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
  std::string Path() const { return (dir_.Path() / "LPT1.PRN").string(); }
  void Clear() const { std::filesystem::remove(Path()); }

 private:
  support::TempDir dir_{"wl-print-bench"};
};

// Milliseconds of each side's fastest run, for the closing table: the
// least that the work costs, whatever else ran on the machine meanwhile.
double FilePrinterMs = -1, PlainWriteMs = -1;

void ReportRatio() {
  if (FilePrinterMs < 0 || PlainWriteMs < 0) return;
  bench::Report({60, "print 32767 large labels (best of 7), ms", FilePrinterMs, "write() a line", PlainWriteMs,
                 bench::Target::AtMostPeerTimes(1.2), "%.0f"});
}

double Since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

void SetCounters(benchmark::State& state) {
  const double bytes = double(Labels) * LinesPerLabel * (LineLength + 2);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
  state.counters["lines"] = double(Labels) * LinesPerLabel;
}

void BM_PrintLargeLabelsToFilePrinter(benchmark::State& state) {
  const print::Label label = print::LabelFromCodePage(print::LabelStock::Large, LabelLines());
  ScratchFile file;
  double ms = 1e300;
  for (auto _ : state) {
    state.PauseTiming();
    file.Clear();
    print::FilePrinter printer(file.Path());
    print::InstallPrinter(&printer);
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    for (int copy = 0; copy < Labels; ++copy) print::PrintLabel(label);
    printer.EndJob();
    ms = std::min(ms, Since(t0));
    state.PauseTiming();
    print::InstallPrinter(nullptr);
    state.ResumeTiming();
  }
  SetCounters(state);
  FilePrinterMs = ms;
  ReportRatio();
}
BENCHMARK(BM_PrintLargeLabelsToFilePrinter)->Iterations(7)->Unit(benchmark::kMillisecond);

// The peer: one write() per line with its CR LF, nothing else in between.
void BM_PrintLargeLabelsPlainWrite(benchmark::State& state) {
  std::vector<std::string> lines;
  for (const auto& l : LabelLines()) lines.push_back(l + "\r\n");
  ScratchFile file;
  double ms = 1e300;
  for (auto _ : state) {
    state.PauseTiming();
    file.Clear();
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    int fd = ::open(file.Path().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    for (int copy = 0; copy < Labels; ++copy)
      for (const auto& l : lines)
        if (::write(fd, l.data(), l.size()) != static_cast<ssize_t>(l.size())) state.SkipWithError("write failed");
    ::close(fd);
    ms = std::min(ms, Since(t0));
  }
  SetCounters(state);
  PlainWriteMs = ms;
  ReportRatio();
}
BENCHMARK(BM_PrintLargeLabelsPlainWrite)->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Writes each line of `printed` (CR LF ended) with one write(); milliseconds.
double PlainWrites(const std::string& printed, const std::string& path) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < printed.size();) {
    std::size_t end = printed.find("\r\n", at);
    end = end == std::string::npos ? printed.size() : end + 2;
    lines.push_back(printed.substr(at, end - at));
    at = end;
  }
  auto t0 = std::chrono::steady_clock::now();
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  for (const auto& l : lines)
    if (::write(fd, l.data(), l.size()) != static_cast<ssize_t>(l.size())) break;
  ::close(fd);
  return Since(t0);
}

// The real program, no CUPS server set up: flow A with 32767 copies, timed
// from the key that closes the printer notice to the Labels menu coming
// back.  The peer writes the bytes the program left in LPT1.PRN.  The
// fastest runs are compared.
void BM_PrintLargeLabelsInTheProgram(benchmark::State& state) {
  double ms = 1e300, plain = 1e300;
  ScratchFile scratch;
  for (auto _ : state) {
    e2e::Options o;
    for (const char* name : {"CUPS_SERVER", "LPDEST", "PRINTER"}) o.Env.push_back({name, std::nullopt});
    o.Env.push_back({"CUPS_SERVERROOT", "/nonexistent/wrenlet-bench"});
    o.Env.push_back({"HOME", "/nonexistent/wrenlet-bench"});
    e2e::Session s({WRENLET_BINARY}, o);
    auto step = [&](const char* keys, const char* then) {
      s.Send(keys);
      if (!s.WaitForText(then, 10000)) state.SkipWithError((std::string("no ") + then + ":\n" + s.Screen()).c_str());
    };
    if (!s.WaitForText("E = Exit Program", 10000)) {
      state.SkipWithError("no main menu");
      break;
    }
    step("L", "A = 3 7/8 by 2 7/8 Address Label");
    step("A", "Return Address-Enter Name");
    std::string line(LineLength / 2, 'x');
    std::string typed;
    for (int i = 0; i < 8; ++i) typed += line + "\r";
    step(typed.c_str(), "How many labels do you");
    step("32767\r", "Qty to print = 32767");
    s.WaitQuiet(50);
    auto t0 = std::chrono::steady_clock::now();
    s.Send(" ");
    if (!s.WaitFor([&] { return !s.Find("Qty to print").has_value() && s.Find("A = 3 7/8 by 2 7/8 Address Label"); },
                   120000)) {
      state.SkipWithError("the run did not end");
      break;
    }
    double run = Since(t0);
    ms = std::min(ms, run);
    state.SetIterationTime(run / 1000.0);
    const std::string bytes = support::ReadFile(s.Dir() + "/LPT1.PRN");
    scratch.Clear();
    plain = std::min(plain, PlainWrites(bytes, scratch.Path()));
    state.counters["bytes"] = static_cast<double>(bytes.size());
  }
  if (state.iterations() > 0 && plain < 1e300) {
    state.counters["plain_ms"] = plain;
    bench::Report({61, "program prints 32767 labels (best of 3), ms", ms, "write() a line", plain,
                   bench::Target::AtMostPeerTimes(1.2), "%.0f"});
  }
}
BENCHMARK(BM_PrintLargeLabelsInTheProgram)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Milliseconds of `cat FILE > scratch`, the fastest of `runs`: what the
// same bytes cost a program that only copies them, its start included.
double CatMs(const std::string& file, const std::string& scratch, int runs) {
  double best = 1e300;
  for (int k = 0; k < runs; ++k) {
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int out = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (out < 0 || ::dup2(out, 1) < 0) ::_exit(126);
      ::execlp("cat", "cat", file.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    best = std::min(best, Since(t0));
  }
  return best;
}

// `wrenlet print small --copies=100` on a book of 201 addresses with no CUPS
// server set up, timed from the start of the process to its end: every
// label into LPT1.PRN, or with `-o FILE` into that file.  The peers: the
// same bytes a line at a time, and cat of them (a process that does
// nothing but copy them).
void PrintCommandFullBookHundredCopies(benchmark::State& state, bool toOutputFile) {
  std::string book = support::book::Header(201);
  for (int n = 1; n <= 201; ++n) {
    const std::string k = std::to_string(n);
    book +=
        support::book::Record({"Name " + k, k + " Main Street", "City " + k, "ST", std::to_string(10000 + n), "555"});
  }
  const support::TempDir dir("wl-print-command-bench");
  support::WriteFile(dir.Path() / "ADDRESS.DAT", book);
  const std::string printedFile = (dir.Path() / (toOutputFile ? "labels.prn" : "LPT1.PRN")).string();
  ScratchFile scratch;
  double ms = 1e300, plain = 1e300;
  std::string printed;
  for (auto _ : state) {
    std::filesystem::remove(printedFile);
    std::vector<std::string> argv{WRENLET_BINARY, "print", "small", "--copies=100"};
    if (toOutputFile) argv.insert(argv.end(), {"-o", "labels.prn"});
    const support::Finished f = support::RunQuietly(dir.Path(), argv, [] {
      for (const char* name : {"CUPS_SERVER", "LPDEST", "PRINTER"}) ::unsetenv(name);
      ::setenv("CUPS_SERVERROOT", "/nonexistent/wrenlet-bench", 1);
      ::setenv("HOME", "/nonexistent/wrenlet-bench", 1);
    });
    const double run = f.Ms;
    state.SetIterationTime(run / 1000.0);
    if (f.Status != 0) {
      state.SkipWithError("wrenlet print failed");
      break;
    }
    ms = std::min(ms, run);
    printed = support::ReadFile(printedFile);
    scratch.Clear();
    plain = std::min(plain, PlainWrites(printed, scratch.Path()));
  }
  state.counters["bytes"] = static_cast<double>(printed.size());
  if (state.iterations() == 0 || ms >= 1e300) return;
  const double cat = CatMs(printedFile, scratch.Path(), 9);
  state.counters["cat_ms"] = cat;
  if (toOutputFile) {
    bench::Report({68, "print 201 addresses x 100 -o FILE (best of 9), ms", ms, "cat the bytes", cat,
                   bench::Target::AtMostPeerTimes(1.5), "%.1f"});
    return;
  }
  bench::Report({66, "print 201 addresses x 100 to LPT1.PRN (best of 9), ms", ms, "write() a line", plain,
                 bench::Target::AtMostPeerTimes(1.2), "%.1f"});
  // The printer plugin is loaded to find there is no CUPS server: most of
  // what the run costs beyond cat's.
  bench::Report({67, "the same beside cat, ms", ms, "cat the bytes", cat, bench::Target::None(), "%.1f"});
}

void BM_PrintCommandFullBookHundredCopies(benchmark::State& state) { PrintCommandFullBookHundredCopies(state, false); }
BENCHMARK(BM_PrintCommandFullBookHundredCopies)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PrintCommandFullBookHundredCopiesToAFile(benchmark::State& state) {
  PrintCommandFullBookHundredCopies(state, true);
}
BENCHMARK(BM_PrintCommandFullBookHundredCopiesToAFile)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
