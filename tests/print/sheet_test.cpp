// Sheet templates as glabels-data writes them, and labels laid out on them:
// which cell each label lands in, the text shrunk to fit a cell and cut
// below the smallest size, cell outlines for a test print.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "print/print_fixture.h"
#include "print/render/label_renderer.h"
#include "print/render/rendered_job.h"
#include "print/render/sheet_template.h"
#include "printlab/device_decoders.h"
#include "support/cases.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

using namespace printtest;
using print::LabelRenderer;
using print::LabelStock;
using print::SheetTemplate;
using print::TemplateCatalog;

constexpr double Inch = 72;

// A 5160-like sheet and a few awkward entries beside it.
constexpr char TestTemplates[] = R"(<?xml version="1.0"?>
<!DOCTYPE Glabels-templates SYSTEM "glabels-3.0.dtd">
<Glabels-templates>
  <!-- three across, ten down -->
  <Template brand="Test" part="30" size="US-Letter" _description="Address &amp; more">
    <Meta category="label"/>
    <Label-rectangle id="0" width="2.625in" height="1in" round="0.0625in">
      <Markup-margin size="0.0625in"/>
      <Layout nx="3" ny="10" x0="0.15625in" y0="0.5in" dx="2.78125in" dy="1in"/>
    </Label-rectangle>
  </Template>
  <Template brand="Test" part="30B" equiv="30"/>
  <Template brand="Test" part="GONE" equiv="NOWHERE"/>
  <Template brand="Test" part="ROUND" size="A4">
    <Label-round id="0" radius="1in"><Layout nx="2" ny="2" x0="0" y0="0" dx="2in" dy="2in"/></Label-round>
  </Template>
  <Template brand="Test" part="ODD" size="Other" width="100mm" height="50mm">
    <Label-rectangle id="0" width="90mm" height="40mm">
      <Layout nx="1" ny="1" x0="5mm" y0="5mm" dx="0" dy="0"/>
    </Label-rectangle>
  </Template>
  <Template brand="Other" part="30" size="A4">
    <Label-rectangle id="0" width="50mm" height="20mm">
      <Layout nx="1" ny="1" x0="0" y0="0" dx="0" dy="0"/>
    </Label-rectangle>
  </Template>
</Glabels-templates>
)";

TemplateCatalog TestCatalog() {
  TemplateCatalog c;
  std::string why;
  EXPECT_TRUE(c.LoadTemplates(TestTemplates, "test", &why)) << why;
  return c;
}

SheetTemplate TestSheet() {
  std::string why;
  auto s = TestCatalog().Find("Test 30", &why);
  EXPECT_TRUE(s) << why;
  return *s;
}

TEST(SheetLengths, UnitsAsTemplateFilesWriteThem) {
  struct Case {
    const char* text;
    double points;
  } cases[] = {{"1in", 72},        {"2.5in", 180}, {"25.4mm", 72},  {"2.54cm", 72}, {"1pc", 12},
               {"280.8pt", 280.8}, {"12", 12},     {" 0.5in ", 36}, {"-1in", -72}};
  for (const Case& c : cases) {
    auto v = print::ParseLength(c.text);
    ASSERT_TRUE(v) << c.text;
    EXPECT_NEAR(*v, c.points, 1e-9) << c.text;
  }
  for (const char* bad : {"", "in", "1 furlong", "1.2.3in", "abc"}) EXPECT_FALSE(print::ParseLength(bad)) << bad;
}

TEST(SheetCatalog, ReadsCellsAcrossThenDown) {
  SheetTemplate s = TestSheet();
  EXPECT_EQ(s.Name(), "Test 30");
  EXPECT_EQ(s.Description, "Address & more");
  EXPECT_NEAR(s.PaperWidth, 8.5 * Inch, 1e-9);
  EXPECT_NEAR(s.PaperHeight, 11 * Inch, 1e-9);
  EXPECT_NEAR(s.CellWidth, 2.625 * Inch, 1e-9);
  EXPECT_NEAR(s.MarkupMargin, 0.0625 * Inch, 1e-9);
  ASSERT_EQ(s.Cells.size(), 30u);
  EXPECT_NEAR(s.Cells[1].X, (0.15625 + 2.78125) * Inch, 1e-9);
  EXPECT_NEAR(s.Cells[1].Y, 0.5 * Inch, 1e-9);
  EXPECT_NEAR(s.Cells[3].X, 0.15625 * Inch, 1e-9);
  EXPECT_NEAR(s.Cells[3].Y, 1.5 * Inch, 1e-9);
  EXPECT_NEAR(s.Cells[29].Y, 9.5 * Inch, 1e-9);
}

