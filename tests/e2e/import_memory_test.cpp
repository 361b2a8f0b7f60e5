// `wrenlet import` of inputs far larger than any address list: it reads
// them as a stream, so its memory stays what a book of 201 addresses needs
// however large the input, and an input that is no address list ends it at
// once.  Measured on the built program, from the kernel's count of its
// resident peak.

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/cases.h"
#include "support/run_quietly.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr long InputBytes = 50L << 20;
constexpr long PeakLimitKiB = 64L << 10;

// Writes pieces from make until the file holds InputBytes.
void WriteLarge(const fs::path& path, const std::function<std::string(long)>& make) {
  std::ofstream out(path, std::ios::binary);
  long written = 0;
  for (long n = 1; written < InputBytes; ++n) {
    const std::string piece = make(n);
    out << piece;
    written += static_cast<long>(piece.size());
  }
}

std::string Card(long n, const std::string& photo = "") {
  const std::string k = std::to_string(n);
  return "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Person " + k + "\r\nN:" + k + ";Person;;;\r\nADR;TYPE=home:;;" + k +
         " Main Street;Springfield;IL;" + std::to_string(62700 + n % 100) + ";\r\nTEL;TYPE=home:+1 217 555 " +
         std::to_string(1000 + n % 9000) + "\r\nEMAIL:p" + k + "@example.com\r\n" + photo + "END:VCARD\r\n";
}

TEST(ImportMemory, AnInputOf50MbIsReadInLittleMemoryOrRefusedAtOnce) {
  struct Case {
    const char* what;
    std::function<std::string(long)> piece;  // what the input is made of
    std::vector<std::string> args;
    int status;
  };
  const std::string photo = "PHOTO;ENCODING=b;TYPE=JPEG:" + std::string(200000, 'Q') + "\r\n";
  const Case cases[] = {
      {"50 MB of cards, the first 201 taken",
       [](long n) { return Card(n); },
       {"import", "--dry-run", "--partial", "big.vcf"},
       0},
      {"50 MB of cards, refused as too many", [](long n) { return Card(n); }, {"import", "--dry-run", "big.vcf"}, 65},
      {"50 MB read to the end: cards with large photos, each the same address",
       [&](long) { return Card(1, photo); },
       {"import", "--dry-run", "big.vcf"},
       0},
      {"50 MB of one line", [](long) { return std::string(65536, 'x'); }, {"import", "--dry-run", "big.vcf"}, 65},
      {"endless zeros", nullptr, {"import", "--dry-run", "/dev/zero"}, 65},
  };
  const support::TempDir dir("wl-import-memory");
  support::ForEachCase(cases, [&](const Case& c) {
    if (c.piece) WriteLarge(dir.Path() / "big.vcf", c.piece);
    std::vector<std::string> argv{WRENLET_BINARY};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const support::Finished m = support::RunQuietly(dir.Path(), argv);
    EXPECT_EQ(m.Status, c.status);
    EXPECT_GT(m.PeakKiB, 0);
    EXPECT_LT(m.PeakKiB, PeakLimitKiB) << "a peak of " << m.PeakKiB << " KiB";
    fs::remove(dir.Path() / "big.vcf");
  });
}

}  // namespace
