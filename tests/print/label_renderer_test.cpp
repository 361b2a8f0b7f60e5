// The renderer's PDF read back with poppler's pdftotext -bbox: page sizes,
// where each word sits, and its text as Unicode.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "print/print_fixture.h"
#include "print/render/label_renderer.h"
#include "printlab/device_decoders.h"
#include "support/cases.h"

namespace {

using namespace printtest;
using print::LabelRenderer;
using print::LabelStock;
using printlab::PdfPage;
using printlab::PdfWord;

constexpr double Inch = 72;

// The 1/6 in band of the label a word's top lies in: its printer line.
int LineOf(const PdfWord& w, double top = 0) { return static_cast<int>(std::floor((w.YMin - top) / 12 + 0.5)); }

printlab::PdfReport Render(LabelStock stock, const std::vector<std::vector<std::string>>& labels) {
  MemoryOut out;
  LabelRenderer r(out);
  for (const auto& l : labels) r.AddLabel(LabelFromCodePage(stock, l));
  r.Finish();
  return printlab::ReadPdf(out.data);
}

TEST(LabelPages, OnePageALabelAtTheStocksSize) {
  struct Case {
    LabelStock stock;
    double width, height;
  } cases[] = {{LabelStock::Small, 3.5 * Inch, 15.0 / 16 * Inch}, {LabelStock::Large, 3.875 * Inch, 2.875 * Inch}};
  for (const Case& c : cases) {
    auto lines = Cp437Lines({"", "Anna", "", "", "", ""});
    auto pdf = Render(c.stock, {lines, lines, lines});
    ASSERT_EQ(pdf.Error, "");
    ASSERT_EQ(pdf.Pages.size(), 3u);
    for (const PdfPage& p : pdf.Pages) {
      EXPECT_NEAR(p.Width, c.width, 0.01);
      EXPECT_NEAR(p.Height, c.height, 0.01);
      ASSERT_EQ(p.Words.size(), 1u);
      EXPECT_EQ(p.Words[0].Text, "Anna");
    }
  }
}

TEST(LabelPages, TenCharactersAndSixLinesAnInchWhereThePrinterPutThem) {
  auto pdf =
      Render(LabelStock::Small, {Cp437Lines({"", "Café Müller", "    12 Rue de la Paix", "Ærö ½ Straße", "", ""})});
  ASSERT_EQ(pdf.Pages.size(), 1u);
  const PdfPage& p = pdf.Pages[0];
  struct Expect {
    const char* word;
    int column, line;
  } expected[] = {{"Café", 0, 1},  {"Müller", 5, 1}, {"12", 4, 2}, {"Rue", 7, 2},
                  {"Paix", 17, 2}, {"Ærö", 0, 3},    {"½", 4, 3},  {"Straße", 6, 3}};
  for (const Expect& e : expected) {
    const PdfWord* w = FindIn(p, e.word);
    ASSERT_NE(w, nullptr) << e.word;
    EXPECT_NEAR(w->XMin, e.column * 7.2, 0.05) << e.word;
    EXPECT_EQ(LineOf(*w), e.line) << e.word;
    // One character a tenth of an inch, whatever the face's own width.
    EXPECT_NEAR(w->XMax - w->XMin, 7.2 * std::string_view(e.word).size(), 7.2 * 3) << e.word;
  }
  EXPECT_NEAR(FindIn(p, "Paix")->XMax - FindIn(p, "Paix")->XMin, 4 * 7.2, 0.1);
  EXPECT_NEAR(FindIn(p, "Rue")->YMin - FindIn(p, "Café")->YMin, 12, 0.01);
}

TEST(LabelPages, TheLargeLayoutKeepsItsIndentsAndLines) {
  // A large address label as the program prints it: the return address at
  // the left from line 4, the "To" address indented 12 from line 10.
  std::vector<std::string> lines(18);
  lines[3] = Cp437("Jo Return");
  lines[10] = Cp437("            Zoë Dest");
  lines[13] = Cp437("                    Wien 1010");
  auto pdf = Render(LabelStock::Large, {lines});
  ASSERT_EQ(pdf.Pages.size(), 1u);
  const PdfPage& p = pdf.Pages[0];
  EXPECT_EQ(LineOf(*FindIn(p, "Jo")), 3);
  EXPECT_NEAR(FindIn(p, "Zoë")->XMin, 12 * 7.2, 0.05);
  EXPECT_EQ(LineOf(*FindIn(p, "Zoë")), 10);
  EXPECT_NEAR(FindIn(p, "Wien")->XMin, 20 * 7.2, 0.05);
  EXPECT_EQ(LineOf(*FindIn(p, "1010")), 13);
}

// A label page on a medium the printer cannot print to its edges (a
// LabelWriter's 30252, turned): the text moves in from the edge it would
// start on, shrinks, one size for the label, when a line runs past what
// the printer prints of the label, and is cut there, and counted, only
// below 6 pt.
TEST(LabelPages, TheTextKeepsInsideWhatThePrinterPrintsOfTheLabel) {
  const print::LabelPageLayout turned{{252, 78.97}, {16.56, 4.31, 2.89, 4.31}};
  const double printable = 252 - 16.56 - 4.31;  // 32 columns at 10 an inch
  struct Case {
    const char* what;
    std::size_t columns;  // of the long line, from column 0
    double size;          // points the text is drawn at
    bool cut;
  } cases[] = {{"fits as laid out", 20, 11.96, false},
               {"shrunk to the printable width", 40, 11.96 * printable / (40 * 7.2), false},
               {"below 6 pt: cut", 80, 6, true}};
  support::ForEachCase(cases, [&](const Case& c) {
    const std::string line = "W" + std::string(c.columns - 2, 'w') + "W";
    MemoryOut out;
    LabelRenderer r(out, turned);
    r.AddLabel(LabelFromCodePage(LabelStock::Small, {"", line, Cp437("Zoë Müller"), "", "", ""}));
    r.AddLabel(LabelFromCodePage(LabelStock::Small, {"", line, Cp437("Zoë Müller"), "", "", ""}));
    r.Finish();
    EXPECT_EQ(r.CutLabels(), c.cut ? 2 : 0) << "every copy counts";
    EXPECT_NEAR(r.LastFontSize(), c.size, 0.05);
    auto pdf = printlab::ReadPdf(out.data);
    ASSERT_EQ(pdf.Error, "");
    ASSERT_EQ(pdf.Pages.size(), 2u);
    const PdfPage& p = pdf.Pages[0];
    EXPECT_NEAR(p.Width, 252, 0.01);
    EXPECT_NEAR(p.Height, 78.97, 0.01);
    // What shows of the long line: all of it, or up to the cut.
    const PdfWord* w = nullptr;
    for (const PdfWord& word : p.Words)
      if (word.Text.starts_with("Ww")) w = &word;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Text.size() < line.size(), c.cut) << w->Text;
    // Moved in from x = 0 to what the printer prints.
    EXPECT_NEAR(w->XMin, 16.56, 0.05);
    const PdfWord* z = FindIn(p, "Zoë");
    ASSERT_NE(z, nullptr);
    EXPECT_NEAR(z->XMin, 16.56, 0.05);
    EXPECT_NEAR((z->XMax - z->XMin) / 3, (w->XMax - w->XMin) / static_cast<double>(w->Text.size()), 0.05);
    if (!c.cut) {
      EXPECT_LE(w->XMax, 252 - 4.31 + 0.05);
      return;
    }
    // Cut where the printer stops printing: no ink past it.
    auto pic = printlab::DrawPdfPage(out.data, 1, 144);
    ASSERT_EQ(pic.Error, "");
    EXPECT_LE(pic.Ink.Right(), static_cast<int>((252 - 4.31) * 2) + 1);
  });
}

