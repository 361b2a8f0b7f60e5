// The Printer menu of the built program against the real queues of a
// private cupsd (RAW raw, PDF an office printer that gets sheets, DYMO and
// LABEL label printers) and a PDF file: each line of the menu driven as a
// user would, the choice kept in the settings files across a restart, and
// what the device got read back.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/hardening_support.h"
#include "print/render/sheet_template.h"
#include "printlab/device_decoders.h"
#include "printlab/print_lab.h"
#include "printlab/run_tool.h"
#include "support/cases.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using printlab::Queue;

constexpr double Mm = 72 / 25.4;

// The settings and state folders that outlive one run of the program.
class KeptSettings {
 public:
  fs::path Config() const { return dir_.Path() / "config"; }
  fs::path State() const { return dir_.Path() / "state"; }
  std::string ConfigText() const { return support::ReadFile(Config() / "wrenlet" / "wrenlet.conf"); }
  std::string StateText() const { return support::ReadFile(State() / "wrenlet" / "wrenlet.state"); }
  const fs::path& Dir() const { return dir_.Path(); }

 private:
  support::TempDir dir_{"wrenlet-kept"};
};

std::unique_ptr<e2e::Session> Start(printlab::PrintLab& lab, const KeptSettings& kept, const std::string& cwd = "") {
  e2e::Options o;
  hardening::WithoutCups(o);
  o.Env.push_back({"CUPS_SERVER", lab.Socket()});
  o.Env.push_back({"XDG_CONFIG_HOME", kept.Config().string()});
  o.Env.push_back({"XDG_STATE_HOME", kept.State().string()});
  std::vector<std::string> argv = {WRENLET_BINARY};
  if (!cwd.empty()) argv.insert(argv.end(), {"-C", cwd});
  return std::make_unique<e2e::Session>(argv, o);
}

void Wait(e2e::Session& s, std::string_view text) {
  ASSERT_TRUE(hardening::WaitText(s, text)) << text << "\n" << s.Screen();
}

// From the main menu into the Printer menu of Set Up.
void OpenPrinterMenu(e2e::Session& s) {
  Wait(s, "E = Exit Program");
  s.Send("S");
  Wait(s, "P = Printer");
  s.Send("P");
  Wait(s, "D = Destination");
  ASSERT_TRUE(s.WaitFor([&] { return s.Find("Offset").has_value(); }, hardening::ScreenWait)) << s.Screen();
}

// From the Printer menu back to the main menu.
void LeavePrinterMenu(e2e::Session& s) {
  s.Send("Q");
  Wait(s, "B = Background Color");
  s.Send("Q");
  ASSERT_TRUE(hardening::WaitBar(s, 4)) << s.Screen();
}

std::optional<int> Leave(e2e::Session& s) {
  EXPECT_TRUE(hardening::WaitText(s, "E = Exit Program")) << s.Screen();
  s.Send("E");
  EXPECT_TRUE(hardening::WaitText(s, hardening::ExitNotice)) << s.Screen();
  s.Send("x");
  return s.WaitExit(hardening::ExitWait);
}

// The letter of the destination list's line for a queue: " C = PDF ...".
std::string LetterOf(e2e::Session& s, const std::string& queue) {
  std::optional<std::pair<int, int>> at = s.Find("= " + queue + " ");
  if (!at) return "?";
  return s.Text(at->first - 2, at->second, 1);
}

// D, and the line of a CUPS queue.
void ChooseQueue(e2e::Session& s, const std::string& queue) {
  s.Send("D");
  Wait(s, "F = PDF file...");
  s.Send(LetterOf(s, queue));
  Wait(s, queue + ", a CUPS printer");
}

void ChoosePdfFile(e2e::Session& s, const std::string& name) {
  s.Send("D");
  Wait(s, "F = PDF file...");
  s.Send("F");
  Wait(s, "The PDF file to write the labels into");
  s.Send(name + "\r");
  Wait(s, "the PDF file ");
}