TEST(SheetCatalog, NamesAsUsersTypeThemAndWhyOthersFail) {
  TemplateCatalog c = TestCatalog();
  std::string why;
  for (const char* name : {"Test 30", "test-30", "TEST_30", "  test   30 "}) EXPECT_TRUE(c.Find(name, &why)) << name;
  // An equivalent part is the other part's sheet under its own number.
  auto same = c.Find("test 30b", &why);
  ASSERT_TRUE(same) << why;
  EXPECT_EQ(same->Part, "30B");
  EXPECT_EQ(same->Cells.size(), 30u);
  // A part only one brand makes needs no brand.
  auto odd = c.Find("odd", &why);
  ASSERT_TRUE(odd) << why;
  EXPECT_NEAR(odd->PaperWidth, 100 * 72 / 25.4, 1e-9);
  EXPECT_NEAR(odd->Cells[0].X, 5 * 72 / 25.4, 1e-9);

  struct Refusal {
    const char* name;
    const char* reason;
  } refusals[] = {
      {"Test GONE", "sheet template Test GONE is the same as Test NOWHERE, which is not there"},
      {"Test ROUND", "sheet template Test ROUND cannot be used: its labels are not rectangles (round)"},
      {"Avery 99999", "no sheet template is named Avery 99999"},
      {"30", "several brands make part 30 (Other 30, Test 30): name the brand too"},
  };
  for (const Refusal& r : refusals) {
    why.clear();
    EXPECT_FALSE(c.Find(r.name, &why)) << r.name;
    EXPECT_EQ(why, r.reason);
  }
}