// The large label's return address starts at column 0: on a label whose
// left edge does not print, the whole layout moves in and keeps its shape.
TEST(LabelPages, TheReturnAddressStartsInsideWhatPrints) {
  std::vector<std::string> lines(18);
  lines[3] = Cp437("Jo Return");
  lines[10] = Cp437("            Zoë Dest");
  MemoryOut out;
  LabelRenderer r(out, {{288, 432}, {9, 9, 9, 9}});
  r.AddLabel(LabelFromCodePage(LabelStock::Large, lines));
  r.Finish();
  auto pdf = printlab::ReadPdf(out.data);
  ASSERT_EQ(pdf.Pages.size(), 1u);
  const PdfPage& p = pdf.Pages[0];
  EXPECT_NEAR(p.Width, 288, 0.01);
  EXPECT_NEAR(p.Height, 432, 0.01);
  EXPECT_NEAR(FindIn(p, "Jo")->XMin, 9, 0.05);
  EXPECT_NEAR(FindIn(p, "Zoë")->XMin, 9 + 12 * 7.2, 0.05);
  EXPECT_EQ(LineOf(*FindIn(p, "Jo")), 3);
  EXPECT_EQ(LineOf(*FindIn(p, "Zoë")), 10);
  EXPECT_EQ(r.CutLabels(), 0);
}

