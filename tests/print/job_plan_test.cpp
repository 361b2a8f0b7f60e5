// Which job each kind of queue gets, from what the queue says about itself:
// the facts are the ones the lab's private cupsd answers for its queues
// (ipptool's media-default, media-col-default, document-format-supported
// and the queue's PPD), with the loaded media set as a user sets it
// (lpadmin -o PageSize=...), and driverless office and label printers.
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
using print::Media;
using print::MediaMargins;
using print::MediaSize;
using print::Paper;
using print::QueueFacts;

constexpr double Points(int hundredthsMm) { return hundredthsMm * 72.0 / 2540; }

// A media-col value as IPP gives it, in hundredths of a millimetre.
Media Col(const char* name, int width, int height, int left = 0, int right = 0, int top = 0, int bottom = 0) {
  return {name, {Points(width), Points(height)}, {Points(left), Points(right), Points(top), Points(bottom)}};
}

// A queue of a driver: its PPD read, its default medium as media-default
// and media-col-default.
QueueFacts Driver(const char* model, const Media& loaded, std::vector<std::string> supported = {}) {
  QueueFacts q;
  q.Name = "Q";
  q.MakeAndModel = model;
  q.PrinterType = 0x4;
  q.HasPpd = true;
  q.MediaDefault = loaded.Name;
  q.DefaultCol = loaded;
  q.MediaSupported = std::move(supported);
  q.MediaSupported.push_back(loaded.Name);
  q.DocumentFormats = {"application/octet-stream", "application/pdf", "application/vnd.cups-raw", "image/pwg-raster"};
  return q;
}

// What CUPS puts in media-ready from its ReadyPaperSizes (A4, A5, A6, DL
// here), whatever the printer has loaded.
const std::vector<Media> ServerReady = {Col("iso_a4_210x297mm", 21000, 29700), Col("iso_a5_148x210mm", 14800, 21000),
                                        Col("iso_a6_105x148mm", 10500, 14800), Col("iso_dl_110x220mm", 11000, 22000)};