// A small free-style label of one line, one copy, from the main menu and
// back to it.  `startCell` above 1 expects the notice of a part-used sheet
// of that sheet.
void PrintSmall(e2e::Session& s, const std::string& line, int quantity = 1, int startCell = 1,
                const std::string& sheet = "Avery 5160") {
  Wait(s, "E = Exit Program");
  s.Send("L");
  Wait(s, "D = 3 1/2 by 15/16 Free Style");
  s.Send("D");
  Wait(s, "Input line 1");
  s.Send(line + "\r\r\r\r");
  Wait(s, "How many labels do you");
  s.Send(std::to_string(quantity) + "\r");
  Wait(s, "Qty to print = " + std::to_string(quantity));
  s.Send(" ");
  if (startCell > 1) {
    Wait(s, "This run begins at cell " + std::to_string(startCell) + " of ");
    Wait(s, "on the sheet of " + sheet + " the last run left part-used");
    s.Send(" ");
  }
  Wait(s, "A = 3 7/8 by 2 7/8 Address Label");
  s.Send("Q");
}

print::SheetTemplate Sheet(const char* name) {
  std::string why;
  std::optional<print::SheetTemplate> sheet = print::FindInstalledSheet(name, &why);
  if (!sheet) throw std::runtime_error(why);
  return *sheet;
}

// The cell of the sheet a word lies in, from 1; 0 for none.
int CellOf(const printlab::PdfWord& w, const print::SheetTemplate& sheet) {
  for (std::size_t i = 0; i < sheet.Cells.size(); ++i) {
    const print::SheetCell& c = sheet.Cells[i];
    if (w.XMin > c.X && w.XMax < c.X + sheet.CellWidth && w.YMin > c.Y && w.YMax < c.Y + sheet.CellHeight)
      return static_cast<int>(i) + 1;
  }
  return 0;
}

const printlab::PdfWord* Word(const printlab::PdfPage& page, const std::string& text) {
  for (const printlab::PdfWord& w : page.Words)
    if (w.Text == text) return &w;
  return nullptr;
}

// The jobs the queue's device got after the `before` it had, once there
// are n more.
std::vector<std::string> NewJobs(printlab::PrintLab& lab, Queue q, std::size_t before, std::size_t n) {
  std::vector<std::string> jobs = lab.WaitForDevice(q, before + n, 60s);
  if (jobs.size() < before) return {};
  return std::vector<std::string>(jobs.begin() + static_cast<long>(before), jobs.end());
}

class PrinterMenuLab : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::signal(SIGPIPE, SIG_IGN);
    lab_ = new printlab::PrintLab;
    std::string why;
    if (!lab_->Start(&why)) problem_ = why;
  }
  static void TearDownTestSuite() {
    delete lab_;
    lab_ = nullptr;
  }
  void SetUp() override { ASSERT_EQ(problem_, ""); }
  // How many jobs the queue's device has had so far.
  static std::size_t JobsSoFar(Queue q) { return lab_->WaitForDevice(q, 0, 0s).size(); }

  static printlab::PrintLab* lab_;
  static std::string problem_;
};
printlab::PrintLab* PrinterMenuLab::lab_ = nullptr;
std::string PrinterMenuLab::problem_;

