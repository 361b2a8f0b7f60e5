// The labels on real queues of every kind the printer tells apart, through a
// private cupsd the tests start: what each device receives is read back
// (the raw bytes, the PDF's pages and words, the LabelWriter's labels, the
// driverless printer's raster pages).
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "labels/label_lines.h"
#include "labels/print_layouts.h"
#include "platform/runtime.h"
#include "print/cups/cups_printer.h"
#include "print/destination.h"
#include "print/pdf_file_printer.h"
#include "print/print_fixture.h"
#include "print/print_report.h"
#include "print/printer.h"
#include "print/printer_settings.h"
#include "print/render/pdf_pages.h"
#include "print/render/sheet_template.h"
#include "printlab/device_decoders.h"
#include "printlab/print_lab.h"
#include "support/cases.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using print::CupsPrinter;
using print::LabelStock;
using printlab::Queue;
using printtest::Cp437;

constexpr auto Arrival = 60s;

// One lab for the whole suite: the daemons take a second or two to start.
class PrintLabTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = new cupstest::TempDir;
    fs::create_directories(home_->Path() / "serverroot");
    // The user's own lpoptions and client.conf stay out of it.
    setenv("HOME", home_->Path().c_str(), 1);
    setenv("CUPS_SERVERROOT", (home_->Path() / "serverroot").c_str(), 1);
    std::signal(SIGPIPE, SIG_IGN);
    lab_ = new printlab::PrintLab;
    std::string why;
    if (!lab_->Start(&why)) startFailure_ = new std::string(why);
  }
  static void TearDownTestSuite() {
    delete lab_;
    delete home_;
    delete startFailure_;
    lab_ = nullptr;
  }
  void SetUp() override {
    ASSERT_EQ(startFailure_, nullptr) << *startFailure_;
    dir_.emplace();
    previous_ = fs::current_path();
    fs::current_path(dir_->Path());
    unsetenv("WRENLET_JOB");
    unsetenv("WRENLET_SHEET");
    unsetenv("WRENLET_PRINT_FILE");
  }
  void TearDown() override {
    print::InstallPrinter(nullptr);
    unsetenv("LPDEST");
    if (!previous_.empty()) fs::current_path(previous_);
  }

  struct Run {
    std::optional<platform::ProgramExit> stop;
    std::string kind;
    int jobId = 0;
    std::string remarks;
    std::vector<print::PrintedJob> printed;
    int documents = 0;
  };

  // Prints copies of one layout on printer as the Labels menu does: every
  // copy, then the end of the job.
  static std::optional<platform::ProgramExit> PrintOn(print::Printer& printer, print::Label (*layout)(), int copies) {
    print::InstallPrinter(&printer);
    std::optional<platform::ProgramExit> stop;
    try {
      const print::Label label = layout();
      for (int k = 0; k < copies; ++k) print::PrintLabel(label);
      printer.EndJob();
    } catch (const platform::ProgramExit& e) {
      stop = e;
    }
    print::InstallPrinter(nullptr);
    return stop;
  }

  // The same to the queue.
  static Run Print(Queue q, print::Label (*layout)(), int copies, const print::PrintOptions* options = nullptr,
                   int pagesPerDocument = 0) {
    setenv("LPDEST", printlab::QueueName(q), 1);
    print::CupsPrinterSettings settings;
    settings.Server = lab_->Socket();
    settings.TimeoutMs = 20000;
    if (pagesPerDocument > 0) settings.PagesPerDocument = pagesPerDocument;
    if (options) settings.Layout = *options;
    CupsPrinter printer(settings);
    Run run;
    run.stop = PrintOn(printer, layout, copies);
    run.kind = std::string(printer.JobKindName());
    run.jobId = printer.LastJobId();
    run.documents = printer.LastJobDocuments();
    run.remarks = printer.Remarks();
    run.printed = printer.PrintedJobs();
    return run;
  }

  static void LargeAddress(const char* name) {
    for (auto& l : labels::LabelLines) l = "";
    labels::LabelLines[1] = Cp437("Jürgen Weiß");
    labels::LabelLines[2] = Cp437("Hauptstraße 5");
    labels::LabelLines[3] = Cp437("Köln");
    labels::LabelLines[5] = Cp437(name);
    labels::LabelLines[6] = Cp437("12 Rue de la Paix");
    labels::LabelLines[7] = Cp437("Paris");
  }
  static void SmallAddress(const char* name) {
    for (auto& l : labels::LabelLines) l = "";
    labels::LabelLines[5] = Cp437(name);
    // No accented capital: its accent would be a band of ink of its own.
    labels::LabelLines[6] = Cp437("Rue de Genève 3");
    labels::LabelLines[7] = Cp437("Genève");
  }

  static printlab::PrintLab* lab_;
  static cupstest::TempDir* home_;
  static std::string* startFailure_;
  std::optional<cupstest::TempDir> dir_;
  fs::path previous_;
};

