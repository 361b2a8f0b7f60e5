// The PDF written into a file: put in place whole when its job ends, the
// file before kept while the job runs and when the disk fills up or the
// sheet is refused, and the failure told as the file asks: as the user's
// output file (-o) or as a printer that failed (the menus' file).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime.h"
#include "print/pdf_file_printer.h"
#include "print/render/pdf_pages.h"
#include "printlab/device_decoders.h"
#include "support/cases.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using print::FileFault;
using print::PdfFilePrinter;

const std::string Old = "%PDF-1.5 the labels of an earlier run";

print::Label Small(const std::string& name) {
  return print::LabelFromCodePage(print::LabelStock::Small, {"", name, "1 Main St", "Erie PA", "", ""});
}

class PdfFile : public testing::Test {
 protected:
  PdfFile() {
    std::signal(SIGXFSZ, SIG_IGN);
    support::WriteFile(file_, Old);
  }

  // Every file of the folder.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.Path())) names.push_back(e.path().filename().string());
    return names;
  }

  support::TempDir dir_{"wrenlet-pdf-file"};
  const fs::path file_ = dir_.Path() / "labels.pdf";
};

TEST_F(PdfFile, AJobIsPutInPlaceWholeWhenItEnds) {
  PdfFilePrinter printer(file_.string(), {}, print::MakePdfPages, FileFault::Output);
  std::string why;
  ASSERT_TRUE(printer.Prepare(&why)) << why;
  for (int k = 0; k < 300; ++k) printer.PrintLabel(Small("Ann " + std::to_string(k)));
  EXPECT_EQ(support::ReadFile(file_), Old) << "the file changed before its job ended";
  printer.EndJob();
  const printlab::PdfReport pdf = printlab::ReadPdf(support::ReadFile(file_));
  ASSERT_EQ(pdf.Error, "");
  EXPECT_EQ(pdf.Pages.size(), 300u);
  EXPECT_EQ(Listing(), std::vector<std::string>{"labels.pdf"});
}

// The disk full before the file is made, at its first bytes, and when the
// first block of pages goes out in the middle of the job.
TEST_F(PdfFile, AFullDiskKeepsTheFileBeforeAndIsToldAsTheFileAsks) {
  struct Case {
    const char* what;
    FileFault fault;
    rlim_t limit;
  } cases[] = {
      {"-o, nothing fits", FileFault::Output, 0},
      {"-o, a few bytes fit", FileFault::Output, 100},
      {"-o, the first block does not fit", FileFault::Output, 40000},
      {"the menus' file, nothing fits", FileFault::Printer, 0},
      {"the menus' file, the first block does not fit", FileFault::Printer, 40000},
  };
  support::ForEachCase(cases, [&](const Case& c) {
    support::WriteFile(file_, Old);
    PdfFilePrinter printer(file_.string(), {}, print::MakePdfPages, c.fault);
    std::string told;
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit lower = old;
    lower.rlim_cur = c.limit;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lower), 0);
    try {
      for (int k = 0; k < 300; ++k) printer.PrintLabel(Small("Ann " + std::to_string(k)));
      printer.EndJob();
    } catch (const print::OutputFailed& e) {
      told = "output: " + e.Reason;
    } catch (const platform::ProgramExit& e) {
      told = "stop " + std::to_string(e.Code) + ": " + e.Message;
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(told, c.fault == FileFault::Output ? "output: File too large"
                                                 : "stop 160: Runtime error 160: device write fault on printer " +
                                                       file_.string() + " (File too large)");
    EXPECT_EQ(support::ReadFile(file_), Old);
    EXPECT_EQ(Listing(), std::vector<std::string>{"labels.pdf"});
  });
}

TEST_F(PdfFile, ASheetThatIsNotThereLeavesTheFileBefore) {
  print::PrintOptions layout;
  layout.Sheet = "No Such 1";
  PdfFilePrinter printer(file_.string(), layout, print::MakePdfPages, FileFault::Output);
  std::string told;
  try {
    printer.PrintLabel(Small("Ann"));
  } catch (const platform::ProgramExit& e) {
    told = e.Message;
  }
  EXPECT_NE(told.find("no sheet template is named No Such 1"), std::string::npos) << told;
  EXPECT_EQ(support::ReadFile(file_), Old);
  EXPECT_EQ(Listing(), std::vector<std::string>{"labels.pdf"});
}

}  // namespace