// Each kind of destination, chosen in one run of the program, is where the
// next run prints: the device shows the label came out its way.  The
// server's default is DYMO, which none of them is.
TEST_F(PrinterMenuLab, TheDestinationChosenIsWhereTheNextRunPrints) {
  std::string out;
  ASSERT_TRUE(lab_->Cups().Admin({"lpadmin", "-d", "DYMO"}, &out)) << out;
  // What came out: the one new job of the queue, or the file in the
  // working folder.
  using Check = std::function<void(const std::string& got)>;
  struct Case {
    const char* what;
    const char* word;  // the label's one line
    std::function<void(e2e::Session&, const std::string& dir)> choose;
    const char* kept;  // the destination line of wrenlet.conf
    std::optional<Queue> queue;
    const char* file;  // otherwise
    Check check;
  } cases[] = {
      {"the raw queue", "Raw Wren", [](e2e::Session& s, const std::string&) { ChooseQueue(s, "RAW"); },
       "destination = cups:RAW", Queue::Raw, nullptr,
       [](const std::string& got) { EXPECT_NE(got.find("Raw Wren\r\n"), std::string::npos) << got; }},
      {"the sheet queue", "Sheetwren", [](e2e::Session& s, const std::string&) { ChooseQueue(s, "PDF"); },
       "destination = cups:PDF", Queue::Pdf, nullptr,
       [](const std::string& got) {
         auto pdf = printlab::ReadPdf(got);
         ASSERT_EQ(pdf.Error, "");
         ASSERT_EQ(pdf.Pages.size(), 1u);
         EXPECT_NEAR(pdf.Pages[0].Width, 612, 0.5);
         const printlab::PdfWord* w = Word(pdf.Pages[0], "Sheetwren");
         ASSERT_NE(w, nullptr);
         EXPECT_EQ(CellOf(*w, Sheet("Avery 5160")), 1);
       }},
      {"the label queue", "Labelwren", [](e2e::Session& s, const std::string&) { ChooseQueue(s, "LABEL"); },
       "destination = cups:LABEL", Queue::Label, nullptr,
       [](const std::string& got) {
         auto raster = printlab::ReadRaster(got);
         ASSERT_EQ(raster.Error, "");
         ASSERT_EQ(raster.Pages.size(), 1u);
         EXPECT_NEAR(raster.Pages[0].WidthInches() * raster.Pages[0].HeightInches(), 3.5 * 15 / 16, 0.1);
         EXPECT_GT(raster.Pages[0].Ink.Right(), 0);
       }},
      {"a PDF file", "Filewren", [](e2e::Session& s, const std::string& dir) { ChoosePdfFile(s, dir + "/run.pdf"); },
       "destination = pdf:", std::nullopt, "run.pdf",
       [](const std::string& got) {
         auto pdf = printlab::ReadPdf(got);
         ASSERT_EQ(pdf.Error, "");
         ASSERT_EQ(pdf.Pages.size(), 1u);
         EXPECT_NEAR(pdf.Pages[0].Width, 252, 0.01);
         EXPECT_EQ(pdf.Pages[0].Lines(), std::vector<std::string>{"Filewren"});
       }},
      {"LPT1.PRN", "Lptwren",
       [](e2e::Session& s, const std::string&) {
         s.Send("D");
         Wait(s, "L = LPT1.PRN");
         s.Send("L");
         Wait(s, "LPT1.PRN in the working folder");
       },
       "destination = file:LPT1.PRN", std::nullopt, "LPT1.PRN",
       [](const std::string& got) { EXPECT_NE(got.find("Lptwren\r\n"), std::string::npos) << got; }},
  };
  support::ForEachCase(cases, [&](const Case& c) {
    const KeptSettings kept;
    const support::TempDir work{"wrenlet-work"};
    const std::size_t before = c.queue ? JobsSoFar(*c.queue) : 0;
    {
      auto s = Start(*lab_, kept, work.Name());
      OpenPrinterMenu(*s);
      c.choose(*s, work.Name());
      LeavePrinterMenu(*s);
      EXPECT_EQ(Leave(*s), 0);
    }
    EXPECT_NE(kept.ConfigText().find(c.kept), std::string::npos) << kept.ConfigText();
    auto s = Start(*lab_, kept, work.Name());
    PrintSmall(*s, c.word);
    EXPECT_EQ(Leave(*s), 0);
    if (c.queue) {
      const std::vector<std::string> jobs = NewJobs(*lab_, *c.queue, before, 1);
      ASSERT_EQ(jobs.size(), 1u) << lab_->Cups().ErrorLog();
      c.check(jobs[0]);
    } else {
      c.check(support::ReadFile(work.Path() / c.file));
    }
  });
}

// The pages of a PDF job, each page's words, with the cells of the sheet
// the word was found in.
std::vector<int> CellsOfWord(const std::string& job, const std::string& word, const print::SheetTemplate& sheet) {
  std::vector<int> cells;
  printlab::PdfReport pdf = printlab::ReadPdf(job);
  EXPECT_EQ(pdf.Error, "");
  for (const printlab::PdfPage& page : pdf.Pages)
    for (const printlab::PdfWord& w : page.Words)
      if (w.Text == word) cells.push_back(CellOf(w, sheet));
  return cells;
}