QueueFacts Raw() {
  QueueFacts q;
  q.Name = "RAW";
  q.MakeAndModel = "Local Raw Printer";
  q.PrinterType = 0x4;
  return q;
}
QueueFacts TextOnly() { return Driver("Generic Text-Only Printer", Col("na_letter_8.5x11in", 21590, 27940)); }
QueueFacts GenericPdf(const Media& paper = Col("na_letter_8.5x11in", 21590, 27940, 635, 635, 1270, 1270)) {
  QueueFacts q = Driver("Generic PDF Printer", paper, {"na_letter_8.5x11in", "iso_a4_210x297mm", "na_legal_8.5x14in"});
  q.Ready = ServerReady;
  return q;
}
// printer-driver-dymo: its raster driver, landscape turned the other way.
QueueFacts Dymo(const char* model, const Media& loaded) {
  QueueFacts q = Driver(model, loaded, {"custom_min_3.53x3.53mm", "custom_max_108.66x2709.33mm"});
  q.PrinterType |= 0x8000;
  q.LabelDriver = q.RasterDriver = q.LandscapeMinus90 = true;
  return q;
}
const Media Dymo30252 = Col("custom_27.86x88.9mm_27.86x88.9mm", 2786, 8890, 152, 102, 584, 152);
const Media Dymo30256 = Col("custom_58.76x101.6mm_58.76x101.6mm", 5876, 10160, 144, 102, 593, 152);
// printer-driver-ptouch: foomatic-rip runs rastertoptch.
QueueFacts BrotherQl(const char* model, const Media& loaded, bool continuous) {
  QueueFacts q = Driver(model, loaded, {"custom_min_0.5x0.5in", "custom_max_35277.78x35277.78mm"});
  q.PrinterType |= 0x8000;
  q.LabelDriver = true;
  q.Continuous = continuous;
  return q;
}
const Media QlDk11201 = Col("custom_28.93x89.96mm_28.93x89.96mm", 2893, 8996, 152, 152, 296, 296);
const Media Ql62mm = Col("custom_62.09x100.19mm_62.09x100.19mm", 6209, 10019, 152, 152, 296, 296);
// CUPS' label.drv, rastertolabel.
QueueFacts Zebra(const Media& loaded) {
  QueueFacts q =
      Driver("Zebra ZPL Label Printer", loaded, {"iso_a4_210x297mm", "custom_min_0.5x0.5in", "custom_max_8x50in"});
  q.LabelDriver = q.RasterDriver = true;
  q.Ready = {Col("iso_a4_210x297mm", 20990, 29704), Col("iso_a5_148x210mm", 14817, 20990)};
  return q;
}
QueueFacts LaserJet() {
  QueueFacts q = Driver("HP LaserJet 4000 Series pcl3, hpcups 3.22.10",
                        Col("na_letter_8.5x11in", 21590, 27940, 635, 635, 494, 494),
                        {"iso_a4_210x297mm", "custom_min_1x4in", "custom_max_8.5x14in"});
  q.RasterDriver = true;
  q.Ready = ServerReady;
  return q;
}
QueueFacts Gutenprint(const Media& paper, const char* customMax) {
  QueueFacts q =
      Driver("Canon PIXMA iP8750 - CUPS+Gutenprint v5.3.4", paper,
             {"na_letter_8.5x11in", "iso_a4_210x297mm", "iso_a6_105x148mm", "custom_min_0.35x0.35mm", customMax});
  q.PrinterType |= 0x8000;
  q.RasterDriver = true;
  return q;
}
// ippeveprinter with the two stocks as its media, through -m everywhere:
// cupsd cannot name the default (only borderless sizes), the PPD can.
QueueFacts IppLabel() {
  QueueFacts q;
  q.Name = "LABEL";
  q.MakeAndModel = "Printer - IPP Everywhere";
  q.PrinterType = 0x4 | 0x8000;
  q.HasPpd = true;
  q.MediaDefault = "unknown";
  q.MediaSupported = {"custom_88.9x23.81mm_88.9x23.81mm", "custom_98.43x73.03mm_98.43x73.03mm", "custom_min_0.5x0.5in",
                      "custom_max_104.14x558.8mm"};
  q.PpdDefault = Media{"88.9x23.81mm", {252, 67.4929}, {}};
  return q;
}
QueueFacts IppOffice(const char* paper = "na_letter_8.5x11in") {
  QueueFacts q;
  q.Name = "OFFICE";
  q.MakeAndModel = "Printer - IPP Everywhere";
  q.PrinterType = 0x4 | 0x8;
  q.HasPpd = true;
  q.MediaSupported = {"na_letter_8.5x11in", "iso_a4_210x297mm", "iso_a5_148x210mm"};
  q.MediaDefault = paper;
  return q;
}
// A PPD whose only filter takes application/vnd.cups-raw.
QueueFacts RawOnlyPpd() {
  QueueFacts q = Driver("Test Line Printer, raw only", Col("na_letter_8.5x11in", 21590, 27940, 635, 635, 1270, 1270));
  q.RawFiltersOnly = true;
  q.DocumentFormats = {"application/octet-stream", "application/vnd.cups-raw"};
  return q;
}

