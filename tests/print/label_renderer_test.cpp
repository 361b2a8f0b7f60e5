// The renderer's PDF read back with poppler's pdftotext -bbox: page sizes,
// where each word sits, and its text as Unicode; text of other scripts
// with the fonts that draw it.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/utf8.h"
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

// ------------------------------------------------------------ other scripts

const print::LabelPageLayout Turned{{252, 78.97}, {16.56, 4.31, 2.89, 4.31}};  // a LabelWriter's 30252

// A small label of UTF-8 lines as a file writes them, from its second
// line, rendered as a label page.
struct Written {
  std::string Data;
  printlab::PdfReport Pdf;
  double Size = 0;
  int Missing = 0;
};
Written RenderWritten(const std::vector<std::string>& text, print::LabelPageLayout page = {}, int copies = 1) {
  std::vector<std::string> lines(6);
  std::copy(text.begin(), text.end(), lines.begin() + 1);
  MemoryOut out;
  LabelRenderer r(out, page);
  for (int k = 0; k < copies; ++k) r.AddLabel({LabelStock::Small, lines, {}});
  r.Finish();
  return {out.data, printlab::ReadPdf(out.data), r.LastFontSize(), r.LabelsMissingGlyphs()};
}

// An address in each script as a file writes it: the PDF reads as written,
// right to left as it is read, every character drawn with its own glyph
// from an embedded font that has it, the forms of Han characters of the
// language beside them.
TEST(LabelsAsWritten, EachScriptReadsAsWrittenInAFontThatHasIt) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    const char* font;  // part of the name of a font that draws it
  } cases[] = {
      {"Cyrillic", {"Иван Петров", "ул. Ленина 5", "Москва"}, "DejaVuSansMono"},
      {"Greek", {"Γιώργος Παπαδόπουλος", "Οδός Ερμού 10", "Αθήνα"}, "DejaVuSansMono"},
      {"Chinese", {"王小明", "建国路88号", "朝阳区  北京市"}, "CJKsc"},
      {"Japanese", {"山田太郎", "千代田区丸の内1-1", "東京都"}, "CJKjp"},
      {"Korean", {"김민준", "테헤란로 152", "강남구  서울특별시"}, "CJKkr"},
      {"Hebrew", {"דוד כהן", "רחוב הרצל 10", "תל אביב"}, "Hebrew"},
      {"Arabic", {"محمد علي", "شارع التحرير 5", "القاهرة"}, "DejaVuSansMono"},
  };
  support::ForEachCase(cases, [](const Case& c) {
    std::vector<std::string> indented;
    for (const std::string& l : c.lines) indented.push_back(std::string(12, ' ') + l);
    const Written w = RenderWritten(indented);
    ASSERT_EQ(w.Pdf.Error, "");
    std::vector<std::string> expected;
    for (const std::string& l : c.lines) expected.push_back(Squeezed(l));
    EXPECT_EQ(TextLines(w.Data), expected);
    EXPECT_EQ(printlab::CharactersWithoutGlyphs(w.Data), std::vector<std::string>{});
    EXPECT_TRUE(HasFont(w.Data, c.font)) << c.font;
    EXPECT_EQ(w.Missing, 0);
    EXPECT_NEAR(w.Size, 11.96, 0.01);
  });
}

// What follows text of any script starts at the column its characters
// take: two for each wide one (Han, Kana, Hangul), one for the others.
TEST(LabelsAsWritten, AWideCharacterTakesTwoColumnsAndOthersOne) {
  struct Case {
    const char* what;
    std::string line;
    const char* first;  // the line's first character
    const char* after;  // the word after it
    int column;         // where that word starts
  } cases[] = {
      {"Han", "            北京市 Beijing", "北", "Beijing", 12 + 6 + 1},
      {"Han and digits", "            建国路88号", "建", "88", 12 + 6},
      {"Hangul", "            서울 Seoul", "서", "Seoul", 12 + 4 + 1},
      {"Kana", "            とうきょう Tokyo", "と", "Tokyo", 12 + 10 + 1},
      {"Cyrillic", "            Москва 101000", "Москва", "101000", 12 + 7},
  };
  support::ForEachCase(cases, [](const Case& c) {
    const Written w = RenderWritten({c.line});
    ASSERT_EQ(w.Pdf.Pages.size(), 1u);
    const PdfWord* first = nullptr;
    for (const PdfWord& word : w.Pdf.Pages[0].Words)
      if (word.Text.starts_with(c.first)) first = &word;
    ASSERT_NE(first, nullptr);
    // In the first of its columns (a wide one in the middle of its two).
    EXPECT_GE(first->XMin, 12 * 7.2 - 0.05);
    EXPECT_LT(first->XMin, 13 * 7.2);
    const PdfWord* after = FindIn(w.Pdf.Pages[0], c.after);
    ASSERT_NE(after, nullptr);
    // A narrow glyph of a face of East Asia is in the middle of its column.
    EXPECT_GE(after->XMin, c.column * 7.2 - 0.05);
    EXPECT_LE(after->XMin, c.column * 7.2 + 0.7);
  });
  // Each wide character in the middle of its own two columns.
  const Written w = RenderWritten({"            建国路88号"});
  const PdfWord* hao = FindIn(w.Pdf.Pages[0], "号");
  ASSERT_NE(hao, nullptr);
  EXPECT_NEAR((hao->XMin + hao->XMax) / 2, (12 + 9) * 7.2, 0.3);
}