// A file that is not well-formed XML is refused with the line of its
// fault; an entity the file declares to come from elsewhere is never read.
TEST(SheetCatalog, MalformedFilesAreRefusedAndNothingOutsideIsRead) {
  const support::TempDir dir("wl-sheets");
  const std::string secret = (dir.Path() / "secret").string();
  support::WriteFile(dir.Path() / "secret", "LEAKED");
  struct Case {
    const char* what;
    std::string xml;
    const char* reason;  // the start of why
  } cases[] = {
      {"a tag left open", "<Glabels-templates>\n<Template brand=\"A\" part=\"1\" size=\"A4\">\n</Glabels-templates>\n",
       "test: line 3: "},
      {"an attribute without quotes", "<Glabels-templates>\n<Template brand=A/></Glabels-templates>", "test: line 2: "},
      {"an external entity",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE t [<!ENTITY x SYSTEM \"file://" + secret +
           "\">]>\n<Glabels-templates><Template brand=\"&x;\" part=\"1\" equiv=\"2\"/></Glabels-templates>",
       "test: line 3: "},
  };
  support::ForEachCase(cases, [](const Case& c) {
    TemplateCatalog catalog;
    std::string why;
    EXPECT_FALSE(catalog.LoadTemplates(c.xml, "test", &why));
    EXPECT_EQ(why.rfind(c.reason, 0), 0u) << why;
    EXPECT_EQ(why.find("LEAKED"), std::string::npos) << why;
  });
}

TEST(SheetCatalog, TheInstalledTemplatesHoldTheDefaultSheets) {
  TemplateCatalog c;
  std::string why;
  for (const auto& folder : TemplateCatalog::DefaultFolders()) c.LoadFolder(folder);
  EXPECT_EQ(c.Skipped(), std::vector<std::string>{}) << "glabels-data's own templates are all kept";
  struct Case {
    LabelStock stock;
    print::Paper paper;
    const char* name;
    std::size_t cells;
    double paperWidth, cellWidth, cellHeight;
  } cases[] = {
      {LabelStock::Small, print::Paper::Letter, "Avery 5160", 30, 612, 2.625 * Inch, 1 * Inch},
      {LabelStock::Small, print::Paper::A4, "Avery 7160", 21, 210 * 72 / 25.4, 181.4, 108},
      {LabelStock::Large, print::Paper::Letter, "Avery 5164", 6, 612, 4 * Inch, 3.333333333 * Inch},
      {LabelStock::Large, print::Paper::A4, "Avery 7165", 8, 210 * 72 / 25.4, 280.8, 191.991},
      {LabelStock::Large, print::Paper::Other, "Avery 5164", 6, 612, 4 * Inch, 3.333333333 * Inch},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(print::DefaultSheetName(k.stock, k.paper), k.name);
    auto s = c.Find(k.name, &why);
    ASSERT_TRUE(s) << k.name << ": " << why;
    EXPECT_EQ(s->Cells.size(), k.cells) << k.name;
    EXPECT_NEAR(s->PaperWidth, k.paperWidth, 0.01) << k.name;
    EXPECT_NEAR(s->CellWidth, k.cellWidth, 0.01) << k.name;
    EXPECT_NEAR(s->CellHeight, k.cellHeight, 0.01) << k.name;
  }
  // The same sheet under another of its part numbers.
  auto equiv = c.Find("Avery 8160", &why);
  ASSERT_TRUE(equiv) << why;
  EXPECT_EQ(equiv->Cells.size(), 30u);
}

// A template whose sizes make no sheet is left out with one line, not kept
// to fail when it is named: another of its name still prints.
TEST(SheetCatalog, TemplatesOfAbsurdSizesAreLeftOutWithOneLineEach) {
  // Part `part` of brand Bad on `page`, its labels `label` laid out as `layout`.
  const auto sheet = [](const std::string& part, const std::string& page, const std::string& label,
                        const std::string& layout) {
    std::string xml = R"(<Template brand="Bad" part=")" + part + R"(" )" + page + R"(><Label-rectangle id="0" )";
    xml += label + ">" + layout + "</Label-rectangle></Template>\n";
    return xml;
  };
  const std::string cell = R"(<Layout nx="1" ny="1" x0="0" y0="0"/>)";
  const std::string letter = R"(size="US-Letter")", inch = R"(width="1in" height="1in")";
  struct Case {
    const char* what;
    std::string xml;
    const char* reason;
  } cases[] = {
      {"a page over the PDF limit", sheet("1", R"(size="Other" width="300in" height="11in")", inch, cell),
       "its page (300 x 11 in) is larger than a PDF page can be (200 x 200 in)"},
      {"a page of no size", sheet("2", R"(size="Other" width="0" height="11in")", inch, cell),
       "its page size is zero or less"},
      {"labels of a negative size", sheet("3", letter, R"(width="-1in" height="1in")", cell),
       "its label size is zero or less"},
      {"labels wider than the page", sheet("4", letter, R"(width="9in" height="1in")", cell),
       "its labels (9 x 1 in) are larger than its page (8.5 x 11 in)"},
      {"a label size past any number", sheet("5", letter, R"(width="1e999in" height="1in")", cell),
       "its labels (inf x 1 in) are larger than its page (8.5 x 11 in)"},
      {"more labels than any sheet",
       sheet("6", letter, inch, R"(<Layout nx="1000" ny="1000" x0="0" y0="0" dx="0" dy="0"/>)"),
       "it has more than 10000 labels on a sheet"},
      {"labels far off the page", sheet("7", letter, inch, R"(<Layout nx="2" ny="1" x0="0" y0="0" dx="1e300in"/>)"),
       "its labels lie far off the page"},
      {"a margin less than zero", sheet("8", letter, inch, R"(<Markup-margin size="-2pt"/>)" + cell),
       "its corner radius or its text margin is out of range"},
  };
  support::ForEachCase(cases, [&](const Case& c) {
    TemplateCatalog catalog = TestCatalog();
    std::string why;
    ASSERT_TRUE(catalog.LoadTemplates(c.xml, "bad.xml", &why)) << why;
    ASSERT_EQ(catalog.Skipped().size(), 1u);
    const std::string part = c.xml.substr(c.xml.find(R"(part=")") + 6, 1);
    EXPECT_EQ(catalog.Skipped()[0], "skipped sheet template Bad " + part + " of bad.xml: " + c.reason);
    EXPECT_FALSE(catalog.Find("Bad " + part, &why));
    EXPECT_EQ(why, "no sheet template is named Bad " + part);
  });
  // Skipped, a bad copy leaves the good one of the same name in use.
  TemplateCatalog catalog = TestCatalog();
  std::string why;
  ASSERT_TRUE(catalog.LoadTemplates(
      R"(<Template brand="Test" part="30" size="US-Letter"><Label-rectangle id="0" width="1in" height="0">)" + cell +
          "</Label-rectangle></Template>",
      "mine.xml", &why));
  auto kept = catalog.Find("Test 30", &why);
  ASSERT_TRUE(kept) << why;
  EXPECT_EQ(kept->Cells.size(), 30u);
}

// A file that is no template file is left out whole, even the templates it
// held before the fault; the catalogue keeps what it had.
TEST(SheetCatalog, AFileThatIsNoTemplateFileIsLeftOutWhole) {
  TemplateCatalog catalog = TestCatalog();
  const std::size_t before = catalog.Size();
  std::string why;
  EXPECT_FALSE(catalog.LoadTemplates(
      R"(<Template brand="Half" part="1" size="US-Letter"><Label-rectangle id="0" width="1in" height="1in">)"
      R"(<Layout nx="1" ny="1" x0="0" y0="0"/></Label-rectangle></Template>)"
      "\n"
      R"(<Template brand="Half" part="2")",
      "half.xml", &why));
  EXPECT_EQ(why, "half.xml: line 2: Extra content at the end of the document");
  EXPECT_EQ(catalog.Size(), before);
  EXPECT_FALSE(catalog.Find("Half 1", &why));
  EXPECT_TRUE(catalog.Find("Test 30", &why)) << why;
}

// Small labels as the program prints them: six lines, text on 1 to 4.
std::vector<std::string> Small(const char* first, const char* second = "") {
  return {"", Cp437(first), Cp437(second), "", "", ""};
}

struct SheetRun {
  MemoryOut out;
  printlab::PdfReport pdf;
  int cut = 0;
  double lastSize = 0;
};

SheetRun RunSheet(const std::vector<std::vector<std::string>>& labels, int start = 1, bool outline = false) {
  SheetRun run;
  LabelRenderer r(run.out, {TestSheet(), start, outline, {}});
  for (const auto& l : labels) r.AddLabel(LabelFromCodePage(LabelStock::Small, l));
  r.Finish();
  run.cut = r.CutLabels();
  run.lastSize = r.LastFontSize();
  run.pdf = printlab::ReadPdf(run.out.data);
  return run;
}

TEST(Sheets, LabelsFillTheCellsInOrderAndGoOnToTheNextSheet) {
  std::vector<std::vector<std::string>> labels;
  for (int k = 1; k <= 31; ++k) labels.push_back(Small(std::string("N").append(std::to_string(k)).c_str(), "Öl"));
  SheetRun run = RunSheet(labels);
  ASSERT_EQ(run.pdf.Error, "");
  ASSERT_EQ(run.pdf.Pages.size(), 2u);
  const SheetTemplate s = TestSheet();
  EXPECT_NEAR(run.pdf.Pages[0].Width, 612, 0.01);
  EXPECT_NEAR(run.pdf.Pages[0].Height, 792, 0.01);
  for (int k = 1; k <= 31; ++k) {
    const auto& page = run.pdf.Pages[k <= 30 ? 0 : 1];
    const print::SheetCell& cell = s.Cells[static_cast<std::size_t>((k - 1) % 30)];
    const PdfWordRef w = FindIn(page, std::string("N").append(std::to_string(k)));
    ASSERT_TRUE(w) << k;
    // The text keeps the cell's margin at the left and sits inside it.
    EXPECT_NEAR(w->XMin, cell.X + s.MarkupMargin, 0.05) << k;
    EXPECT_GT(w->YMin, cell.Y) << k;
    EXPECT_LT(w->YMax, cell.Y + s.CellHeight) << k;
  }
  EXPECT_EQ(run.pdf.Pages[1].Words.size(), 2u);
  EXPECT_EQ(run.cut, 0);
}

TEST(Sheets, APartUsedSheetStartsAtTheCellAsked) {
  SheetRun run = RunSheet({Small("First"), Small("Second")}, 5);
  ASSERT_EQ(run.pdf.Pages.size(), 1u);
  const SheetTemplate s = TestSheet();
  EXPECT_NEAR(FindIn(run.pdf.Pages[0], "First")->XMin, s.Cells[4].X + s.MarkupMargin, 0.05);
  EXPECT_GT(FindIn(run.pdf.Pages[0], "First")->YMin, s.Cells[4].Y);
  EXPECT_NEAR(FindIn(run.pdf.Pages[0], "Second")->XMin, s.Cells[5].X + s.MarkupMargin, 0.05);
  // The last cell, then the next sheet from its first cell.
  SheetRun late = RunSheet({Small("Last"), Small("Next")}, 30);
  ASSERT_EQ(late.pdf.Pages.size(), 2u);
  EXPECT_TRUE(FindIn(late.pdf.Pages[0], "Last"));
  EXPECT_NEAR(FindIn(late.pdf.Pages[1], "Next")->XMin, s.Cells[0].X + s.MarkupMargin, 0.05);
}

TEST(Sheets, TextShrinksToTheCellThenIsCutAtSixPoints) {
  const SheetTemplate s = TestSheet();
  const double room = s.CellWidth - 2 * s.MarkupMargin;  // 2.5 in: 25 columns at full size
  struct Case {
    std::size_t columns;
    bool cut;
  } cases[] = {{20, false}, {25, false}, {40, false}, {60, true}};
  for (const Case& c : cases) {
    std::string line(c.columns, 'w');
    line.front() = line.back() = 'W';
    SheetRun run = RunSheet({Small(line.c_str(), "Zoë")});
    ASSERT_EQ(run.pdf.Pages.size(), 1u);
    const PdfWordRef w = FindIn(run.pdf.Pages[0], line);
    ASSERT_TRUE(w) << c.columns;
    EXPECT_EQ(run.cut, c.cut ? 1 : 0) << c.columns;
    const double fullWidth = static_cast<double>(c.columns) * 7.2;
    if (!c.cut) {
      EXPECT_NEAR(w->XMax - w->XMin, std::min(fullWidth, room), 0.3) << c.columns;
    } else {
      EXPECT_NEAR(run.lastSize, 6, 1e-9);
      // Drawn at 6 pt, wider than the cell, and no ink past the cell's edge.
      EXPECT_GT(w->XMax - w->XMin, room);
      auto pic = printlab::DrawPdfPage(run.out.data, 1, 72);
      ASSERT_EQ(pic.Error, "");
      const int right = static_cast<int>(s.Cells[0].X + s.CellWidth);
      for (int y = static_cast<int>(s.Cells[0].Y); y < static_cast<int>(s.Cells[0].Y + s.CellHeight); ++y)
        for (int x = right + 1; x < static_cast<int>(s.Cells[1].X); ++x)
          ASSERT_FALSE(pic.Ink.At(x, y)) << x << "," << y;
    }
    // The second line shrinks with the first: one size for the label.
    const PdfWordRef z = FindIn(run.pdf.Pages[0], "Zoë");
    ASSERT_TRUE(z);
    EXPECT_NEAR((z->XMax - z->XMin) / 3, (w->XMax - w->XMin) / static_cast<double>(c.columns), 0.05) << c.columns;
  }
}

// One size for the run: a long line in one label shrinks every label of
// the sheet with it, so no sheet mixes sizes.
TEST(Sheets, EveryLabelOfARunIsDrawnAtOneSize) {
  const std::string wide = "W" + std::string(38, 'w') + "W";  // 40 columns in a 25-column cell
  SheetRun run = RunSheet({Small("Anna", "Zoë"), Small(wide.c_str(), "Zoë"), Small("Ben", "Zoë")});
  ASSERT_EQ(run.pdf.Pages.size(), 1u);
  std::vector<const printlab::PdfWord*> zoes;
  for (const auto& w : run.pdf.Pages[0].Words)
    if (w.Text == "Zoë") zoes.push_back(&w);
  ASSERT_EQ(zoes.size(), 3u);
  const double width = zoes[1]->XMax - zoes[1]->XMin;
  EXPECT_NEAR(width, 3 * 7.2 * 25 / 40, 0.3) << "shrunk to fit the wide line";
  for (const auto* z : zoes) EXPECT_NEAR(z->XMax - z->XMin, width, 0.05);
  EXPECT_EQ(run.cut, 0);
}

// Labels of other scripts on a sheet as a file writes them, copies too,
// each character in a font that has it; a line whose glyphs are wider than
// its columns (Tamil) sets the run's one size as a long line does.
TEST(Sheets, OtherScriptsAreDrawnAsWrittenAtTheRunsOneSize) {
  std::string tamil;
  for (int k = 0; k < 15; ++k) tamil += "ஞ";  // 15 of the cell's 25 columns, were they one each
  const std::vector<std::vector<std::string>> labels = {{"", "Иван Петров", "Москва", "", "", ""},
                                                        {"", "王小明", "北京市", "", "", ""},
                                                        {"", "דוד כהן", "תל אביב", "", "", ""},
                                                        {"", "Zoë", tamil, "", "", ""}};
  MemoryOut out;
  LabelRenderer r(out, {TestSheet(), 1, false, {}});
  for (const auto& l : labels) r.AddLabel({LabelStock::Small, l, {}});
  r.AddLabel({LabelStock::Small, labels[1], {}});
  r.Finish();
  const auto pdf = printlab::ReadPdf(out.data);
  ASSERT_EQ(pdf.Pages.size(), 1u);
  const std::vector<std::string> read = TextLines(out.data);
  const struct {
    const char* line;
    long cells;
  } shown[] = {{"Иван Петров", 1}, {"Москва", 1}, {"王小明", 2}, {"北京市", 2}, {"דוד כהן", 1}, {"תל אביב", 1}};
  for (const auto& [line, cells] : shown)
    EXPECT_EQ(std::count(read.begin(), read.end(), Squeezed(line)), cells) << line;
  EXPECT_EQ(printlab::CharactersWithoutGlyphs(out.data), std::vector<std::string>{});
  EXPECT_LT(r.LastFontSize(), 11.9);
  EXPECT_EQ(r.CutLabels(), 0);
  const PdfWordRef z = FindIn(pdf.Pages[0], "Zoë");
  ASSERT_TRUE(z);
  EXPECT_NEAR(z->XMax - z->XMin, 3 * 7.2 * r.LastFontSize() / 11.959, 0.05);
  // The Tamil line ends inside its cell.
  const SheetTemplate s = TestSheet();
  auto pic = printlab::DrawPdfPage(out.data, 1, 72);
  ASSERT_EQ(pic.Error, "");
  const print::SheetCell& cell = s.Cells[3];
  for (int y = static_cast<int>(cell.Y); y < static_cast<int>(cell.Y + s.CellHeight); ++y)
    for (int x = static_cast<int>(cell.X + s.CellWidth - s.MarkupMargin) + 1; x < static_cast<int>(s.Cells[4].X); ++x)
      ASSERT_FALSE(pic.Ink.At(x, y)) << x << "," << y;
}

// A paper whose edges the printer cannot print (an hpcups LaserJet: 1/4 in
// at the sides): the first column's text moves in, the cells that needed
// it are named, the others stay where the template puts them.
TEST(Sheets, TheTextKeepsInsideWhatThePrinterPrintsOfThePaper) {
  const SheetTemplate s = TestSheet();
  const std::string wide = "W" + std::string(23, 'w') + "W";  // 25 columns: to the cell's right margin
  MemoryOut out;
  LabelRenderer r(out, {s, 1, false, {18, 18, 14, 14}});
  for (const char* name : {"First", "Second", "Third"}) r.AddLabel(LabelFromCodePage(LabelStock::Small, Small(name)));
  r.AddLabel(LabelFromCodePage(LabelStock::Small, Small("Fourth")));
  r.AddLabel(LabelFromCodePage(LabelStock::Small, Small("Fifth")));
  r.AddLabel(LabelFromCodePage(LabelStock::Small, Small(wide.c_str())));
  r.Finish();
  auto pdf = printlab::ReadPdf(out.data);
  ASSERT_EQ(pdf.Pages.size(), 1u);
  const auto& page = pdf.Pages[0];
  // Cell 1 begins its text 15.75 pt in; the printer prints from 18.
  EXPECT_NEAR(FindIn(page, "First")->XMin, 18, 0.05);
  EXPECT_NEAR(FindIn(page, "Second")->XMin, s.Cells[1].X + s.MarkupMargin, 0.05);
  EXPECT_NEAR(FindIn(page, "Fourth")->XMin, 18, 0.05);
  // Cell 6's wide line would end past 594 pt: it shrinks to end there.
  EXPECT_LE(FindIn(page, wide)->XMax, 594 + 0.05);
  EXPECT_EQ(r.MovedCells(), (std::vector<int>{1, 4, 6}));
}

TEST(Sheets, OutlinesDrawEveryCellForATestPrint) {
  const SheetTemplate s = TestSheet();
  for (bool outline : {false, true}) {
    SheetRun run = RunSheet({Small("One")}, 1, outline);
    constexpr int Dpi = 200;
    auto pic = printlab::DrawPdfPage(run.out.data, 1, Dpi);
    ASSERT_EQ(pic.Error, "");
    // Down the middle of each cell's left edge, clear of the text and the
    // rounded corners: ink there only with outlines.
    int inked = 0;
    for (const auto& cell : s.Cells) {
      const int x = static_cast<int>(std::lround(cell.X * Dpi / 72));
      const int y = static_cast<int>((cell.Y + s.CellHeight / 2) * Dpi / 72);
      if (pic.Ink.At(x, y) || pic.Ink.At(x - 1, y) || pic.Ink.At(x + 1, y)) ++inked;
    }
    EXPECT_EQ(inked, outline ? 30 : 0);
  }
}

// Sheets in bounded documents: a sheet is never split, and the next
// document's first sheet goes on from the cell after the last one.
TEST(Sheets, BoundedDocumentsSplitBetweenSheetsOnly) {
  DocumentsOut out;
  LabelRenderer r(out, {TestSheet(), 29, false, {}});
  r.BoundDocuments(1);
  std::vector<std::string> names;
  for (int k = 0; k < 33; ++k) {
    names.push_back(std::string("N").append(std::to_string(k + 1)));
    r.AddLabel(LabelFromCodePage(LabelStock::Small, Small(names.back().c_str())));
  }
  r.Finish();
  // Cells 29 and 30 of the first sheet, 30 on the second, 1 on the third.
  ASSERT_EQ(out.docs.size(), 3u);
  const std::size_t perSheet[] = {2, 30, 1};
  std::size_t next = 0;
  const SheetTemplate s = TestSheet();
  for (std::size_t d = 0; d < 3; ++d) {
    auto pdf = printlab::ReadPdf(out.docs[d]);
    ASSERT_EQ(pdf.Error, "");
    ASSERT_EQ(pdf.Pages.size(), 1u);
    ASSERT_EQ(pdf.Pages[0].Words.size(), perSheet[d]);
    const std::size_t firstCell = d == 0 ? 28 : 0;
    for (std::size_t k = 0; k < perSheet[d]; ++k) {
      const auto* w = FindIn(pdf.Pages[0], names[next++]);
      ASSERT_NE(w, nullptr) << names[next - 1];
      const auto& cell = s.Cells[firstCell + k];
      EXPECT_GT(w->XMin, cell.X);
      EXPECT_LT(w->XMax, cell.X + s.CellWidth);
      EXPECT_GT(w->YMin, cell.Y);
      EXPECT_LT(w->YMax, cell.Y + s.CellHeight);
    }
  }
}

// Where a job's last label went, for the next job to go on from: the cell
// after it, and 1 after a full sheet.  Label pages have no cells.
TEST(Sheets, AJobTellsTheCellItsNextLabelWouldTake) {
  struct Case {
    const char* what;
    int start, labels, next;
  } cases[] = {
      {"one from the first cell", 1, 1, 2},
      {"three from the fifth", 5, 3, 8},
      {"to the last cell", 29, 2, 1},
      {"past the end of a sheet", 30, 3, 3},
  };
  for (const Case& c : cases) {
    MemoryOut out;
    print::PreparedJob job;
    job.Plan.Kind = print::JobKind::Sheets;
    job.Sheet = print::SheetLayout{TestSheet(), c.start, false, {}};
    print::RenderedJob rendered(job, out);
    EXPECT_EQ(rendered.SheetEnd(), std::nullopt) << c.what;
    for (int k = 0; k < c.labels; ++k) rendered.AddLabel(LabelFromCodePage(LabelStock::Small, Small("L")));
    rendered.Finish();
    ASSERT_TRUE(rendered.SheetEnd()) << c.what;
    EXPECT_EQ(*rendered.SheetEnd(), (print::SheetPlace{"Test 30", 30, c.next})) << c.what;
  }
  MemoryOut out;
  print::PreparedJob pages;
  pages.Plan.Kind = print::JobKind::LabelPages;
  print::RenderedJob rendered(pages, out);
  rendered.AddLabel(LabelFromCodePage(LabelStock::Small, Small("L")));
  rendered.Finish();
  EXPECT_EQ(rendered.SheetEnd(), std::nullopt);
}

// An offset moves everything drawn on a page, the text and the cells'
// outlines, by its millimetres: right and down for positive ones.
TEST(Sheets, AnOffsetMovesTheTextAndTheOutlines) {
  constexpr double Mm = Inch / 25.4;
  const auto run = [](bool sheets, print::PageOffset offset) {
    MemoryOut out;
    print::PreparedJob job;
    job.Plan.Kind = sheets ? print::JobKind::Sheets : print::JobKind::LabelPages;
    if (sheets) job.Sheet = print::SheetLayout{TestSheet(), 1, true, {}};
    print::RenderedJob rendered(job, out);
    rendered.Move(offset);
    rendered.AddLabel(LabelFromCodePage(LabelStock::Small, Small("Moved")));
    rendered.Finish();
    return out.data;
  };
  for (bool sheets : {false, true}) {
    const std::string plain = run(sheets, {}), moved = run(sheets, {2.0, -1.5});
    const auto a = printlab::ReadPdf(plain), b = printlab::ReadPdf(moved);
    ASSERT_EQ(b.Error, "");
    const PdfWordRef was = FindIn(a.Pages.at(0), "Moved"), is = FindIn(b.Pages.at(0), "Moved");
    ASSERT_TRUE(was && is) << sheets;
    EXPECT_NEAR(is->XMin - was->XMin, 2.0 * Mm, 0.01) << sheets;
    EXPECT_NEAR(is->YMin - was->YMin, -1.5 * Mm, 0.01) << sheets;
    // The page keeps its size.
    EXPECT_NEAR(b.Pages[0].Width, a.Pages[0].Width, 0.01);
  }
  // The outline of the first cell: its left edge 2 mm to the right.
  constexpr int Dpi = 200;
  const SheetTemplate s = TestSheet();
  const auto edgeInked = [&](const std::string& pdf, double x) {
    auto pic = printlab::DrawPdfPage(pdf, 1, Dpi);
    EXPECT_EQ(pic.Error, "");
    const int px = static_cast<int>(std::lround(x * Dpi / 72));
    const int py = static_cast<int>((s.Cells[0].Y + s.CellHeight / 2) * Dpi / 72);
    return pic.Ink.At(px, py) || pic.Ink.At(px - 1, py) || pic.Ink.At(px + 1, py);
  };
  const std::string moved = run(true, {2.0, 0});
  EXPECT_TRUE(edgeInked(moved, s.Cells[0].X + 2.0 * Mm));
  EXPECT_FALSE(edgeInked(moved, s.Cells[0].X));
}

}  // namespace