// Two runs of one label each, the second in a new run of the program, go
// into cells 1 and 2 of the same sheet; the second is told which cell and
// sheet to feed.  The next cell set by hand holds, and a full sheet starts
// the next run at cell 1.
TEST_F(PrinterMenuLab, RunsOnASheetGoOnFromTheNextCell) {
  const std::size_t before = JobsSoFar(Queue::Pdf);
  const KeptSettings kept;
  const print::SheetTemplate sheet = Sheet("Avery 5160");
  {
    auto s = Start(*lab_, kept);
    OpenPrinterMenu(*s);
    ChooseQueue(*s, "PDF");
    Wait(*s, "1 of 30 on Avery 5160");
    LeavePrinterMenu(*s);
    PrintSmall(*s, "First");
    EXPECT_EQ(Leave(*s), 0);
  }
  EXPECT_NE(kept.StateText().find("next-cell[cups:PDF][Avery 5160] = 2"), std::string::npos) << kept.StateText();
  {
    auto s = Start(*lab_, kept);
    PrintSmall(*s, "Second", 1, 2);
    // C: the next cell by hand, then a run of two across the sheet's end.
    OpenPrinterMenu(*s);
    Wait(*s, "3 of 30 on Avery 5160");
    s->Send("C");
    Wait(*s, "The next cell of which sheet?");
    s->Send("S");
    Wait(*s, "begins at cell 3.");
    s->Send("30\r");
    Wait(*s, "30 of 30 on Avery 5160");
    LeavePrinterMenu(*s);
    PrintSmall(*s, "Across", 2, 30);
    PrintSmall(*s, "Third", 1, 2);
    EXPECT_EQ(Leave(*s), 0);
  }
  const std::vector<std::string> jobs = NewJobs(*lab_, Queue::Pdf, before, 4);
  ASSERT_EQ(jobs.size(), 4u) << lab_->Cups().ErrorLog();
  EXPECT_EQ(CellsOfWord(jobs[0], "First", sheet), std::vector<int>{1});
  EXPECT_EQ(CellsOfWord(jobs[1], "Second", sheet), std::vector<int>{2});
  EXPECT_EQ(CellsOfWord(jobs[2], "Across", sheet), (std::vector<int>{30, 1}));
  EXPECT_EQ(printlab::ReadPdf(jobs[2]).Pages.size(), 2u);
  EXPECT_EQ(CellsOfWord(jobs[3], "Third", sheet), std::vector<int>{2});
}

// The top left corner of the word's box on the first page it is on.
std::pair<double, double> CornerOf(const std::string& pdfBytes, const std::string& word) {
  printlab::PdfReport pdf = printlab::ReadPdf(pdfBytes);
  EXPECT_EQ(pdf.Error, "");
  for (const printlab::PdfPage& page : pdf.Pages)
    if (const printlab::PdfWord* w = Word(page, word)) return {w->XMin, w->YMin};
  ADD_FAILURE() << "no word " << word;
  return {0, 0};
}