printlab::PrintLab* PrintLabTest::lab_ = nullptr;
cupstest::TempDir* PrintLabTest::home_ = nullptr;
std::string* PrintLabTest::startFailure_ = nullptr;

// What the raw path prints for the same labels, line by line with CR LF.
std::string RawBytes(print::Label (*layout)(), int copies) {
  struct Capture : print::ByteOut {
    std::string bytes;
    void Write(std::string_view b) override { bytes.append(b); }
  } capture;
  for (int k = 0; k < copies; ++k) print::WriteRawLines(layout(), capture);
  return capture.bytes;
}

TEST_F(PrintLabTest, ARawQueueGetsTodaysBytesUnchanged) {
  SmallAddress("Zoë Müller");
  auto run = Print(Queue::Raw, labels::SmallAddressLabel, 3);
  ASSERT_FALSE(run.stop) << run.stop->Message;
  EXPECT_EQ(run.kind, "raw");
  auto jobs = lab_->WaitForDevice(Queue::Raw, 1, Arrival);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0], RawBytes(labels::SmallAddressLabel, 3));
}

TEST_F(PrintLabTest, AnOfficePrinterGetsSheetsOfItsPaper) {
  LargeAddress("Zoë Müller");
  auto run = Print(Queue::Pdf, labels::LargeAddressLabel, 7);
  ASSERT_FALSE(run.stop) << run.stop->Message;
  EXPECT_EQ(run.kind, "sheets");
  EXPECT_GT(run.jobId, 0);
  auto jobs = lab_->WaitForDevice(Queue::Pdf, 1, Arrival);
  ASSERT_EQ(jobs.size(), 1u) << lab_->Cups().ErrorLog();
  auto pdf = printlab::ReadPdf(jobs[0]);
  ASSERT_EQ(pdf.Error, "");
  // Six labels a Letter sheet of Avery 5164: two sheets for seven.
  ASSERT_EQ(pdf.Pages.size(), 2u);
  std::string why;
  auto sheet = print::FindInstalledSheet("Avery 5164", &why);
  ASSERT_TRUE(sheet) << why;
  for (std::size_t p = 0; p < 2; ++p) {
    EXPECT_NEAR(pdf.Pages[p].Width, 612, 0.5);
    EXPECT_NEAR(pdf.Pages[p].Height, 792, 0.5);
  }
  // Each label's text inside its own cell, across and down, the seventh in
  // the first cell of the second sheet.
  for (std::size_t p = 0; p < 2; ++p)
    for (std::size_t k = 0; k < sheet->Cells.size(); ++k) {
      const auto& cell = sheet->Cells[k];
      int inside = 0;
      for (const auto& w : pdf.Pages[p].Words)
        if (w.Text == "Zoë" && w.XMin > cell.X && w.XMax < cell.X + sheet->CellWidth && w.YMin > cell.Y &&
            w.YMax < cell.Y + sheet->CellHeight)
          ++inside;
      EXPECT_EQ(inside, p == 0 || k == 0 ? 1 : 0) << "sheet " << p + 1 << ", cell " << k + 1;
    }
  const auto lines = pdf.Pages[0].Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Jürgen Weiß Jürgen Weiß"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Hauptstraße 5 Hauptstraße 5"), lines.end());
}

TEST_F(PrintLabTest, ALabelWriterGetsOneLabelALabelAcrossItsHead) {
  SmallAddress("Zoë Müller");
  auto run = Print(Queue::Dymo, labels::SmallAddressLabel, 3);
  ASSERT_FALSE(run.stop) << run.stop->Message;
  EXPECT_EQ(run.kind, "label pages");
  auto jobs = lab_->WaitForDevice(Queue::Dymo, 1, Arrival);
  ASSERT_EQ(jobs.size(), 1u) << lab_->Cups().ErrorLog();
  auto dymo = printlab::ReadDymo(jobs[0]);
  ASSERT_EQ(dymo.Error, "");
  ASSERT_EQ(dymo.Labels.size(), 3u);
  for (const auto& label : dymo.Labels) {
    // 3 1/2 in along the feed at 300 dots an inch.
    EXPECT_EQ(label.LengthDots, 1050);
    // The text runs along the label: three lines are three bands of
    // columns across the 2.24 in head, inside the label's 15/16 in.
    EXPECT_EQ(label.Ink.ColumnBands(), 3);
    EXPECT_GE(label.Ink.Left(), 0);
    EXPECT_LT(label.Ink.Right() - label.Ink.Left(), 15 * 300 / 16);
    EXPECT_GT(label.Ink.Bottom() - label.Ink.Top(), 300);
  }
}