TEST(JobPlan, EachQueueGetsItsJobOnTheMediaItHasLoaded) {
  struct Case {
    const char* what;
    QueueFacts queue;
    LabelStock stock;
    JobKind kind;
    const char* media;
    int orientation;
    double pageWidth, pageHeight;  // points, as the text reads
    MediaMargins unprintable;      // of the page, points
  } cases[] = {
      {"raw queue", Raw(), LabelStock::Small, JobKind::Raw, "", 3, 0, 0, {}},
      {"raw queue, large", Raw(), LabelStock::Large, JobKind::Raw, "", 3, 0, 0, {}},
      {"text-only driver", TextOnly(), LabelStock::Small, JobKind::Raw, "", 3, 0, 0, {}},
      {"a PPD that takes raw bytes only", RawOnlyPpd(), LabelStock::Small, JobKind::Raw, "", 3, 0, 0, {}},
      {"PDF on Letter: sheets within its margins",
       GenericPdf(),
       LabelStock::Small,
       JobKind::Sheets,
       "na_letter_8.5x11in",
       3,
       612,
       792,
       {18, 18, 36, 36}},
      {"PDF on A4",
       GenericPdf(Col("iso_a4_210x297mm", 21000, 29700)),
       LabelStock::Large,
       JobKind::Sheets,
       "iso_a4_210x297mm",
       3,
       595.28,
       841.89,
       {}},
      // The LabelWriters on 30252 (w79h252): across the head, turned the
      // way their PPD says.
      {"LabelWriter 450, 30252, small",
       Dymo("DYMO LabelWriter 450", Dymo30252),
       LabelStock::Small,
       JobKind::LabelPages,
       "custom_27.86x88.9mm_27.86x88.9mm",
       5,
       252,
       78.97,
       {16.56, 4.31, 2.89, 4.31}},
      {"LabelWriter 4XL, 30252, small",
       Dymo("DYMO LabelWriter 4XL", Dymo30252),
       LabelStock::Small,
       JobKind::LabelPages,
       "custom_27.86x88.9mm_27.86x88.9mm",
       5,
       252,
       78.97,
       {16.56, 4.31, 2.89, 4.31}},
      {"LabelWriter 4XL, 30256, small",
       Dymo("DYMO LabelWriter 4XL", Dymo30256),
       LabelStock::Small,
       JobKind::LabelPages,
       "custom_58.76x101.6mm_58.76x101.6mm",
       5,
       288,
       166.56,
       {16.81, 4.31, 2.89, 4.08}},
      // The Brother QL: die-cut DK-11201 by its name, continuous 62 mm tape
      // cut to the label's length.
      {"QL-570, DK-11201, small",
       BrotherQl("Brother QL-570 Foomatic/ptouch-ql (recommended)", QlDk11201, false),
       LabelStock::Small,
       JobKind::LabelPages,
       "custom_28.93x89.96mm_28.93x89.96mm",
       4,
       255,
       82.01,
       {8.39, 8.39, 4.31, 4.31}},
      {"QL-800, 62 mm tape, small",
       BrotherQl("Brother QL-800 Foomatic/ptouch-ql (recommended)", Ql62mm, true),
       LabelStock::Small,
       JobKind::LabelPages,
       "Custom.2.4445x3.5in",
       4,
       252,
       176.0,
       {8.39, 8.39, 4.31, 4.31}},
      {"Zebra ZPL, 4 x 2 in, small",
       Zebra(Col("custom_4x2in_4x2in", 10160, 5080)),
       LabelStock::Small,
       JobKind::LabelPages,
       "custom_4x2in_4x2in",
       3,
       288,
       144,
       {}},
      {"Zebra ZPL, 4 x 6 in, large",
       Zebra(Col("custom_4x6in_4x6in", 10160, 15240)),
       LabelStock::Large,
       JobKind::LabelPages,
       "custom_4x6in_4x6in",
       3,
       288,
       432,
       {}},
      // Office printers with Letter loaded: sheets, whatever custom range
      // they publish.
      {"hpcups LaserJet, Letter",
       LaserJet(),
       LabelStock::Small,
       JobKind::Sheets,
       "na_letter_8.5x11in",
       3,
       612,
       792,
       {18, 18, 14, 14}},
      {"gutenprint inkjet, Letter",
       Gutenprint(Col("na_letter_8.5x11in", 21590, 27940), "custom_max_8.5x14in"),
       LabelStock::Small,
       JobKind::Sheets,
       "na_letter_8.5x11in",
       3,
       612,
       792,
       {}},
      {"an unparseable custom range changes nothing",
       Gutenprint(Col("iso_a4_210x297mm", 21000, 29700), "custom_max_13x-490.-931in"),
       LabelStock::Large,
       JobKind::Sheets,
       "iso_a4_210x297mm",
       3,
       595.28,
       841.89,
       {}},
      // Driverless: the label printer's default from its PPD, by the name
      // the queue lists for it.
      {"IPP label printer, small",
       IppLabel(),
       LabelStock::Small,
       JobKind::LabelPages,
       "custom_88.9x23.81mm_88.9x23.81mm",
       3,
       252,
       67.49,
       {}},
      {"IPP office printer", IppOffice(), LabelStock::Small, JobKind::Sheets, "na_letter_8.5x11in", 3, 612, 792, {}},
  };
  support::ForEachCase(cases, [](const Case& c) {
    auto d = ChooseJob(c.queue, c.stock);
    ASSERT_TRUE(d.Plan) << d.Refusal;
    EXPECT_EQ(d.Plan->Kind, c.kind);
    EXPECT_EQ(d.Plan->Media, c.media);
    EXPECT_EQ(d.Plan->Orientation, c.orientation);
    EXPECT_NEAR(d.Plan->Page.Width, c.pageWidth, 0.01);
    EXPECT_NEAR(d.Plan->Page.Height, c.pageHeight, 0.01);
    EXPECT_NEAR(d.Plan->Unprintable.Left, c.unprintable.Left, 0.01);
    EXPECT_NEAR(d.Plan->Unprintable.Right, c.unprintable.Right, 0.01);
    EXPECT_NEAR(d.Plan->Unprintable.Top, c.unprintable.Top, 0.01);
    EXPECT_NEAR(d.Plan->Unprintable.Bottom, c.unprintable.Bottom, 0.01);
  });
}

