// A label's lines as a file may write them, any bytes (the lines apart by
// newlines): the renderer draws them as label pages and on a sheet without
// failing, each line shaped or from the monospace face's table, at a size
// between 6 pt and the full one, a box counted for what no font has.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "print/render/label_renderer.h"
#include "print/render/sheet_template.h"

using namespace print;

// fontconfig keeps its caches for the life of the process, and cairo 1.16
// loses a few hundred bytes a document when it subsets a CFF font (Noto
// Sans CJK) at the end of the document (tests/print/lsan.supp); cairo has
// no frame pointers, so only its library names those.  The sanitizer
// asks for them by this name.
extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  return "leak:libfontconfig.so\nleak:libcairo.so\n";
}

namespace {

struct Discard : ByteOut {
  void Write(std::string_view) override {}
};

SheetTemplate Sheet() {
  TemplateCatalog c;
  std::string why;
  c.LoadTemplates(R"(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Fuzz" part="1" size="US-Letter">
    <Label-rectangle id="0" width="2.625in" height="1in"><Markup-margin size="0.0625in"/>
      <Layout nx="3" ny="10" x0="0.15625in" y0="0.5in" dx="2.78125in" dy="1in"/></Label-rectangle>
  </Template>
</Glabels-templates>)",
                  "fuzz.xml", &why);
  return *c.Find("Fuzz 1", &why);
}

void Check(const LabelRenderer& r, int labels) {
  if (r.LastFontSize() < 6 - 1e-9 || r.LastFontSize() > 12) std::abort();
  if (r.LabelsMissingGlyphs() < 0 || r.LabelsMissingGlyphs() > labels || r.CutLabels() > labels) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  std::vector<std::string> lines(6);
  std::size_t k = 0;
  for (const char c : std::string_view(reinterpret_cast<const char*>(data), size)) {
    if (c == '\n') {
      if (++k == lines.size()) break;
      continue;
    }
    lines[k].push_back(c);
  }
  const Label label{LabelStock::Small, lines, {}};
  static const SheetTemplate sheet = Sheet();
  Discard out;
  // Any failure to make the PDF is thrown, and ends the fuzzer.
  LabelRenderer pages(out);
  pages.AddLabel(label);
  pages.AddLabel(label);
  pages.Finish();
  Check(pages, 2);
  LabelRenderer sheets(out, SheetLayout{sheet, 1, false, {}});
  sheets.AddLabel(label);
  sheets.Finish();
  Check(sheets, 1);
  return 0;
}