TEST_F(PrintLabTest, ALabelSizeTheQueueCannotTakeStopsBeforeAnythingPrints) {
  std::string before;
  ASSERT_TRUE(lab_->Cups().Admin({"lpstat", "-W", "all", "-o"}, &before)) << before;
  LargeAddress("Zoë Müller");
  auto run = Print(Queue::Dymo, labels::LargeAddressLabel, 2);
  ASSERT_TRUE(run.stop);
  EXPECT_EQ(run.stop->Code, 160);
  EXPECT_EQ(run.stop->Message,
            "Runtime error 160: device write fault on printer DYMO (it takes neither 3 7/8 x 2 7/8 in labels nor "
            "sheets of them on its paper (58.76 x 101.6 mm))");
  EXPECT_EQ(run.jobId, 0);
  std::string after;
  ASSERT_TRUE(lab_->Cups().Admin({"lpstat", "-W", "all", "-o"}, &after)) << after;
  EXPECT_EQ(after, before) << "a job was created";
}

TEST_F(PrintLabTest, ADriverlessLabelPrinterGetsPagesOfEachStocksSize) {
  struct Case {
    LabelStock stock;
    print::Label (*layout)();
    int copies;
    double width, height;
    int lines;
  } cases[] = {{LabelStock::Small, labels::SmallAddressLabel, 3, 3.5, 15.0 / 16, 3},
               {LabelStock::Large, labels::LargeAddressLabel, 2, 3.875, 2.875, 6}};
  std::size_t seen = 0;
  for (const Case& c : cases) {
    if (c.stock == LabelStock::Small) SmallAddress("Zoë Müller");
    else LargeAddress("Zoë Müller");
    auto run = Print(Queue::Label, c.layout, c.copies);
    ASSERT_FALSE(run.stop) << run.stop->Message;
    EXPECT_EQ(run.kind, "label pages");
    auto docs = lab_->WaitForDevice(Queue::Label, seen + 1, Arrival);
    ASSERT_EQ(docs.size(), seen + 1) << lab_->Cups().ErrorLog();
    auto raster = printlab::ReadRaster(docs[seen]);
    ++seen;
    ASSERT_EQ(raster.Error, "");
    ASSERT_EQ(raster.Pages.size(), static_cast<std::size_t>(c.copies));
    for (const auto& page : raster.Pages) {
      EXPECT_NEAR(page.WidthInches(), c.width, 0.02);
      EXPECT_NEAR(page.HeightInches(), c.height, 0.02);
      EXPECT_EQ(page.Ink.RowBands(), c.lines);
    }
  }
}

TEST_F(PrintLabTest, WithAnOutputFileThePdfGoesThereAndNoQueueIsAsked) {
  SmallAddress("Zoë Müller");
  const std::size_t rawJobs = lab_->WaitForDevice(Queue::Raw, 0, 0ms).size();
  setenv("LPDEST", printlab::QueueName(Queue::Raw), 1);
  const std::string file = (dir_->Path() / "labels.pdf").string();
  print::PdfFilePrinter printer(file, {}, print::MakePdfPages);
  const auto stop = PrintOn(printer, labels::SmallAddressLabel, 2);
  ASSERT_FALSE(stop) << stop->Message;
  ASSERT_EQ(printer.PrintedJobs().size(), 1u);
  EXPECT_EQ(printer.PrintedJobs()[0].Kind, "label pages");
  auto pdf = printlab::ReadPdf(support::ReadFile(file));
  ASSERT_EQ(pdf.Error, "");
  ASSERT_EQ(pdf.Pages.size(), 2u);
  EXPECT_NEAR(pdf.Pages[0].Width, 252, 0.01);
  EXPECT_EQ(pdf.Pages[0].Lines()[0], "Zoë Müller");
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(lab_->WaitForDevice(Queue::Raw, 0, 0ms).size(), rawJobs);
}