TEST(JobPlan, WhatCannotFitIsRefusedNamingBothSizes) {
  QueueFacts pwgOnly = IppOffice();
  pwgOnly.DocumentFormats = {"image/pwg-raster", "image/urf"};
  QueueFacts narrowHead =
      BrotherQl("Brother QL-570", Col("custom_28.93x89.96mm_28.93x89.96mm", 2893, 8996, 500, 500), false);
  struct Case {
    const char* what;
    QueueFacts queue;
    LabelStock stock;
    const char* reason;
  } cases[] = {
      {"QL on DK-11201, large", BrotherQl("Brother QL-570", QlDk11201, false), LabelStock::Large,
       "it takes 29 x 90 mm labels; a 3 7/8 x 2 7/8 in label does not fit"},
      {"QL on 62 mm tape, large", BrotherQl("Brother QL-800", Ql62mm, true), LabelStock::Large,
       "it takes 62 mm tape; a 3 7/8 x 2 7/8 in label does not fit"},
      {"a label wider than the printable width", narrowHead, LabelStock::Small,
       "it prints 19 mm across its 29 x 90 mm labels; a 3 1/2 x 15/16 in label does not fit"},
      {"LabelWriter 4XL, 30256, large", Dymo("DYMO LabelWriter 4XL", Dymo30256), LabelStock::Large,
       "it takes 59 x 102 mm labels; a 3 7/8 x 2 7/8 in label does not fit"},
      {"LabelWriter 450, 30252, large", Dymo("DYMO LabelWriter 450", Dymo30252), LabelStock::Large,
       "it takes 28 x 89 mm labels; a 3 7/8 x 2 7/8 in label does not fit"},
      {"Zebra, 4 x 2 in, large", Zebra(Col("custom_4x2in_4x2in", 10160, 5080)), LabelStock::Large,
       "it takes 4 x 2 in labels; a 3 7/8 x 2 7/8 in label does not fit"},
      {"IPP label printer, large on small labels", IppLabel(), LabelStock::Large,
       "it takes 89 x 24 mm labels; a 3 7/8 x 2 7/8 in label does not fit"},
      {"office printer without a paper", IppOffice("unknown"), LabelStock::Small,
       "it takes neither 3 1/2 x 15/16 in labels nor sheets of them on its paper (none set)"},
      {"office printer on Legal", IppOffice("na_legal_8.5x14in"), LabelStock::Small,
       "it takes neither 3 1/2 x 15/16 in labels nor sheets of them on its paper (8.5 x 14 in)"},
      {"a printer that takes neither PDF nor raw bytes", pwgOnly, LabelStock::Small,
       "it takes neither PDF documents nor raw bytes"},
  };
  support::ForEachCase(cases, [](const Case& c) {
    auto d = ChooseJob(c.queue, c.stock);
    EXPECT_FALSE(d.Plan) << "media " << d.Plan->Media;
    EXPECT_EQ(d.Refusal, c.reason);
  });
}

