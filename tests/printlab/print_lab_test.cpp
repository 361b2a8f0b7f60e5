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

// What a queue prints, from the program's labels, in dots of the device:
// the ink's extent across (columns) and along (rows) and its text lines.
struct Ink {
  int Across = 0, Along = 0, Lines = 0;
};

// The width of the small address label's longest line ("Rue de Genève 3",
// 15 columns at 10 an inch), in dots at dpi, the glyphs' own side
// bearings aside: whole text, neither shrunk nor cut.
constexpr int LongestLineDots(int dpi) { return 15 * dpi / 10; }

TEST_F(PrintLabTest, AQueueThatTakesRawBytesGetsTodaysBytesUnchanged) {
  for (Queue q : {Queue::Raw, Queue::RawPpd}) {
    SCOPED_TRACE(printlab::QueueName(q));
    SmallAddress("Zoë Müller");
    const std::size_t before = lab_->WaitForDevice(q, 0, 0ms).size();
    auto run = Print(q, labels::SmallAddressLabel, 3);
    ASSERT_FALSE(run.stop) << run.stop->Message;
    EXPECT_EQ(run.kind, "raw");
    auto jobs = lab_->WaitForDevice(q, before + 1, Arrival);
    ASSERT_EQ(jobs.size(), before + 1) << lab_->Cups().ErrorLog();
    EXPECT_EQ(jobs.back(), RawBytes(labels::SmallAddressLabel, 3));
  }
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

// The label printers on the labels their queues have loaded: the stream
// each device got, one label a copy, the text whole along the label and
// its three lines across it.
TEST_F(PrintLabTest, ALabelPrinterGetsWholeLabelsOnTheLabelItHasLoaded) {
  struct Case {
    const char* what;
    Queue queue;
    int dpi;
    const char* media;  // what the driver told the printer, where it tells
    double rowsMm;      // the raster's length along the feed, 0: not checked
  } cases[] = {
      {"LabelWriter 450, 30252", Queue::Dymo, 300, "1050 dots", 0},
      {"LabelWriter 4XL, 30252", Queue::Dymo4xl, 300, "1050 dots", 0},
      // The printable part of 90 mm, and of 88.9 mm of tape: 2.96 mm short
      // of either end.
      {"QL-570, DK-11201 (die-cut 29 x 90 mm)", Queue::Ql570, 300, "die-cut 29 x 90 mm", 84.1},
      {"QL-800, 62 mm continuous tape", Queue::Ql800, 300, "continuous 62 x 0 mm", 83.0},
      {"Zebra ZPL, 4 x 2 in", Queue::Zebra, 203, "812 dots wide", 0},
  };
  support::ForEachCase(cases, [&](const Case& c) {
    SmallAddress("Zoë Müller");
    const std::size_t before = lab_->WaitForDevice(c.queue, 0, 0ms).size();
    auto run = Print(c.queue, labels::SmallAddressLabel, 2);
    ASSERT_FALSE(run.stop) << run.stop->Message;
    EXPECT_EQ(run.kind, "label pages");
    auto jobs = lab_->WaitForDevice(c.queue, before + 1, Arrival);
    ASSERT_EQ(jobs.size(), before + 1) << lab_->Cups().ErrorLog();
    std::vector<Ink> inks;
    std::vector<std::string> media;
    if (c.queue == Queue::Dymo || c.queue == Queue::Dymo4xl) {
      auto dymo = printlab::ReadDymo(jobs.back());
      ASSERT_EQ(dymo.Error, "");
      for (const auto& l : dymo.Labels) {
        media.push_back(std::to_string(l.LengthDots) + " dots");
        // The text runs along the label: its lines are bands of columns
        // across the head, inside the label's 28 mm.
        inks.push_back({l.Ink.Right() - l.Ink.Left() + 1, l.Ink.Bottom() - l.Ink.Top() + 1, l.Ink.ColumnBands()});
        EXPECT_LT(inks.back().Across, 28 * c.dpi * 10 / 254);
      }
    } else if (c.queue == Queue::Zebra) {
      auto zpl = printlab::ReadZpl(jobs.back());
      ASSERT_EQ(zpl.Error, "");
      for (const auto& l : zpl.Labels) {
        media.push_back(std::to_string(l.PrintWidthDots) + " dots wide");
        // Upright on the 4 x 2 in label: its lines are bands of rows.
        EXPECT_EQ(l.Ink.Height, 2 * c.dpi);
        inks.push_back({l.Ink.Bottom() - l.Ink.Top() + 1, l.Ink.Right() - l.Ink.Left() + 1, l.Ink.RowBands()});
      }
    } else {
      auto ql = printlab::ReadBrotherQl(jobs.back());
      ASSERT_EQ(ql.Error, "");
      for (const auto& p : ql.Pages) {
        media.push_back(p.Kind + " " + std::to_string(p.WidthMm) + " x " + std::to_string(p.LengthMm) + " mm");
        EXPECT_NEAR(p.Ink.Height * 25.4 / c.dpi, c.rowsMm, 0.5);
        // Nothing at the raster's ends: the text is inside what prints.
        EXPECT_GT(p.Ink.Top(), 0);
        EXPECT_LT(p.Ink.Bottom(), p.Ink.Height - 1);
        inks.push_back({p.Ink.Right() - p.Ink.Left() + 1, p.Ink.Bottom() - p.Ink.Top() + 1, p.Ink.ColumnBands()});
      }
    }
    ASSERT_EQ(inks.size(), 2u) << "labels for 2 copies";
    for (std::size_t k = 0; k < inks.size(); ++k) {
      EXPECT_EQ(media[k], c.media);
      EXPECT_EQ(inks[k].Lines, 3);
      EXPECT_NEAR(inks[k].Along, LongestLineDots(c.dpi), c.dpi / 20.0) << "the text is shrunk or cut";
    }
  });
}

// A label larger than the one the queue has loaded, or than what its head
// prints, is refused before any job, naming both.
TEST_F(PrintLabTest, ALabelTheLoadedMediaCannotTakeStopsBeforeAnythingPrints) {
  struct Case {
    const char* what;
    Queue queue;
    const char* reason;
  } cases[] = {
      {"LabelWriter 450, 30252", Queue::Dymo, "it takes 28 x 89 mm labels; a 3 7/8 x 2 7/8 in label does not fit"},
      {"QL-570, DK-11201", Queue::Ql570, "it takes 29 x 90 mm labels; a 3 7/8 x 2 7/8 in label does not fit"},
      {"QL-800, 62 mm tape", Queue::Ql800, "it takes 62 mm tape; a 3 7/8 x 2 7/8 in label does not fit"},
      {"Zebra ZPL, 4 x 2 in", Queue::Zebra, "it takes 4 x 2 in labels; a 3 7/8 x 2 7/8 in label does not fit"},
      {"driverless, small labels", Queue::Label, "it takes 89 x 24 mm labels; a 3 7/8 x 2 7/8 in label does not fit"},
  };
  support::ForEachCase(cases, [&](const Case& c) {
    std::string before;
    ASSERT_TRUE(lab_->Cups().Admin({"lpstat", "-W", "all", "-o"}, &before)) << before;
    LargeAddress("Zoë Müller");
    auto run = Print(c.queue, labels::LargeAddressLabel, 2);
    ASSERT_TRUE(run.stop);
    EXPECT_EQ(run.stop->Code, 160);
    EXPECT_EQ(run.stop->Message, "Runtime error 160: device write fault on printer " +
                                     std::string(printlab::QueueName(c.queue)) + " (" + c.reason + ")");
    EXPECT_EQ(run.jobId, 0);
    std::string after;
    ASSERT_TRUE(lab_->Cups().Admin({"lpstat", "-W", "all", "-o"}, &after)) << after;
    EXPECT_EQ(after, before) << "a job was created";
  });
}

// hpcups' LaserJet cannot print the outer 6.35 mm of Letter, where the
// first column of Avery 5160 begins its text: that text moves in, whole,
// and the run says which cells.
TEST_F(PrintLabTest, ALaserJetsMarginsKeepEveryLetterOfTheFirstColumn) {
  SmallAddress("Zoë Müller");
  auto run = Print(Queue::LaserJet, labels::SmallAddressLabel, 3);
  ASSERT_FALSE(run.stop) << run.stop->Message;
  EXPECT_EQ(run.kind, "sheets");
  EXPECT_EQ(run.remarks,
            "cell 1 of Avery 5160 lies partly outside what the printer prints of the page: the text was moved inside "
            "it\n");
  auto jobs = lab_->WaitForDevice(Queue::LaserJet, 1, Arrival);
  ASSERT_EQ(jobs.size(), 1u) << lab_->Cups().ErrorLog();
  constexpr double Margin = 6.35;  // mm, where PCL's logical page begins
  auto pcl = printlab::ReadPcl(jobs[0], 215.9, 279.4, Margin);
  ASSERT_EQ(pcl.Error, "");
  ASSERT_EQ(pcl.Pages.size(), 1u);
  const printlab::InkMap& page = pcl.Pages[0].Ink;
  const double dots = pcl.Pages[0].Dpi / 72.0;
  std::string why;
  auto sheet = print::FindInstalledSheet("Avery 5160", &why);
  ASSERT_TRUE(sheet) << why;
  std::vector<int> widths;
  for (std::size_t k = 0; k < 3; ++k) {
    const auto& cell = sheet->Cells[k];
    const int x0 = static_cast<int>(cell.X * dots), x1 = static_cast<int>((cell.X + sheet->CellWidth) * dots);
    const int y0 = static_cast<int>(cell.Y * dots), y1 = static_cast<int>((cell.Y + sheet->CellHeight) * dots);
    int left = x1, right = -1;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (page.At(x, y)) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    ASSERT_GE(right, left) << "no ink in cell " << k + 1;
    widths.push_back(right - left);
    if (k == 0) {
      EXPECT_NEAR(left / dots, Margin * 72 / 25.4, 1.5) << "the first column's text starts at the margin";
    }
  }
  // The same text in every cell: none lost a letter's edge.
  EXPECT_NEAR(widths[0], widths[1], 2);
  EXPECT_NEAR(widths[2], widths[1], 2);
}

// gutenprint's Canon PIXMA with Letter loaded gets sheets, whatever custom
// sizes it publishes; its driver makes the printer's job of them.
TEST_F(PrintLabTest, AnInkjetWithLetterLoadedGetsSheets) {
  SmallAddress("Zoë Müller");
  auto run = Print(Queue::Pixma, labels::SmallAddressLabel, 2);
  ASSERT_FALSE(run.stop) << run.stop->Message;
  EXPECT_EQ(run.kind, "sheets");
  auto jobs = lab_->WaitForDevice(Queue::Pixma, 1, Arrival);
  ASSERT_EQ(jobs.size(), 1u) << lab_->Cups().ErrorLog();
  EXPECT_NE(jobs[0].find("<ivec:operation>StartJob</ivec:operation>"), std::string::npos);
  EXPECT_NE(jobs[0].find("<ivec:operation>EndJob</ivec:operation>"), std::string::npos);
  EXPECT_GT(jobs[0].size(), 4096u) << "no page";
}

TEST_F(PrintLabTest, ADriverlessLabelPrinterGetsPagesOfItsLoadedLabel) {
  SmallAddress("Zoë Müller");
  const std::size_t before = lab_->WaitForDevice(Queue::Label, 0, 0ms).size();
  auto run = Print(Queue::Label, labels::SmallAddressLabel, 3);
  ASSERT_FALSE(run.stop) << run.stop->Message;
  EXPECT_EQ(run.kind, "label pages");
  auto docs = lab_->WaitForDevice(Queue::Label, before + 1, Arrival);
  ASSERT_EQ(docs.size(), before + 1) << lab_->Cups().ErrorLog();
  auto raster = printlab::ReadRaster(docs.back());
  ASSERT_EQ(raster.Error, "");
  ASSERT_EQ(raster.Pages.size(), 3u);
  for (const auto& page : raster.Pages) {
    EXPECT_NEAR(page.WidthInches(), 3.5, 0.02);
    EXPECT_NEAR(page.HeightInches(), 15.0 / 16, 0.02);
    EXPECT_EQ(page.Ink.RowBands(), 3);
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
