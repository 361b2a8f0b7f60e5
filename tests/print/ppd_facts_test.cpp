// What the job plan reads from a queue's PPD: the default page size with
// its printable area, the driver's landscape turn, label printer drivers,
// raw-only filters, continuous tape.  The PPD lines are those of the
// Debian drivers the lab's queues use.
#include <gtest/gtest.h>

#include <string>

#include "print/render/ppd_facts.h"
#include "support/cases.h"

namespace {

using print::QueueFacts;

// printer-driver-ptouch's QL-800 PPD, as CUPS keeps it for a queue (its
// defaults the ones lpadmin set).
std::string BrotherQl(const char* pageSize, const char* mediaType) {
  return std::string(
             "*PPD-Adobe: \"4.3\"\n"
             "*cupsFilter:\t\"application/vnd.cups-postscript 100 foomatic-rip\"\n"
             "*cupsFilter:\t\"application/vnd.cups-pdf 0 foomatic-rip\"\n"
             "*LandscapeOrientation: Plus90\n"
             "*FoomaticRIPCommandLine: \"gs -q -dBATCH -dPARANOIDSAFER -dQUIET -dNOPA&&\n"
             "USE -sDEVICE=cups %A%Z -sOutputFile=- - | rastertoptch &apos;%B&apos;\"\n"
             "*End\n"
             "*OpenUI *PageSize/Page Size: PickOne\n"
             "*DefaultPageSize: ") +
         pageSize +
         "\n"
         "*PageSize 29x90mm/29mm x 90mm (1.1\" x 3.5\"): \"<</PageSize[82 255]/ImagingBBox null>>setpagedevice\"\n"
         "*PageSize 62mm/62mm (2.4\"): \"<</PageSize[176 284]/ImagingBBox null>>setpagedevice\"\n"
         "*CloseUI: *PageSize\n"
         "*ImageableArea 29x90mm/29mm x 90mm (1.1\" x 3.5\"): \"4.32 8.40 77.68 246.60\"\n"
         "*ImageableArea 62mm/62mm (2.4\"): \"4.32 8.40 171.68 275.60\"\n"
         "*PaperDimension 29x90mm/29mm x 90mm (1.1\" x 3.5\"): \"82 255\"\n"
         "*PaperDimension 62mm/62mm (2.4\"): \"176 284\"\n"
         "*OpenUI *MediaType/Media Type: PickOne\n"
         "*DefaultMediaType: " +
         mediaType +
         "\n"
         "*MediaType Labels/Die-Cut Labels: \"%% FoomaticRIPOptionSetting: MediaType=Labels\"\n"
         "*MediaType Tape/Continuous-Length Tape: \"%% FoomaticRIPOptionSetting: MediaType=Tape\"\n"
         "*CloseUI: *MediaType\n";
}

constexpr char DymoLabelWriter[] =
    "*PPD-Adobe: \"4.3\"\n"
    "*cupsFilter:    \"application/vnd.cups-raster 0 raster2dymolw\"\n"
    "*LandscapeOrientation: Minus90\n"
    "*DefaultPageSize: w79h252\n"
    "*PageSize w79h252/30252 Address: \"<</PageSize[79 252]/ImagingBBox null/cupsInteger0 0>>setpagedevice\"\n"
    "*ImageableArea w79h252/30252 Address: \"4.32 4.32 76.08 235.44\"\n"
    "*PaperDimension w79h252/30252 Address: \"79 252\"\n";

// cupsd's PPD for an IPP Everywhere label printer: the default names a size
// only its borderless variant has.
constexpr char DriverlessLabel[] =
    "*PPD-Adobe: \"4.3\"\n"
    "*cupsFilter2: \"image/urf image/urf 100 -\"\n"
    "*DefaultPageSize: 88.9x23.81mm\n"
    "*PageSize 88.9x23.81mm.Borderless: \"<</PageSize[252 67.492913385827]>>setpagedevice\"\n"
    "*ImageableArea 88.9x23.81mm.Borderless: \"0 0 252 67.492913385827\"\n"
    "*PaperDimension 88.9x23.81mm.Borderless: \"252 67.492913385827\"\n";

constexpr char RawOnly[] =
    "*PPD-Adobe: \"4.3\"\n"
    "*cupsFilter: \"application/vnd.cups-raw 0 -\"\n"
    "*DefaultPageSize: Letter\n"
    "*ImageableArea Letter/US Letter: \"18 36 594 756\"\n"
    "*PaperDimension Letter/US Letter: \"612 792\"\n";

constexpr char HpcupsLaserJet[] =
    "*PPD-Adobe: \"4.3\"\n"
    "*LandscapeOrientation: Plus90\n"
    "*cupsFilter: \"application/vnd.cups-raster 0 hpcups\"\n"
    "*DefaultPageSize: Letter\n"
    "*ImageableArea Letter/US Letter: \"18.00 14.00 594.00 778.00\"\n"
    "*PaperDimension Letter/US Letter: \"612 792\"\n";

TEST(PpdFacts, TheDefaultPageSizeWithItsPrintableArea) {
  struct Case {
    const char* what;
    std::string ppd;
    const char* name;
    double width, height, left, right, top, bottom;
  } cases[] = {
      {"QL on DK-11201", BrotherQl("29x90mm", "Labels"), "29x90mm", 82, 255, 4.32, 4.32, 8.4, 8.4},
      {"QL on 62 mm tape", BrotherQl("62mm", "Tape"), "62mm", 176, 284, 4.32, 4.32, 8.4, 8.4},
      {"LabelWriter, 30252", DymoLabelWriter, "w79h252", 79, 252, 4.32, 2.92, 16.56, 4.32},
      {"driverless, borderless only", DriverlessLabel, "88.9x23.81mm", 252, 67.49, 0, 0, 0, 0},
      {"raw only", RawOnly, "Letter", 612, 792, 18, 18, 36, 36},
  };
  support::ForEachCase(cases, [](const Case& c) {
    QueueFacts f;
    print::ReadPpdFacts(c.ppd, &f);
    EXPECT_TRUE(f.HasPpd);
    ASSERT_TRUE(f.PpdDefault);
    EXPECT_EQ(f.PpdDefault->Name, c.name);
    EXPECT_NEAR(f.PpdDefault->Size.Width, c.width, 0.01);
    EXPECT_NEAR(f.PpdDefault->Size.Height, c.height, 0.01);
    EXPECT_NEAR(f.PpdDefault->Margins.Left, c.left, 0.01);
    EXPECT_NEAR(f.PpdDefault->Margins.Right, c.right, 0.01);
    EXPECT_NEAR(f.PpdDefault->Margins.Top, c.top, 0.01);
    EXPECT_NEAR(f.PpdDefault->Margins.Bottom, c.bottom, 0.01);
  });
}

TEST(PpdFacts, LabelDriversRawFiltersAndContinuousTape) {
  struct Case {
    const char* what;
    std::string ppd;
    bool labelDriver, rawOnly, continuous, minus90;
  } cases[] = {
      {"QL through foomatic-rip, die-cut", BrotherQl("29x90mm", "Labels"), true, false, false, false},
      {"QL on continuous tape", BrotherQl("62mm", "Tape"), true, false, true, false},
      {"LabelWriter", DymoLabelWriter, true, false, false, true},
      {"Zebra (label.drv)", "*cupsFilter: \"application/vnd.cups-raster 50 rastertolabel\"\n", true, false, false,
       false},
      {"hpcups LaserJet", HpcupsLaserJet, false, false, false, false},
      {"driverless", DriverlessLabel, false, false, false, false},
      {"raw only", RawOnly, false, true, false, false},
      {"no filter at all (PostScript)", "*PPD-Adobe: \"4.3\"\n*DefaultPageSize: Letter\n", false, false, false, false},
      {"a comment naming a label driver", "*% *cupsFilter: \"application/vnd.cups-raster 0 raster2dymolw\"\n", false,
       false, false, false},
  };
  support::ForEachCase(cases, [](const Case& c) {
    QueueFacts f;
    print::ReadPpdFacts(c.ppd, &f);
    EXPECT_EQ(f.LabelDriver, c.labelDriver);
    EXPECT_EQ(f.RawFiltersOnly, c.rawOnly);
    EXPECT_EQ(f.Continuous, c.continuous);
    EXPECT_EQ(f.LandscapeMinus90, c.minus90);
  });
}

// Which PPDs end in a driver whose streams may follow one another: the
// filter lines of the drivers the lab queues use, and of the kinds of PPD
// that pass a document on.
TEST(PpdFacts, ARasterDriverIsToldFromItsFilters) {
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

}  // namespace