// A label printer is told by its media or its driver; a custom range alone
// makes none, and CUPS' own ready list does not say what is loaded.
TEST(JobPlan, ALabelPrinterIsToldByItsMediaNotItsCustomRange) {
  QueueFacts a6 = GenericPdf(Col("iso_a6_105x148mm", 10500, 14800));
  EXPECT_EQ(ChooseJob(a6, LabelStock::Small).Plan->Kind, JobKind::LabelPages);
  // The server's ReadyPaperSizes lead with A6 on a LaserJet loaded with Letter.
  EXPECT_EQ(ChooseJob(LaserJet(), LabelStock::Small).Plan->Kind, JobKind::Sheets);
  // A ready list that holds the default names what is loaded, margins and all.
  QueueFacts ready = IppOffice("iso_a4_210x297mm");
  ready.Ready = {Col("iso_a4_210x297mm", 21000, 29700, 300, 300, 500, 500)};
  EXPECT_NEAR(ChooseJob(ready, LabelStock::Small).Plan->Unprintable.Left, Points(300), 0.01);
  // Without a default, the first ready medium.
  QueueFacts readyOnly = IppOffice("");
  readyOnly.Ready = {Col("oe_address-label_3.5x1in", 8890, 2540)};
  auto d = ChooseJob(readyOnly, LabelStock::Small);
  ASSERT_TRUE(d.Plan) << d.Refusal;
  EXPECT_EQ(d.Plan->Kind, JobKind::LabelPages);
  EXPECT_EQ(d.Plan->Media, "oe_address-label_3.5x1in");
  // A Zebra's driver makes it a label printer on any label it has loaded.
  auto zebra = ChooseJob(Zebra(Col("custom_2.25x1.25in_2.25x1.25in", 5715, 3175)), LabelStock::Small);
  EXPECT_FALSE(zebra.Plan);
  EXPECT_EQ(zebra.Refusal, "it takes 2.25 x 1.25 in labels; a 3 1/2 x 15/16 in label does not fit");
}

// Nothing loaded is known: the stock's own size, by a name the queue lists
// or as a custom size inside its range.
TEST(JobPlan, WithNothingLoadedKnownTheStocksOwnSizeIsAsked) {
  QueueFacts dymo = Dymo("DYMO LabelWriter 450", Dymo30252);
  dymo.DefaultCol.reset();
  dymo.MediaDefault = "unknown";
  dymo.MediaSupported = {"custom_min_3.53x12.7mm", "custom_max_56.9x1016mm"};
  auto d = ChooseJob(dymo, LabelStock::Small);
  ASSERT_TRUE(d.Plan) << d.Refusal;
  EXPECT_EQ(d.Plan->Media, "Custom.0.9375x3.5in");
  EXPECT_EQ(d.Plan->Orientation, 5);
  EXPECT_NEAR(d.Plan->Page.Width, 252, 0.01);
  QueueFacts label = IppLabel();
  label.PpdDefault.reset();
  EXPECT_EQ(ChooseJob(label, LabelStock::Large).Plan->Media, "custom_98.43x73.03mm_98.43x73.03mm");
  dymo.MediaSupported.clear();
  dymo.PrinterType = 0x4;
  EXPECT_EQ(ChooseJob(dymo, LabelStock::Small).Refusal,
            "it has no label size set, and takes no 3 1/2 x 15/16 in labels");
}

TEST(JobPlan, ANamedSheetGoesOnItsOwnPaper) {
  JobRequest a4;
  a4.NamedSheetPaper = MediaSize{595.28, 841.89};
  auto d = ChooseJob(GenericPdf(), LabelStock::Small, a4);
  ASSERT_TRUE(d.Plan) << d.Refusal;
  EXPECT_EQ(d.Plan->Kind, JobKind::Sheets);
  EXPECT_EQ(d.Plan->Media, "iso_a4_210x297mm");
  EXPECT_EQ(d.Plan->SheetPaper, Paper::A4);
  // A queue without that paper cannot print the sheet.
  QueueFacts letterOnly = IppOffice();
  letterOnly.MediaSupported = {"na_letter_8.5x11in"};
  auto refused = ChooseJob(letterOnly, LabelStock::Small, a4);
  EXPECT_FALSE(refused.Plan);
  EXPECT_EQ(
      refused.Refusal,
      "it takes neither 3 1/2 x 15/16 in labels nor sheets of them on the named sheet's paper (8.2678x11.6929in)");
}

