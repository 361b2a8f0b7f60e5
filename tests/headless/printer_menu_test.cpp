// The Printer menu on the headless machine, its printer the menus' own on
// LPT1.PRN: where its box and its account of the printer stand, the ways
// back from its lists and its own way out, and what it keeps.  The printing
// plugins are not beside this test, so CUPS and the PDF renderer cannot be
// asked, as on a machine without them; the print lab tests the rest.
#include <filesystem>
#include <string>

#include "fixture.h"
#include "labels/address_layout.h"
#include "platform/keys.h"
#include "print/menu_printer.h"
#include "print/printer_settings.h"
#include "shell/main_menu.h"
#include "shell/printer_menu.h"
#include "shell/settings.h"
#include "support/files.h"

using namespace platform;
using namespace popup;
using namespace shell;
using headless::Outcome;

namespace {

namespace fs = std::filesystem;

class PrinterMenuTest : public Headless {
 protected:
  PrinterMenuTest() {
    fs::create_directories(Config().parent_path());
    support::WriteFile(Config(), "destination = file:LPT1.PRN\n");
    printer = std::make_unique<print::MenuPrinter>(print::PrinterSettings(Config(), State()));
    print::InstallMenuPrinter(printer.get());
    SetShellColours();
  }
  ~PrinterMenuTest() override { print::InstallMenuPrinter(nullptr); }
  fs::path Config() const { return fs::path(m.Dir()) / "config" / "wrenlet.conf"; }
  fs::path State() const { return fs::path(m.Dir()) / "state" / "wrenlet.state"; }
  std::string Row(int row) const { return m.RowText(row); }