// Right-to-left text reads from the right of the stretch it takes, and
// the line still starts at the column the layout gave it.
TEST(LabelsAsWritten, RightToLeftTextReadsFromTheRightWithinItsLine) {
  struct Case {
    const char* what;
    std::string text;
    const char* left;   // the word at the line's start
    const char* right;  // the character at the right of the right-to-left text: its first
    const char* last;   // the leftmost character of that text: its last
  } cases[] = {
      {"Hebrew", "רחוב הרצל 10", "10", "ר", "ל"},
      {"Arabic", "شارع التحرير 5", "5", "ش", "ر"},
      {"Hebrew in a Latin line", "Tel Aviv תל אביב", "Tel", "ת", "ב"},
  };
  support::ForEachCase(cases, [](const Case& c) {
    const Written w = RenderWritten({std::string(12, ' ') + c.text});
    ASSERT_EQ(w.Pdf.Pages.size(), 1u);
    const std::vector<PdfWord>& words = w.Pdf.Pages[0].Words;
    const PdfWord* left = FindIn(w.Pdf.Pages[0], c.left);
    ASSERT_NE(left, nullptr);
    EXPECT_NEAR(left->XMin, 12 * 7.2, 0.05);
    // The right-to-left text's first character at its right end, its last
    // at its left, all of it right of the line's start.
    double rightmost = 0, leftmost = 1e9;
    std::string atRight, atLeft;
    for (const PdfWord& word : words) {
      if (platform::DecodeUtf8(word.Text)[0] < 0x590) continue;
      EXPECT_GT(word.XMin, left->XMax - 0.05) << word.Text;
      if (word.XMax > rightmost) rightmost = word.XMax, atRight = word.Text;
      if (word.XMin < leftmost) leftmost = word.XMin, atLeft = word.Text;
    }
    EXPECT_TRUE(atRight.ends_with(c.right)) << atRight;
    EXPECT_TRUE(atLeft.starts_with(c.last)) << atLeft;
    // Within the columns of the line.
    EXPECT_LE(rightmost, (12 + platform::DecodeUtf8(c.text).size()) * 7.2 + 0.05);
  });
}

std::string Repeated(const std::string& s, int times) {
  std::string out;
  for (int k = 0; k < times; ++k) out += s;
  return out;
}

// A line is shrunk by what its glyphs take, not by its columns: a script
// whose letters are wider than a column shrinks a line that would fit by
// its columns, one whose letters are narrower lets a longer line be.
TEST(LabelsAsWritten, TextShrinksToTheWidthItsGlyphsTake) {
  const double printable = 252 - 16.56 - 4.31;  // 32 columns
  struct Case {
    const char* what;
    std::string line;
    bool shrunk;
  } cases[] = {
      {"25 columns of wide Tamil letters", Repeated("ஞ", 25), true},
      {"39 columns of narrow Hebrew letters", "שלום עולם שלום עולם שלום עולם שלום עולם", false},
  };
  support::ForEachCase(cases, [&](const Case& c) {
    const Written w = RenderWritten({c.line}, Turned);
    if (c.shrunk) {
      EXPECT_LT(w.Size, 11.9);
      EXPECT_GT(w.Size, 6);
    } else {
      EXPECT_NEAR(w.Size, 11.96, 0.01);
    }
    const auto pic = printlab::DrawPdfPage(w.Data, 1, 144);
    ASSERT_EQ(pic.Error, "");
    EXPECT_GE(pic.Ink.Left(), static_cast<int>(16.56 * 2) - 1);
    EXPECT_LE(pic.Ink.Right(), static_cast<int>((16.56 + printable) * 2) + 1);
    EXPECT_EQ(printlab::CharactersWithoutGlyphs(w.Data), std::vector<std::string>{});
  });
}

// A character no installed font has is the face's box: counted for every
// copy, and found by the reading of the PDF that the scripts' tests rely on.
TEST(LabelsAsWritten, ACharacterNoFontHasIsCountedAndSeen) {
  const Written w = RenderWritten({"A\uE000B"}, {}, 2);
  EXPECT_EQ(w.Missing, 2);
  const std::vector<std::string> missing = printlab::CharactersWithoutGlyphs(w.Data);
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_TRUE(missing[0].starts_with("U+E000 in ")) << missing[0];
}

}  // namespace
