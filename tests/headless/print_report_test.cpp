// The line told after the program ends about where the printed lines went.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/print_report.h"
#include "support/cases.h"

namespace {

using print::DescribePrinting;
using print::PrintedJob;
using support::ForEachCase;
using Way = PrintedJob::Way;

PrintedJob File(long lines, std::string why = "no CUPS printer found") {
  return {Way::File, "LPT1.PRN", std::move(why), 0, lines, {}};
}
PrintedJob Cups(int id, long lines, std::string queue = "labels", std::string kind = "raw") {
  return {Way::Cups, std::move(queue), {}, id, lines, std::move(kind)};
}

TEST(PrintReport, EachWayOfPrintingIsToldInOneLine) {
  struct Case {
    const char* what;
    std::vector<PrintedJob> jobs;
    std::string told;
  };
  const Case cases[] = {
      {"nothing printed", {}, ""},
      {"the file, with why",
       {File(36)},
       "wrenlet: 36 lines of labels were written to LPT1.PRN (no CUPS printer found)\n"},
      {"the file, a server without a default",
       {File(18, "the CUPS server has no default printer")},
       "wrenlet: 18 lines of labels were written to LPT1.PRN (the CUPS server has no default printer)\n"},
      {"one line", {File(1)}, "wrenlet: 1 line of labels was written to LPT1.PRN (no CUPS printer found)\n"},
      {"one CUPS job",
       {Cups(7, 36)},
       "wrenlet: 36 lines of labels were sent to the CUPS printer labels as job labels-7\n"},
      {"jobs add up",
       {Cups(7, 18), Cups(9, 4)},
       "wrenlet: 22 lines of labels were sent to the CUPS printer labels as jobs labels-7 and labels-9\n"},
      {"three jobs",
       {Cups(7, 1), Cups(8, 1), Cups(9, 1)},
       "wrenlet: 3 lines of labels were sent to the CUPS printer labels as jobs labels-7, labels-8 and labels-9\n"},
      {"many jobs as a range",
       {Cups(3, 2), Cups(4, 2), Cups(5, 2), Cups(6, 2), Cups(11, 2)},
       "wrenlet: 10 lines of labels were sent to the CUPS printer labels as 5 jobs, labels-3 to labels-11\n"},
      {"a job that got no line is not one",
       {Cups(7, 0), Cups(8, 2)},
       "wrenlet: 2 lines of labels were sent to the CUPS printer labels as job labels-8\n"},
      {"a file that got no line", {File(0)}, ""},
      {"a rendered job says its kind",
       {Cups(3, 12, "office", "sheets")},
       "wrenlet: 12 lines of labels were sent to the CUPS printer office as job office-3, as sheets\n"},
      {"kinds on one queue are told apart",
       {Cups(3, 4, "dymo", "label pages"), Cups(4, 4, "dymo")},
       "wrenlet: 4 lines of labels were sent to the CUPS printer dymo as job dymo-3, as label pages\n"
       "wrenlet: 4 lines of labels were sent to the CUPS printer dymo as job dymo-4\n"},
      {"a PDF file",
       {PrintedJob{Way::File, "labels.pdf", {}, 0, 6, "label pages"}},
       "wrenlet: 6 lines of labels were written to labels.pdf, as label pages\n"},
      {"raw bytes to a file the user named",
       {PrintedJob{Way::File, "labels.prn", {}, 0, 6, "raw"}},
       "wrenlet: 6 lines of labels were written to labels.prn\n"},
      {"two places, a line each",
       {Cups(1, 5, "front"), Cups(2, 6, "back"), Cups(3, 7, "front")},
       "wrenlet: 12 lines of labels were sent to the CUPS printer front as jobs front-1 and front-3\n"
       "wrenlet: 6 lines of labels were sent to the CUPS printer back as job back-2\n"},
  };
  ForEachCase(cases, [](const Case& c) { EXPECT_EQ(DescribePrinting(c.jobs), c.told); });
}

}  // namespace