// O: an offset moves the text by that much on the page, on label pages (a
// PDF file) and on sheets (the office queue), and holds in the next run of
// the program.
TEST_F(PrinterMenuLab, AnOffsetMovesTheTextByThatMuch) {
  struct Case {
    const char* what;
    bool file;
  } cases[] = {{"label pages in a PDF file", true}, {"sheets on the office queue", false}};
  support::ForEachCase(cases, [&](const Case& c) {
    const KeptSettings kept;
    const std::string pdf = (kept.Dir() / "nudged.pdf").string();
    const std::size_t before = JobsSoFar(Queue::Pdf);
    std::string plain;
    {
      auto s = Start(*lab_, kept);
      OpenPrinterMenu(*s);
      if (c.file) ChoosePdfFile(*s, pdf);
      else ChooseQueue(*s, "PDF");
      LeavePrinterMenu(*s);
      PrintSmall(*s, "Nudge");
      if (c.file) plain = support::ReadFile(pdf);
      OpenPrinterMenu(*s);
      s->Send("O");
      Wait(*s, "Move the labels across by how many mm");
      s->Send("2.0\r");
      Wait(*s, "Move the labels down by how many mm");
      s->Send("-1.5\r");
      Wait(*s, "2.0 mm across, -1.5 mm down");
      if (!c.file) {
        // The nudged run in the same cell: a cell at the paper's edge has
        // its text kept inside what the printer prints, as the next has not.
        s->Send("C");
        Wait(*s, "The next cell of which sheet?");
        s->Send("S");
        Wait(*s, "begins at cell 2.");
        s->Send("1\r");
        Wait(*s, "1 of 30 on Avery 5160");
      }
      LeavePrinterMenu(*s);
      EXPECT_EQ(Leave(*s), 0);
    }
    auto s = Start(*lab_, kept);
    PrintSmall(*s, "Nudge", 1, 1);
    EXPECT_EQ(Leave(*s), 0);
    std::string nudged;
    if (c.file) {
      nudged = support::ReadFile(pdf);
    } else {
      const std::vector<std::string> jobs = NewJobs(*lab_, Queue::Pdf, before, 2);
      ASSERT_EQ(jobs.size(), 2u) << lab_->Cups().ErrorLog();
      plain = jobs[0];
      nudged = jobs[1];
    }
    auto [x0, y0] = CornerOf(plain, "Nudge");
    auto [x1, y1] = CornerOf(nudged, "Nudge");
    EXPECT_NEAR(x1 - x0, 2.0 * Mm, 0.1);
    EXPECT_NEAR(y1 - y0, -1.5 * Mm, 0.1);
  });
}

// Whether a stretch of the ink map, a few dots either side of the line
// from (x0, y0) to (x1, y1) (a row or a column), is inked along most of it.
bool InkedAlong(const printlab::InkMap& ink, int x0, int y0, int x1, int y1) {
  int along = 0, inked = 0;
  for (int k = 0;; ++k) {
    const int x = x0 == x1 ? x0 : x0 + k, y = y0 == y1 ? y0 : y0 + k;
    if (x > x1 || y > y1) break;
    ++along;
    bool hit = false;
    for (int d = -3; d <= 3 && !hit; ++d) {
      const int px = x0 == x1 ? x + d : x, py = x0 == x1 ? y : y + d;
      hit = px >= 0 && py >= 0 && px < ink.Width && py < ink.Height && ink.At(px, py);
    }
    if (hit) ++inked;
  }
  return along > 0 && inked * 10 >= along * 9;
}