TEST(JobPlan, AForcedKindIsTakenWhateverTheQueue) {
  JobRequest raw{JobKind::Raw, std::nullopt}, labels{JobKind::LabelPages, std::nullopt},
      sheets{JobKind::Sheets, std::nullopt};
  EXPECT_EQ(ChooseJob(IppLabel(), LabelStock::Small, raw).Plan->Kind, JobKind::Raw);
  // Label pages on an office printer: the stock's own size.
  auto l = ChooseJob(GenericPdf(), LabelStock::Small, labels);
  EXPECT_EQ(l.Plan->Kind, JobKind::LabelPages);
  EXPECT_EQ(l.Plan->Media, "Custom.3.5x0.9375in");
  // On a label printer: its loaded label.
  EXPECT_EQ(ChooseJob(Dymo("DYMO LabelWriter 450", Dymo30252), LabelStock::Small, labels).Plan->Media,
            "custom_27.86x88.9mm_27.86x88.9mm");
  auto s = ChooseJob(Raw(), LabelStock::Large, sheets);
  EXPECT_EQ(s.Plan->Kind, JobKind::Sheets);
  EXPECT_EQ(s.Plan->SheetPaper, Paper::Letter);
  EXPECT_EQ(ChooseJob(IppLabel(), LabelStock::Small, sheets).Plan->Kind, JobKind::Sheets);
  // Not in a format the queue does not take.
  EXPECT_EQ(ChooseJob(RawOnlyPpd(), LabelStock::Small, sheets).Refusal, "it takes no PDF documents");

  for (const char* word : {"raw", "labels", "sheets"}) EXPECT_TRUE(print::ParseJobKind(word)) << word;
  for (const char* word : {"", "RAW", "pdf", "label"}) EXPECT_FALSE(print::ParseJobKind(word)) << word;
}

TEST(JobPlan, SizesFromSelfDescribingMediaNames) {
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
  for (const char* bad :
       {"", "w79h252", "Letter", "na_letter_8.5in", "custom_axbmm", "unknown", "custom_max_13x-490.-931in"})
    EXPECT_FALSE(print::SizeOfMediaName(bad)) << bad;
  EXPECT_EQ(print::CustomMediaSize(67.5, 252), "0.9375x3.5in");
  EXPECT_EQ(print::CustomMediaSize(279, 207), "3.875x2.875in");
}

// Margins on a turned page: a landscape page's top along the medium's left
// edge, a reverse landscape page's along its right.
TEST(JobPlan, TheMarginsTurnWithThePage) {
  const MediaMargins m{1, 2, 3, 4};  // left, right, top, bottom of the medium
  struct Case {
    int orientation;
    MediaMargins page;
  } cases[] = {{3, {1, 2, 3, 4}}, {4, {4, 3, 1, 2}}, {5, {3, 4, 2, 1}}};
  for (const Case& c : cases) {
    const MediaMargins p = print::PageMargins(m, c.orientation);
    EXPECT_EQ(p.Left, c.page.Left) << c.orientation;
    EXPECT_EQ(p.Right, c.page.Right) << c.orientation;
    EXPECT_EQ(p.Top, c.page.Top) << c.orientation;
    EXPECT_EQ(p.Bottom, c.page.Bottom) << c.orientation;
  }
}

TEST(JobPlan, OnlyLabelPagesToARasterDriverGoAsSeveralDocuments) {
  struct Case {
    const char* what;
    QueueFacts queue;
    LabelStock stock;
    JobRequest request;
    bool several;
  } cases[] = {
      {"Dymo label pages", Dymo("DYMO LabelWriter 450", Dymo30252), LabelStock::Small, {}, true},
      {"Dymo, sheets asked for",
       Dymo("DYMO LabelWriter 450", Dymo30252),
       LabelStock::Small,
       {JobKind::Sheets, {}},
       false},
      {"Dymo, raw asked for", Dymo("DYMO LabelWriter 450", Dymo30252), LabelStock::Small, {JobKind::Raw, {}}, false},
      {"driverless label printer", IppLabel(), LabelStock::Small, {}, false},
      {"PDF sheets", GenericPdf(), LabelStock::Large, {}, false},
      {"raw queue", Raw(), LabelStock::Small, {}, false},
  };
  support::ForEachCase(cases, [](const Case& c) {
    auto d = ChooseJob(c.queue, c.stock, c.request);
    ASSERT_TRUE(d.Plan) << d.Refusal;
    EXPECT_EQ(print::TakesSeveralDocuments(c.queue, *d.Plan), c.several);
  });
}

}  // namespace