  std::unique_ptr<print::MenuPrinter> printer;
};

TEST_F(PrinterMenuTest, TheMenuAndTheAccountOfThePrinterBelowIt) {
  ASSERT_EQ(m.Run(PrinterMenu), Outcome::InputExhausted);
  EXPECT_EQ(m.Picture(30, 3, 50, 11),
            "╔═══════════════════╗\n"
            "║  D = Destination  ║\n"
            "║  S = Sheet        ║\n"
            "║  C = Next cell    ║\n"
            "║  O = Offset       ║\n"
            "║  L = Layout       ║\n"
            "║  T = Test sheet   ║\n"
            "║  Q = Quit         ║\n"
            "╚═══════════════════╝");
  EXPECT_EQ(Row(13), "  Destination  LPT1.PRN in the working folder");
  EXPECT_EQ(Row(14), "               prints raw");
  EXPECT_EQ(Row(16), "  Sheet        none: it prints raw");
  EXPECT_EQ(Row(17), "  Next cell    none");
  EXPECT_EQ(Row(18), "  Offset       none: raw printing is not moved");
  EXPECT_EQ(Row(19), "  Layout       classic");
}

// L sets the layout of the labels from records, and the settings file keeps
// it for the next run; the labels printed from records follow it.
TEST_F(PrinterMenuTest, TheLayoutChosenLaysOutTheLabelsFromRecordsAndIsKept) {
  m.Key('L').Key('P');
  ASSERT_EQ(m.Run(PrinterMenu), Outcome::InputExhausted);
  EXPECT_EQ(labels::RecordLabels.Layout, labels::AddressLayout::Postal);
  EXPECT_NE(support::ReadFile(Config()).find("layout = postal"), std::string::npos) << support::ReadFile(Config());
  EXPECT_EQ(Row(19).substr(0, 23), "  Layout       postal, ");
  EXPECT_EQ(printer->AddressLayout(), "postal");

  m.ClearScript();
  m.Key('L').Key('C');
  ASSERT_EQ(m.Run(PrinterMenu), Outcome::InputExhausted);
  EXPECT_EQ(labels::RecordLabels.Layout, labels::AddressLayout::Classic);
  EXPECT_NE(support::ReadFile(Config()).find("layout = classic"), std::string::npos);
}

// Esc in a list goes back to the Printer menu, its bar where it was; Q
// leaves to Set Up with the bar on the Printer line.
TEST_F(PrinterMenuTest, EscInAListGoesBackOneStepAndQuitGoesBackToSetUp) {
  m.Key('P');
  m.Extended(scan::Down).Key(key::Enter);  // S, by its line
  m.Key(key::Esc);                         // a notice: LPT1.PRN takes no sheets
  m.Key('D').Key(key::Esc);
  m.Key('Q');
  ASSERT_EQ(m.Run(SettingsMenu), Outcome::InputExhausted);
  EXPECT_TRUE(m.ScreenHas("P = Printer"));
  EXPECT_FALSE(m.ScreenHas("D = Destination"));
  EXPECT_FALSE(m.ScreenHas("Destination  LPT1.PRN"));  // the Printer menu's page is gone
  EXPECT_EQ(MenuChoice, 4);
  // The Printer menu ran each step: the notice of S, the list of D.
  m.ClearScript();
  m.Key('P').Key('S');
  ASSERT_EQ(m.Run(SettingsMenu), Outcome::InputExhausted);
  EXPECT_TRUE(m.ScreenHas("takes no sheets:"));
}

// A PDF file chosen with D, by a name in the working folder, is kept in the
// settings file; without the PDF plugin the page says it cannot be asked.
TEST_F(PrinterMenuTest, APdfFileChosenIsKeptInTheSettingsFile) {
  m.Key('D');
  m.Key('F');
  m.Type("run.pdf").Key(key::Enter);
  ASSERT_EQ(m.Run(PrinterMenu), Outcome::InputExhausted);
  const std::string path = (fs::canonical(m.Dir()) / "run.pdf").string();
  EXPECT_NE(support::ReadFile(Config()).find("destination = pdf:" + path), std::string::npos)
      << support::ReadFile(Config());
  EXPECT_EQ(printer->Current().Is, print::Destination::Kind::PdfFile);
  EXPECT_EQ(printer->Current().Name, path);
  EXPECT_EQ(Row(13), "  Destination  the PDF file " + path);
  EXPECT_EQ(Row(14).rfind("               cannot be asked: ", 0), 0u) << Row(14);
  // The list offered no CUPS printer, and said why.
  m.ClearScript();
  m.Key('D');
  ASSERT_EQ(m.Run(PrinterMenu), Outcome::InputExhausted);
  EXPECT_TRUE(m.ScreenHas("No CUPS printers: "));
  EXPECT_TRUE(m.ScreenHas("L = LPT1.PRN"));
}

// LPT1.PRN prints raw lines, which an offset does not move: O says so and
// keeps nothing.
TEST_F(PrinterMenuTest, RawPrintingTakesNoOffset) {
  m.Key('O');
  ASSERT_EQ(m.Run(PrinterMenu), Outcome::InputExhausted);
  EXPECT_TRUE(m.ScreenHas("prints raw lines,"));
  EXPECT_TRUE(m.ScreenHas("which an offset does not move."));
  EXPECT_EQ(support::ReadFile(Config()), "destination = file:LPT1.PRN\n");
}

// The test on a raw printer: one label framed by box lines, as raw bytes.
TEST_F(PrinterMenuTest, TheTestOfARawPrinterIsOneFramedLabel) {
  m.Key('T').Key(' ');
  ASSERT_EQ(m.Run(PrinterMenu), Outcome::InputExhausted);
  const std::string lpt = m.ReadFile("LPT1.PRN");
  EXPECT_EQ(lpt.substr(0, 37), "\xC9" + std::string(33, '\xCD') + "\xBB\r\n");
  EXPECT_NE(lpt.find("\xBA WrenLet Label test label"), std::string::npos);
  EXPECT_NE(lpt.find("\r\n\xC8" + std::string(33, '\xCD') + "\xBC\r\n\r\n"), std::string::npos);
  std::size_t lines = 0;
  for (char c : lpt) lines += c == '\n';
  EXPECT_EQ(lines, 6u);
}

}  // namespace
