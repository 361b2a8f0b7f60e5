// The built program on the real queues: labels typed into the Labels menu's
// flows, printed to the queue LPDEST names on a private cupsd, or to the PDF
// file WRENLET_PRINT_FILE names; the device's pages read back.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/hardening_support.h"
#include "print/print_fixture.h"
#include "print/render/sheet_template.h"
#include "printlab/device_decoders.h"
#include "printlab/print_lab.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using printlab::Queue;

// The keys of one flow of the Labels menu, from the Labels menu to the
// printer notice's key: the letter, the typed lines, the quantity.
void RunFlow(e2e::Session& s, char letter, const std::vector<std::string>& typed, int quantity) {
  ASSERT_TRUE(hardening::WaitText(s, "Q = Quit")) << s.Screen();
  s.Send(std::string(1, letter));
  std::string keys;
  for (const auto& l : typed) keys += l + "\r";
  s.Send(keys);
  ASSERT_TRUE(hardening::WaitText(s, "How many labels do you")) << s.Screen();
  s.Send(std::to_string(quantity) + "\r");
  ASSERT_TRUE(hardening::WaitText(s, "Qty to print = " + std::to_string(quantity))) << s.Screen();
  s.Send(" ");
}

// From the Labels menu out of the program; its exit status.
std::optional<int> Leave(e2e::Session& s) {
  EXPECT_TRUE(hardening::WaitText(s, "Q = Quit")) << s.Screen();
  s.Send("Q");
  EXPECT_TRUE(hardening::WaitBar(s, 1)) << s.Screen();
  s.Send("E");
  EXPECT_TRUE(hardening::WaitText(s, hardening::ExitNotice)) << s.Screen();
  s.Send("x");
  return s.WaitExit(hardening::ExitWait);
}

const std::vector<std::string> LargeAddress = {"Jürgen Weiß", "Hauptstraße 5",     "Köln",  "50667",
                                               "Zoë Müller",  "12 Rue de la Paix", "Paris", "75002"};
const std::vector<std::string> SmallAddress = {"Zoë Müller", "12 Rue de la Paix", "Paris", "75002"};

// How many of the template's cells on a page hold the word.
int CellsWith(const printlab::PdfPage& page, const print::SheetTemplate& sheet, const std::string& word) {
  int n = 0;
  for (const auto& cell : sheet.Cells)
    for (const auto& w : page.Words)
      if (w.Text == word && w.XMin > cell.X && w.XMax < cell.X + sheet.CellWidth && w.YMin > cell.Y &&
          w.YMax < cell.Y + sheet.CellHeight) {
        ++n;
        break;
      }
  return n;
}

TEST(ProgramOnRealQueues, EachRunOfTheMenusIsOneJobOfSheetsOnAnOfficePrinter) {
  std::signal(SIGPIPE, SIG_IGN);
  printlab::PrintLab lab;
  std::string why;
  ASSERT_TRUE(lab.Start(&why, {Queue::Pdf})) << why;
  e2e::Options o;
  hardening::WithoutCups(o);
  o.Env.push_back({"CUPS_SERVER", lab.Socket()});
  o.Env.push_back({"LPDEST", "PDF"});
  auto s = hardening::Start(o);
  ASSERT_TRUE(hardening::WaitBar(*s, 1)) << s->Screen();
  s->Send("L");
  RunFlow(*s, 'A', LargeAddress, 2);
  RunFlow(*s, 'B', SmallAddress, 3);
  EXPECT_EQ(Leave(*s), 0);

  auto jobs = lab.WaitForDevice(Queue::Pdf, 2, 60s);
  ASSERT_EQ(jobs.size(), 2u) << lab.Cups().ErrorLog();
  struct Expect {
    const char* sheet;
    int labels;
  } expected[] = {{"Avery 5164", 2}, {"Avery 5160", 3}};
  for (std::size_t j = 0; j < 2; ++j) {
    auto pdf = printlab::ReadPdf(jobs[j]);
    ASSERT_EQ(pdf.Error, "");
    ASSERT_EQ(pdf.Pages.size(), 1u) << j;
    EXPECT_NEAR(pdf.Pages[0].Width, 612, 0.5);
    auto sheet = print::FindInstalledSheet(expected[j].sheet, &why);
    ASSERT_TRUE(sheet) << why;
    EXPECT_EQ(CellsWith(pdf.Pages[0], *sheet, "Zoë"), expected[j].labels) << expected[j].sheet;
    EXPECT_EQ(CellsWith(pdf.Pages[0], *sheet, "Müller"), expected[j].labels) << expected[j].sheet;
  }
}

TEST(ProgramOnRealQueues, WithAPrintFileTheMenusWriteLabelPagesThere) {
  e2e::Options o;
  hardening::WithoutCups(o);
  o.Env.push_back({"WRENLET_PRINT_FILE", "labels.pdf"});
  auto s = hardening::Start(o);
  ASSERT_TRUE(hardening::WaitBar(*s, 1)) << s->Screen();
  s->Send("L");
  RunFlow(*s, 'D', {"Zoë Müller", "Genève", "", ""}, 2);
  EXPECT_EQ(Leave(*s), 0);
  EXPECT_FALSE(fs::exists(fs::path(s->Dir()) / "LPT1.PRN"));
  auto pdf = printlab::ReadPdf(support::ReadFile(s->Dir() + "/labels.pdf"));
  ASSERT_EQ(pdf.Error, "");
  ASSERT_EQ(pdf.Pages.size(), 2u);
  for (const auto& page : pdf.Pages) {
    EXPECT_NEAR(page.Width, 252, 0.01);
    EXPECT_NEAR(page.Height, 67.5, 0.01);
    EXPECT_EQ(page.Lines(), (std::vector<std::string>{"Zoë Müller", "Genève"}));
  }
}

TEST(ProgramOnRealQueues, AQueueThatCannotTakeTheStockStopsTheMenusWithTheReason) {
  std::signal(SIGPIPE, SIG_IGN);
  printlab::PrintLab lab;
  std::string why;
  ASSERT_TRUE(lab.Start(&why, {Queue::Dymo})) << why;
  e2e::Options o;
  hardening::WithoutCups(o);
  o.Env.push_back({"CUPS_SERVER", lab.Socket()});
  o.Env.push_back({"LPDEST", "DYMO"});
  auto s = hardening::Start(o);
  ASSERT_TRUE(hardening::WaitBar(*s, 1)) << s->Screen();
  s->Send("L");
  RunFlow(*s, 'C', {"Zoë Müller", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}, 1);
  EXPECT_EQ(s->WaitExit(hardening::ExitWait), 160);
  hardening::ExpectRestored(*s);
  EXPECT_NE(hardening::AfterRestore(*s).find("Runtime error 160: device write fault on printer DYMO (it takes 28 x 89 "
                                             "mm labels; a 3 7/8 x 2 7/8 in label does not fit)"),
            std::string::npos)
      << hardening::AfterRestore(*s);
}

}  // namespace
