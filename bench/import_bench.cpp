// Reading another program's contacts: `wrenlet import --dry-run --partial`
// of a 10 MB vCard beside abook's `--convert` of the same file to CSV (a
// program a user would pick to read a vCard file), time and peak memory;
// the import's peak on a 50 MB vCard beside its peak on the 10 MB one (flat
// in the input's size); and `wrenlet print --from` of the 10 MB file, which
// reads every card, beside abook again.  Each figure is the best of 5 runs,
// of the whole process from its start to its end, with the kernel's count
// of its resident peak.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_table.h"
#include "support/run_quietly.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* Abook = "/usr/bin/abook";

// A card as a phone or a mail program writes one: a name, an address, a
// number, an e-mail address and a note.
std::string Card(long n) {
  const std::string k = std::to_string(n);
  return "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Person Number" + k + " Example\r\nN:Example;Person Number" + k +
         ";;;\r\nADR;TYPE=home:;;" + k + " Main Street;Springfield;IL;" + std::to_string(62700 + n % 100) +
         ";USA\r\nTEL;TYPE=home:+1 217 555 " + std::to_string(1000 + n % 9000) + "\r\nEMAIL:p" + k +
         "@example.com\r\nNOTE:Met at the conference in " + std::to_string(2000 + n % 20) +
         "\\, talked about labels\r\nEND:VCARD\r\n";
}

void WriteCards(const fs::path& path, long bytes) {
  std::ofstream out(path, std::ios::binary);
  long written = 0;
  for (long n = 1; written < bytes; ++n) {
    const std::string card = Card(n);
    out << card;
    written += static_cast<long>(card.size());
  }
}

struct Measured {
  double Ms = 1e300;
  double PeakMiB = 1e300;
  bool Ok = true;
};

// The best of runs of argv in dir, its output thrown away; Ok when every
// run ended with the status wanted.
Measured Best(const fs::path& dir, const std::vector<std::string>& args, int wanted, int runs = 5) {
  Measured best;
  for (int run = 0; run < runs; ++run) {
    fs::remove(dir / "abook.csv");  // abook writes no file over one that is there
    const support::Finished f = support::RunQuietly(dir, args, [&] { ::setenv("HOME", dir.c_str(), 1); });
    if (f.Status != wanted) best.Ok = false;
    best.Ms = std::min(best.Ms, f.Ms);
    best.PeakMiB = std::min(best.PeakMiB, static_cast<double>(f.PeakKiB) / 1024);
  }
  return best;
}

void BM_ImportBesideAbook(benchmark::State& state) {
  if (!fs::exists(Abook)) {
    state.SkipWithError("abook is not installed (tools/deps.sh installs it)");
    return;
  }
  const support::TempDir dir("wl-import-bench");
  WriteCards(dir.Path() / "10mb.vcf", 10L << 20);
  WriteCards(dir.Path() / "50mb.vcf", 50L << 20);
  Measured import, import50, print, abook;
  for (auto _ : state) {
    import = Best(dir.Path(), {WRENLET_BINARY, "import", "--dry-run", "--partial", "10mb.vcf"}, 0);
    import50 = Best(dir.Path(), {WRENLET_BINARY, "import", "--dry-run", "--partial", "50mb.vcf"}, 0);
    print = Best(dir.Path(), {WRENLET_BINARY, "print", "small", "--from", "10mb.vcf", "--dry-run"}, 0);
    abook = Best(dir.Path(),
                 {Abook, "--convert", "--informat", "vcard", "--infile", "10mb.vcf", "--outformat", "csv", "--outfile",
                  "abook.csv"},
                 0);
  }
  if (!import.Ok || !import50.Ok || !print.Ok || !abook.Ok) {
    state.SkipWithError((std::string("a run failed:") + (import.Ok ? "" : " import") +
                         (import50.Ok ? "" : " import of 50 MB") + (print.Ok ? "" : " print --from") +
                         (abook.Ok ? "" : " abook"))
                            .c_str());
    return;
  }
  state.counters["import_ms"] = import.Ms;
  state.counters["abook_ms"] = abook.Ms;
  bench::Report({70, "import --dry-run --partial, 10 MB vCard, ms", import.Ms, "abook --convert", abook.Ms,
                 bench::Target::AtMostPeerTimes(1.5), "%.0f"});
  bench::Report({71, "its peak memory, MiB", import.PeakMiB, "abook --convert", abook.PeakMiB,
                 bench::Target::AtMostPeerTimes(1.5), "%.1f"});
  bench::Report({72, "import's peak memory, 50 MB vCard, MiB", import50.PeakMiB, "10 MB vCard", import.PeakMiB,
                 bench::Target::AtMostPeerTimes(1.1), "%.1f"});
  bench::Report({73, "print --from, every card of 10 MB read, ms", print.Ms, "abook --convert", abook.Ms,
                 bench::Target::None(), "%.0f"});
}
BENCHMARK(BM_ImportBesideAbook)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