// T on a sheet: one page with every cell's edge and its number in it; on a
// label printer, one label framed at its edges.
TEST_F(PrinterMenuLab, TheTestSheetShowsEveryCellWithItsNumber) {
  const std::size_t sheetsBefore = JobsSoFar(Queue::Pdf), labelsBefore = JobsSoFar(Queue::Dymo);
  const KeptSettings kept;
  auto s = Start(*lab_, kept);
  OpenPrinterMenu(*s);
  ChooseQueue(*s, "PDF");
  s->Send("T");
  Wait(*s, "The test of which sheet?");
  s->Send("S");
  Wait(*s, "the 30 cells of Avery 5160, each with its edge and number.");
  s->Send(" ");
  Wait(*s, "D = Destination");
  ChooseQueue(*s, "DYMO");
  s->Send("T");
  Wait(*s, "one small label, framed by its edge.");
  s->Send(" ");
  Wait(*s, "D = Destination");
  // The test moves no next cell.
  ChooseQueue(*s, "PDF");
  Wait(*s, "1 of 30 on Avery 5160");
  LeavePrinterMenu(*s);
  EXPECT_EQ(Leave(*s), 0);

  const std::vector<std::string> jobs = NewJobs(*lab_, Queue::Pdf, sheetsBefore, 1);
  ASSERT_EQ(jobs.size(), 1u) << lab_->Cups().ErrorLog();
  const print::SheetTemplate sheet = Sheet("Avery 5160");
  printlab::PdfReport pdf = printlab::ReadPdf(jobs[0]);
  ASSERT_EQ(pdf.Error, "");
  ASSERT_EQ(pdf.Pages.size(), 1u);
  for (int cell = 1; cell <= 30; ++cell) {
    const printlab::PdfWord* w = Word(pdf.Pages[0], std::to_string(cell));
    ASSERT_NE(w, nullptr) << cell;
    EXPECT_EQ(CellOf(*w, sheet), cell);
  }
  constexpr int Dpi = 150;
  const printlab::PdfPicture picture = printlab::DrawPdfPage(jobs[0], 1, Dpi);
  ASSERT_EQ(picture.Error, "");
  const auto dot = [](double points) { return static_cast<int>(std::lround(points * Dpi / 72)); };
  for (const print::SheetCell& c : sheet.Cells) {
    // Each edge's middle half, clear of the rounded corners.
    const int left = dot(c.X), right = dot(c.X + sheet.CellWidth), top = dot(c.Y), bottom = dot(c.Y + sheet.CellHeight);
    const int w = right - left, h = bottom - top;
    EXPECT_TRUE(InkedAlong(picture.Ink, left, top + h / 4, left, bottom - h / 4)) << c.X << "," << c.Y;
    EXPECT_TRUE(InkedAlong(picture.Ink, right, top + h / 4, right, bottom - h / 4)) << c.X << "," << c.Y;
    EXPECT_TRUE(InkedAlong(picture.Ink, left + w / 4, top, right - w / 4, top)) << c.X << "," << c.Y;
    EXPECT_TRUE(InkedAlong(picture.Ink, left + w / 4, bottom, right - w / 4, bottom)) << c.X << "," << c.Y;
  }

  const std::vector<std::string> labels = NewJobs(*lab_, Queue::Dymo, labelsBefore, 1);
  ASSERT_EQ(labels.size(), 1u) << lab_->Cups().ErrorLog();
  printlab::DymoReport dymo = printlab::ReadDymo(labels[0]);
  ASSERT_EQ(dymo.Error, "");
  ASSERT_EQ(dymo.Labels.size(), 1u);
  const printlab::InkMap& ink = dymo.Labels[0].Ink;
  ASSERT_GE(ink.Left(), 0);
  const int l = ink.Left(), r = ink.Right(), t = ink.Top(), b = ink.Bottom();
  // The frame: ink along all four sides of what is inked, which is most of
  // the label (its lines of text end a little inside the label's edges).
  EXPECT_GT(r - l, ink.Width * 2 / 3);
  EXPECT_GT(b - t, ink.Height * 2 / 3);
  EXPECT_TRUE(InkedAlong(ink, l + 1, t + 5, l + 1, b - 5));
  EXPECT_TRUE(InkedAlong(ink, r - 1, t + 5, r - 1, b - 5));
  EXPECT_TRUE(InkedAlong(ink, l + 5, t + 1, r - 5, t + 1));
  EXPECT_TRUE(InkedAlong(ink, l + 5, b - 1, r - 5, b - 1));
}