TEST_F(PrintLabTest, WithAnOutputFileAndRawTheBytesAreAppendedAsToLpt1) {
  SmallAddress("Zoë Müller");
  setenv("WRENLET_PRINT_FILE", (dir_->Path() / "labels.prn").c_str(), 1);
  setenv("WRENLET_JOB", "raw", 1);
  const print::Destination destination = print::DestinationFromEnvironment(print::PrinterSettings());
  unsetenv("WRENLET_PRINT_FILE");
  ASSERT_EQ(destination.Is, print::Destination::Kind::RawFile);
  for (int run = 0; run < 2; ++run) {
    const auto printer = print::OpenPrinter(destination);
    const auto stop = PrintOn(*printer, labels::SmallAddressLabel, 2);
    ASSERT_FALSE(stop) << stop->Message;
    ASSERT_EQ(printer->PrintedJobs().size(), 1u);
    EXPECT_EQ(printer->PrintedJobs()[0].Kind, "raw");
  }
  EXPECT_EQ(support::ReadFile(destination.Name), RawBytes(labels::SmallAddressLabel, 4));
}

// What the program tells at its end: the job as the server numbered it,
// its kind, and the label lines that went into its pages.
TEST_F(PrintLabTest, ARenderedJobIsToldWithItsKindAndNumber) {
  LargeAddress("Zoë Müller");
  auto run = Print(Queue::Pdf, labels::LargeAddressLabel, 2);
  ASSERT_FALSE(run.stop) << run.stop->Message;
  ASSERT_EQ(run.printed.size(), 1u);
  const print::PrintedJob& job = run.printed[0];
  EXPECT_EQ(job.Went, print::PrintedJob::Way::Cups);
  EXPECT_EQ(job.Destination, "PDF");
  EXPECT_EQ(job.JobId, run.jobId);
  EXPECT_EQ(job.Kind, "sheets");
  EXPECT_EQ(job.Lines, 2 * 18);
  EXPECT_EQ(print::DescribePrinting(run.printed),
            "wrenlet: 36 lines of labels were sent to the CUPS printer PDF as job PDF-" + std::to_string(run.jobId) +
                ", as sheets\n");
}

// A long run in bounded documents (a bound of a page or two stands for the
// program's thousand): the LabelWriter's job goes as several documents and
// its device gets every label in one stream; sheets and the driverless
// printer, whose devices want one document, get one with every page.
TEST_F(PrintLabTest, ALongRunIsOneJobWithEveryLabelOnEachQueue) {
  struct Case {
    const char* what;
    Queue queue;
    LabelStock stock;
    int copies, bound;
    int documents;      // sent to the server
    std::size_t pages;  // on the device: labels, sheets or raster pages
  } cases[] = {{"LabelWriter", Queue::Dymo, LabelStock::Small, 5, 2, 3, 5},
               {"PDF sheets", Queue::Pdf, LabelStock::Large, 13, 1, 1, 3},
               {"driverless", Queue::Label, LabelStock::Small, 5, 2, 1, 5}};
  support::ForEachCase(cases, [&](const Case& c) {
    const std::size_t before = lab_->WaitForDevice(c.queue, 0, 0ms).size();
    if (c.stock == LabelStock::Small) SmallAddress("Zoë Müller");
    else LargeAddress("Zoë Müller");
    auto run = Print(c.queue, c.stock == LabelStock::Small ? labels::SmallAddressLabel : labels::LargeAddressLabel,
                     c.copies, nullptr, c.bound);
    ASSERT_FALSE(run.stop) << run.stop->Message;
    ASSERT_EQ(run.printed.size(), 1u);
    EXPECT_EQ(run.printed[0].JobId, run.jobId);
    EXPECT_EQ(run.documents, c.documents);
    auto jobs = lab_->WaitForDevice(c.queue, before + 1, Arrival);
    ASSERT_EQ(jobs.size(), before + 1) << lab_->Cups().ErrorLog();
    const std::string& got = jobs[before];
    if (c.queue == Queue::Dymo) {
      auto dymo = printlab::ReadDymo(got);
      ASSERT_EQ(dymo.Error, "");
      EXPECT_EQ(dymo.Labels.size(), c.pages);
      for (const auto& label : dymo.Labels) EXPECT_EQ(label.Ink.ColumnBands(), 3);
    } else if (c.queue == Queue::Pdf) {
      auto pdf = printlab::ReadPdf(got);
      ASSERT_EQ(pdf.Error, "");
      EXPECT_EQ(pdf.Pages.size(), c.pages);
    } else {
      auto raster = printlab::ReadRaster(got);
      ASSERT_EQ(raster.Error, "");
      EXPECT_EQ(raster.Pages.size(), c.pages);
    }
    // Nothing more reaches the device: no second job.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(lab_->WaitForDevice(c.queue, 0, 0ms).size(), before + 1);
  });
}

}  // namespace
