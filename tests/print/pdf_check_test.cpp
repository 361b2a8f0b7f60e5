// Every PDF the renderer writes passes a strict reader, qpdf --check,
// without a warning (CUPS' filters log what qpdf warns of); sheets deflate
// their streams, label pages keep theirs plain, as the printing
// environment asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "print/print_fixture.h"
#include "print/print_options.h"
#include "print/render/label_renderer.h"
#include "print/render/sheet_template.h"
#include "printlab/run_tool.h"
#include "support/cases.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

using namespace printtest;
using print::LabelRenderer;
using print::LabelStock;

// qpdf's verdict: its exit status is 0 and it warns of nothing.
std::string QpdfProblems(const std::string& pdf) {
  const support::TempDir dir("wl-qpdf");
  const std::string name = dir.Name() + "/check.pdf";
  support::WriteFile(name, pdf);
  const printlab::ToolResult r = printlab::RunTool({"qpdf", "--check", name});
  if (r.Status == 0 && r.Output.find("WARNING") == std::string::npos) return {};
  return "qpdf --check: status " + std::to_string(r.Status) + "\n" + r.Output;
}

std::vector<std::string> Small(const std::string& first, const std::string& second = "") {
  return {"", Cp437(first), Cp437(second), "", "", ""};
}

// Small labels, each of its own name, the third with longLine, to the end
// of the document.
void AddNamedLabels(LabelRenderer& r, int labels, const std::string& longLine = "") {
  for (int k = 0; k < labels; ++k)
    r.AddLabel(LabelFromCodePage(LabelStock::Small, Small("Name " + std::to_string(k + 1), k == 2 ? longLine : "Öl")));
  r.Finish();
}

print::SheetTemplate Sheet(const char* name) {
  std::string why;
  auto s = print::FindInstalledSheet(name, &why);
  EXPECT_TRUE(s) << why;
  return s.value_or(print::SheetTemplate{});
}

TEST(PdfCheck, EveryKindOfPdfPassesAStrictReader) {
  const std::string tooLong(80, 'W');
  struct Case {
    const char* what;
    std::function<std::vector<std::string>()> make;
  } cases[] = {
      {"label pages, copies and different labels",
       [] {
         MemoryOut out;
         LabelRenderer r(out);
         AddNamedLabels(r, 5);
         return std::vector<std::string>{out.data};
       }},
      {"label pages on a turned label with margins, one cut",
       [&] {
         MemoryOut out;
         LabelRenderer r(out, {{252, 78.97}, {16.56, 4.31, 2.89, 4.31}});
         AddNamedLabels(r, 4, tooLong);
         return std::vector<std::string>{out.data};
       }},
      {"label pages in bounded documents",
       [] {
         DocumentsOut out;
         LabelRenderer r(out);
         r.BoundDocuments(2);
         AddNamedLabels(r, 5);
         return out.docs;
       }},
      {"sheets of the same label, two pages",
       [] {
         MemoryOut out;
         LabelRenderer r(out, {Sheet("Avery 5160"), 1, false, {}});
         for (int k = 0; k < 40; ++k) r.AddLabel(LabelFromCodePage(LabelStock::Small, Small("Same")));
         r.Finish();
         return std::vector<std::string>{out.data};
       }},
      {"sheets with outlines, margins and a cut label",
       [&] {
         MemoryOut out;
         LabelRenderer r(out, {Sheet("Avery 7160"), 3, true, {18, 18, 14, 14}});
         AddNamedLabels(r, 30, tooLong);
         return std::vector<std::string>{out.data};
       }},
  };
  support::ForEachCase(cases, [](const Case& c) {
    const std::vector<std::string> docs = c.make();
    ASSERT_FALSE(docs.empty());
    for (std::size_t d = 0; d < docs.size(); ++d) {
      ASSERT_NE(docs[d].find("%PDF-"), std::string::npos) << "document " << d + 1;
      EXPECT_EQ(QpdfProblems(docs[d]), "") << "document " << d + 1;
    }
  });
}

// Whether each stream of a PDF is deflated, in the order they come.
std::vector<bool> Deflated(const std::string& pdf) {
  std::vector<bool> out;
  static const std::regex Stream(R"(\d+ 0 obj\s*<<([^]*?)>>\s*stream)");
  for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), Stream); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1].str().find("/FlateDecode") != std::string::npos);
  return out;
}

TEST(PdfCheck, SheetsAreDeflatedAndLabelPagesPlain) {
  print::PreparePrintingEnvironment();
  MemoryOut pages;
  {
    LabelRenderer r(pages);
    AddNamedLabels(r, 3);
  }
  MemoryOut sheets;
  {
    LabelRenderer r(sheets, {Sheet("Avery 5160"), 1, false, {}});
    AddNamedLabels(r, 40);
  }
  const std::vector<bool> plain = Deflated(pages.data), deflated = Deflated(sheets.data);
  // A label page's content and the label's form stay plain (the font is
  // always deflated).
  EXPECT_GE(std::count(plain.begin(), plain.end(), false), 3) << pages.data.size() << " bytes";
  ASSERT_FALSE(deflated.empty());
  EXPECT_EQ(std::count(deflated.begin(), deflated.end(), false), 0);
  // The printing environment is as it was: label pages still plain.
  MemoryOut again;
  {
    LabelRenderer r(again);
    AddNamedLabels(r, 1);
  }
  const std::vector<bool> stillPlain = Deflated(again.data);
  EXPECT_GE(std::count(stillPlain.begin(), stillPlain.end(), false), 1);
}

}  // namespace