TEST(LabelPages, ControlCodesPrintAsTheirGlyphsAndBlanksAsNothing) {
  // A book may hold any byte; the raw path sends it, the page shows the
  // code page's glyph for it, and a NUL or 255 is a blank as on screen.
  std::string line = "A";
  line += '\x03';  // heart
  line += '\0';
  line += '\xFF';
  line += "B";
  auto pdf = Render(LabelStock::Small, {{"", line, "", "", "", ""}});
  ASSERT_EQ(pdf.Pages.size(), 1u);
  const PdfWord* w = FindIn(pdf.Pages[0], "A\u2665");
  ASSERT_NE(w, nullptr);
  const PdfWord* b = FindIn(pdf.Pages[0], "B");
  ASSERT_NE(b, nullptr);
  EXPECT_NEAR(b->XMin, 4 * 7.2, 0.05);
}

TEST(LabelPages, ThePdfLeavesAsItIsMadeNotAtTheEnd) {
  MemoryOut out;
  LabelRenderer r(out);
  auto lines = Cp437Lines({"", "A label with some text on it", "and more", "", "", ""});
  for (int k = 0; k < 200; ++k) r.AddLabel(LabelFromCodePage(LabelStock::Small, lines));
  const std::size_t before = out.data.size();
  // Most of the document is out before the end: what is still held is the
  // page tree and the font, not the pages.
  EXPECT_GT(before, 40000u);
  r.Finish();
  EXPECT_LT(out.data.size() - before, before);
  EXPECT_EQ(r.Pages(), 200);
  EXPECT_EQ(printlab::ReadPdf(out.data).Pages.size(), 200u);
}

struct Broken : print::ByteOut {
  int left;
  explicit Broken(int writes) : left(writes) {}
  void Write(std::string_view) override {
    if (left-- <= 0) throw std::runtime_error("device gone");
  }
};

TEST(LabelPages, AFailedWriteComesBackFromTheCallThatWrote) {
  Broken out(3);
  LabelRenderer r(out);
  auto lines = Cp437Lines({"", "A label with some text on it", "", "", "", ""});
  EXPECT_THROW(
      {
        for (int k = 0; k < 5000; ++k) r.AddLabel(LabelFromCodePage(LabelStock::Small, lines));
        r.Finish();
      },
      std::runtime_error);
}

TEST(LabelPages, ADocumentNotFinishedWritesNothingMore) {
  MemoryOut out;
  {
    LabelRenderer r(out);
    r.AddLabel(LabelFromCodePage(LabelStock::Small, Cp437Lines({"", "x", "", "", "", ""})));
    out.data.clear();
  }
  EXPECT_EQ(out.data, "");
}

// A bounded run: documents of at most the bound, none empty, each a whole
// PDF, the labels in order across them.
TEST(LabelPages, DocumentsOfAtMostTheBoundHoldEveryLabelInOrder) {
  struct Case {
    int bound, labels;
    std::vector<int> pages;  // of each document
  } cases[] = {{0, 5, {5}}, {2, 5, {2, 2, 1}}, {5, 5, {5}}, {4, 5, {4, 1}}, {1, 3, {1, 1, 1}}, {3, 0, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("bound " + std::to_string(c.bound) + ", " + std::to_string(c.labels) + " labels");
    DocumentsOut out;
    LabelRenderer r(out);
    r.BoundDocuments(c.bound);
    for (int k = 0; k < c.labels; ++k)
      r.AddLabel(LabelFromCodePage(LabelStock::Small, {"", "Label" + std::to_string(k + 1), "", "", "", ""}));
    r.Finish();
    EXPECT_EQ(r.Pages(), c.labels);
    EXPECT_EQ(r.Documents(), static_cast<int>(c.pages.size()));
    if (c.pages.empty()) {
      EXPECT_EQ(out.docs, std::vector<std::string>{""});
      continue;
    }
    ASSERT_EQ(out.docs.size(), c.pages.size());
    int next = 1;
    for (std::size_t d = 0; d < out.docs.size(); ++d) {
      auto pdf = printlab::ReadPdf(out.docs[d]);
      ASSERT_EQ(pdf.Error, "") << "document " << d + 1;
      ASSERT_EQ(pdf.Pages.size(), static_cast<std::size_t>(c.pages[d])) << "document " << d + 1;
      for (const PdfPage& p : pdf.Pages) {
        ASSERT_EQ(p.Words.size(), 1u);
        EXPECT_EQ(p.Words[0].Text, "Label" + std::to_string(next++));
        EXPECT_NEAR(p.Width, 3.5 * Inch, 0.01);
      }
    }
  }
}

}  // namespace