// S: typing narrows the templates to those whose part begins so, and the
// sheet chosen is what the next run of the program prints on.
TEST_F(PrinterMenuLab, TheSheetChosenIsWhatTheNextRunPrintsOn) {
  const KeptSettings kept;
  const std::string pdf = (kept.Dir() / "sheet.pdf").string();
  {
    auto s = Start(*lab_, kept);
    OpenPrinterMenu(*s);
    ChoosePdfFile(*s, pdf);
    s->Send("S");
    Wait(*s, "Type to narrow the list: _");
    s->Send("5163");
    Wait(*s, "Type to narrow the list: 5163_");
    // The bar on the first template, whose part begins with what was typed,
    // on the line under the one typed into.
    const auto barOn5163 = [&] {
      const std::optional<std::pair<int, int>> typed = s->Find("Type to narrow the list: 5163_");
      const std::optional<std::pair<int, int>> first = s->Find("Avery 5163 ");
      if (!typed || !first || first->second != typed->second + 1) return false;
      const e2e::Cell bar = s->At(first->first, first->second);
      return bar.Fg == e2e::AnsiOf(13) && bar.Bg == e2e::AnsiOf(0);
    };
    ASSERT_TRUE(s->WaitFor(barOn5163, hardening::ScreenWait)) << s->Screen();
    s->Send("\r");
    Wait(*s, "Sheet        Avery 5163");
    Wait(*s, "1 of 10 on Avery 5163");
    LeavePrinterMenu(*s);
    EXPECT_EQ(Leave(*s), 0);
  }
  EXPECT_NE(kept.ConfigText().find("sheet[pdf:" + pdf + "] = Avery 5163"), std::string::npos) << kept.ConfigText();
  auto s = Start(*lab_, kept);
  PrintSmall(*s, "Chosen");
  EXPECT_EQ(Leave(*s), 0);
  const std::string printed = support::ReadFile(pdf);
  EXPECT_EQ(CellsOfWord(printed, "Chosen", Sheet("Avery 5163")), std::vector<int>{1});
  EXPECT_NEAR(printlab::ReadPdf(printed).Pages.at(0).Width, 612, 0.5);
}

// wrenlet print reads the same settings file, written here by hand as
// wrenlet(5) describes it; an option or the environment wins for one run.
TEST(PrintCommandSettings, TheCommandPrintsWhereTheSettingsSayUnlessTold) {
  const KeptSettings kept;
  const std::string dir = kept.Dir().string(), pdf = dir + "/kept.pdf";
  fs::create_directories(kept.Config() / "wrenlet");
  support::WriteFile(kept.Config() / "wrenlet" / "wrenlet.conf",
                     "# by hand\n"
                     "destination = pdf:" +
                         pdf +
                         "\n"
                         "sheet[pdf:" +
                         pdf +
                         "] = Avery 5163\n"
                         "offset-across[pdf:" +
                         pdf +
                         "] = 1.0\n"
                         "a-later-key = kept\n");
  struct Case {
    const char* what;
    std::vector<std::string> args, env;
    const char* file;
    const char* sheet;  // nullptr: label pages
  } cases[] = {
      {"the settings", {}, {}, "kept.pdf", "Avery 5163"},
      {"WRENLET_SHEET over the sheet", {}, {"WRENLET_SHEET=Avery 5160"}, "kept.pdf", "Avery 5160"},
      {"-o over the destination", {"-o", "other.pdf"}, {}, "other.pdf", nullptr},
  };
  support::ForEachCase(cases, [&](const Case& c) {
    std::vector<std::string> argv = {WRENLET_BINARY, "-C", dir, "print", "small", "--text", "Cmdwren"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::vector<std::string> env = {"XDG_CONFIG_HOME=" + kept.Config().string(),
                                    "XDG_STATE_HOME=" + kept.State().string()};
    env.insert(env.end(), c.env.begin(), c.env.end());
    const printlab::ToolResult r = printlab::RunTool(argv, env);
    ASSERT_EQ(r.Status, 0) << r.Output;
    const std::string printed = support::ReadFile(kept.Dir() / c.file);
    if (c.sheet) {
      EXPECT_EQ(CellsOfWord(printed, "Cmdwren", Sheet(c.sheet)), std::vector<int>{1});
      // 1 mm to the right of where the cell's text begins.
      const print::SheetTemplate sheet = Sheet(c.sheet);
      const double margin = std::min({sheet.MarkupMargin, sheet.CellWidth / 4, sheet.CellHeight / 4});
      EXPECT_NEAR(CornerOf(printed, "Cmdwren").first, sheet.Cells[0].X + margin + 1 * Mm, 1.0);
    } else {
      EXPECT_NEAR(printlab::ReadPdf(printed).Pages.at(0).Width, 252, 0.01);
    }
  });
  // The command changed none of it.
  EXPECT_NE(kept.ConfigText().find("a-later-key = kept"), std::string::npos);
  EXPECT_FALSE(fs::exists(kept.State()));
}

}  // namespace
