// Which job each kind of queue gets, from what the queue says about itself:
// the facts are the ones a private cupsd answers for a raw queue, the
// Generic Text-Only, PDF and Dymo LabelWriter drivers, and driverless
// office and label printers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/render/job_plan.h"
#include "support/cases.h"

namespace {

using print::ChooseJob;
using print::JobKind;
using print::JobRequest;
using print::LabelStock;
using print::Paper;
using print::QueueFacts;

const std::vector<std::string> OfficeSizes = {"na_letter_8.5x11in", "na_legal_8.5x14in", "iso_a4_210x297mm",
                                              "iso_a5_148x210mm", "na_number-10_4.125x9.5in"};

QueueFacts Raw() { return {"RAW", "Local Raw Printer", 0x4, false, false, {}, ""}; }
QueueFacts TextOnly() {
  return {"TEXT", "Generic Text-Only Printer", 0x4 | 0x2000, true, false, OfficeSizes, "na_letter_8.5x11in"};
}
QueueFacts GenericPdf(const char* paper = "na_letter_8.5x11in") {
  return {"PDF", "Generic PDF Printer", 0x4 | 0x2 | 0x8, true, false, OfficeSizes, paper};
}
QueueFacts Dymo450() {
  return {"DYMO",
          "DYMO LabelWriter 450",
          0x4 | 0x10 | 0x2000 | 0x4000 | 0x8000,
          true,
          false,
          {"custom_27.86x88.9mm_27.86x88.9mm", "custom_28.22x88.9mm_28.22x88.9mm", "custom_58.91x101.6mm_58.91x101.6mm",
           "custom_min_3.53x12.7mm", "custom_max_56.9x1016mm"},
          "custom_58.91x101.6mm_58.91x101.6mm"};
}
QueueFacts IppLabel() {
  return {"LABEL",
          "Test Label Printer - IPP Everywhere",
          0x4 | 0x8000,
          true,
          false,
          {"oe_small-address-label_3.5x0.9375in", "oe_large-address-label_3.875x2.875in", "custom_min_0.5x0.5in",
           "custom_max_4.1x22in"},
          "oe_small-address-label_3.5x0.9375in"};
}
QueueFacts IppOffice(const char* paper = "na_letter_8.5x11in") {
  return {"OFFICE", "Printer - IPP Everywhere", 0x4 | 0x8, true, false, OfficeSizes, paper};
}

TEST(QueueKind, EachQueueGetsTheJobItCanPrint) {
  struct Case {
    const char* what;
    QueueFacts queue;
    LabelStock stock;
    JobKind kind;
    const char* media;
    int orientation;
    Paper paper;
  } cases[] = {
      {"raw queue", Raw(), LabelStock::Small, JobKind::Raw, "", 3, Paper::Other},
      {"raw queue, large", Raw(), LabelStock::Large, JobKind::Raw, "", 3, Paper::Other},
      {"text-only driver", TextOnly(), LabelStock::Small, JobKind::Raw, "", 3, Paper::Other},
      {"PDF on Letter", GenericPdf(), LabelStock::Small, JobKind::Sheets, "na_letter_8.5x11in", 3, Paper::Letter},
      {"PDF on A4", GenericPdf("iso_a4_210x297mm"), LabelStock::Large, JobKind::Sheets, "iso_a4_210x297mm", 3,
       Paper::A4},
      // Across the head, turned: the LabelWriter's custom range takes it.
      {"Dymo, small", Dymo450(), LabelStock::Small, JobKind::LabelPages, "Custom.0.9375x3.5in", 4, Paper::Other},
      {"IPP label, small", IppLabel(), LabelStock::Small, JobKind::LabelPages, "oe_small-address-label_3.5x0.9375in", 3,
       Paper::Other},
      {"IPP label, large", IppLabel(), LabelStock::Large, JobKind::LabelPages, "oe_large-address-label_3.875x2.875in",
       3, Paper::Other},
      {"IPP office", IppOffice(), LabelStock::Small, JobKind::Sheets, "na_letter_8.5x11in", 3, Paper::Letter},
  };
  support::ForEachCase(cases, [](const Case& c) {
    auto d = ChooseJob(c.queue, c.stock);
    ASSERT_TRUE(d.Plan) << d.Refusal;
    EXPECT_EQ(d.Plan->Kind, c.kind);
    EXPECT_EQ(d.Plan->Media, c.media);
    EXPECT_EQ(d.Plan->Orientation, c.orientation);
    EXPECT_EQ(d.Plan->SheetPaper, c.paper);
  });
}

TEST(QueueKind, ALabelALittleLargerThanTheStockTakesIt) {
  QueueFacts q = IppLabel();
  q.MediaSupported = {"oe_address-label_3.5x1in", "oe_big_4x6in"};
  q.PrinterType = 0x4;
  auto d = ChooseJob(q, LabelStock::Small);
  ASSERT_TRUE(d.Plan) << d.Refusal;
  EXPECT_EQ(d.Plan->Media, "oe_address-label_3.5x1in");
  // Reverse landscape where the driver turns landscape the other way.
  QueueFacts dymo = Dymo450();
  dymo.LandscapeMinus90 = true;
  EXPECT_EQ(ChooseJob(dymo, LabelStock::Small).Plan->Orientation, 5);
}

TEST(QueueKind, AQueueThatTakesNeitherIsRefusedWithTheSizeAndItsPaper) {
  struct Case {
    const char* what;
    QueueFacts queue;
    LabelStock stock;
    const char* reason;
  } cases[] = {
      {"LabelWriter 450, large", Dymo450(), LabelStock::Large,
       "it takes neither 3 7/8 x 2 7/8 in labels nor sheets of them on its paper (58.91 x 101.6 mm)"},
      {"office printer without a paper", IppOffice("unknown"), LabelStock::Small,
       "it takes neither 3 1/2 x 15/16 in labels nor sheets of them on its paper (none set)"},
  };
  support::ForEachCase(cases, [](const Case& c) {
    auto d = ChooseJob(c.queue, c.stock);
    EXPECT_FALSE(d.Plan);
    EXPECT_EQ(d.Refusal, c.reason);
  });
}

TEST(QueueKind, ANamedSheetGoesOnItsOwnPaper) {
  JobRequest a4;
  a4.NamedSheetPaper = print::MediaSize{595.28, 841.89};
  auto d = ChooseJob(GenericPdf(), LabelStock::Small, a4);
  ASSERT_TRUE(d.Plan) << d.Refusal;
  EXPECT_EQ(d.Plan->Kind, JobKind::Sheets);
  EXPECT_EQ(d.Plan->Media, "iso_a4_210x297mm");
  EXPECT_EQ(d.Plan->SheetPaper, Paper::A4);
  // A queue without that paper cannot print the sheet.
  QueueFacts letterOnly = GenericPdf();
  letterOnly.MediaSupported = {"na_letter_8.5x11in"};
  auto refused = ChooseJob(letterOnly, LabelStock::Small, a4);
  EXPECT_FALSE(refused.Plan);
  EXPECT_EQ(
      refused.Refusal,
      "it takes neither 3 1/2 x 15/16 in labels nor sheets of them on the named sheet's paper (8.2678x11.6929in)");
}

TEST(QueueKind, AForcedKindIsTakenWhateverTheQueue) {
  JobRequest raw{JobKind::Raw, std::nullopt}, labels{JobKind::LabelPages, std::nullopt},
      sheets{JobKind::Sheets, std::nullopt};
  EXPECT_EQ(ChooseJob(IppLabel(), LabelStock::Small, raw).Plan->Kind, JobKind::Raw);
  auto l = ChooseJob(GenericPdf(), LabelStock::Small, labels);
  EXPECT_EQ(l.Plan->Kind, JobKind::LabelPages);
  EXPECT_EQ(l.Plan->Media, "Custom.3.5x0.9375in");
  auto s = ChooseJob(Raw(), LabelStock::Large, sheets);
  EXPECT_EQ(s.Plan->Kind, JobKind::Sheets);
  EXPECT_EQ(s.Plan->SheetPaper, Paper::Letter);
  EXPECT_EQ(ChooseJob(IppLabel(), LabelStock::Small, sheets).Plan->Kind, JobKind::Sheets);

  for (const char* word : {"raw", "labels", "sheets"}) EXPECT_TRUE(print::ParseJobKind(word)) << word;
  for (const char* word : {"", "RAW", "pdf", "label"}) EXPECT_FALSE(print::ParseJobKind(word)) << word;
}

TEST(QueueKind, SizesFromSelfDescribingMediaNames) {
  struct Case {
    const char* what;
    double width, height;
  } cases[] = {{"na_letter_8.5x11in", 612, 792},
               {"iso_a4_210x297mm", 595.2756, 841.8898},
               {"custom_27.86x88.9mm_27.86x88.9mm", 78.973, 252},
               {"custom_min_0.5x0.5in", 36, 36},
               {"oe_small-address-label_3.5x0.9375in", 252, 67.5}};
  support::ForEachCase(cases, [](const Case& c) {
    auto s = print::SizeOfMediaName(c.what);
    ASSERT_TRUE(s);
    EXPECT_NEAR(s->Width, c.width, 0.001);
    EXPECT_NEAR(s->Height, c.height, 0.001);
  });
  for (const char* bad : {"", "w79h252", "Letter", "na_letter_8.5in", "custom_axbmm", "unknown"})
    EXPECT_FALSE(print::SizeOfMediaName(bad)) << bad;
  EXPECT_EQ(print::CustomMediaSize(67.5, 252), "0.9375x3.5in");
  EXPECT_EQ(print::CustomMediaSize(279, 207), "3.875x2.875in");
}

// Which PPDs end in a driver whose streams may follow one another: the
// filter lines of the drivers the lab queues use, and of the kinds of PPD
// that pass a document on.
TEST(QueueKind, ARasterDriverIsToldFromItsFilters) {
  struct Case {
    const char* what;
    const char* ppd;
    bool driver;
  } cases[] = {
      {"LabelWriter", "*PPD-Adobe: \"4.3\"\n*cupsFilter:    \"application/vnd.cups-raster 0 raster2dymolw\"\n", true},
      {"CRLF lines", "*PPD-Adobe: \"4.3\"\r\n*cupsFilter: \"application/vnd.cups-raster 0 rastertolabel\"\r\n", true},
      {"driver and its commands",
       "*cupsFilter2: \"application/vnd.cups-raster application/vnd.cups-gutenprint 100 rastertogutenprint\"\n"
       "*cupsFilter2: \"application/vnd.cups-command application/vnd.cups-gutenprint 100 commandtoepson\"\n",
       true},
      {"Generic PDF", "*cupsFilter: \"application/vnd.cups-pdf 0 -\"\n", false},
      {"PostScript printer", "*cupsFilter: \"application/vnd.cups-postscript 0 pstops\"\n", false},
      {"driverless, PWG raster",
       "*cupsFilter2: \"image/pwg-raster image/pwg-raster 0 -\"\n*cupsFilter2: \"image/urf image/urf 100 -\"\n", false},
      {"raster made into PWG raster", "*cupsFilter2: \"application/vnd.cups-raster image/pwg-raster 0 rastertopwg\"\n",
       false},
      {"raster with a PDF pass-through",
       "*cupsFilter: \"application/vnd.cups-raster 0 raster2dymolw\"\n"
       "*cupsFilter2: \"application/pdf application/pdf 10 -\"\n",
       false},
      {"raster passed on as it is", "*cupsFilter: \"application/vnd.cups-raster 0 -\"\n", false},
      {"no filter (PostScript)", "*PPD-Adobe: \"4.3\"\n*ModelName: \"Some PostScript\"\n", false},
      {"a comment naming a filter", "*% *cupsFilter: \"application/vnd.cups-raster 0 raster2dymolw\"\n", false},
  };
  support::ForEachCase(cases, [](const Case& c) { EXPECT_EQ(print::RasterDriverFilters(c.ppd), c.driver); });
}

TEST(QueueKind, OnlyLabelPagesToARasterDriverGoAsSeveralDocuments) {
  QueueFacts dymo = Dymo450();
  dymo.RasterDriver = true;
  QueueFacts pdf = GenericPdf();
  struct Case {
    const char* what;
    QueueFacts queue;
    LabelStock stock;
    JobRequest request;
    bool several;
  } cases[] = {
      {"Dymo label pages", dymo, LabelStock::Small, {}, true},
      {"Dymo, sheets asked for", dymo, LabelStock::Small, {JobKind::Sheets, {}}, false},
      {"Dymo, raw asked for", dymo, LabelStock::Small, {JobKind::Raw, {}}, false},
      {"driverless label printer", IppLabel(), LabelStock::Small, {}, false},
      {"PDF sheets", pdf, LabelStock::Large, {}, false},
      {"raw queue", Raw(), LabelStock::Small, {}, false},
  };
  support::ForEachCase(cases, [](const Case& c) {
    auto d = ChooseJob(c.queue, c.stock, c.request);
    ASSERT_TRUE(d.Plan) << d.Refusal;
    EXPECT_EQ(print::TakesSeveralDocuments(c.queue, *d.Plan), c.several);
  });
}

}  // namespace
