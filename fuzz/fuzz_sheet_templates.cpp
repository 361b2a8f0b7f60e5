// A hostile sheet template file, as a user's ~/.config/libglabels-3.0 may
// hold one: the reader takes it or leaves it out with one line, and every
// template it keeps is a sheet the renderer can lay out (a page a PDF can
// have, labels that fit it, a bounded number of them), found by its name.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "print/render/sheet_template.h"

using namespace print;

namespace {

bool Sane(const SheetTemplate& s) {
  const auto positive = [](double v) { return std::isfinite(v) && v > 0; };
  if (!positive(s.PaperWidth) || !positive(s.PaperHeight) || s.PaperWidth > 14400 || s.PaperHeight > 14400)
    return false;
  if (!positive(s.CellWidth) || !positive(s.CellHeight) || s.CellWidth > s.PaperWidth || s.CellHeight > s.PaperHeight)
    return false;
  if (s.Cells.empty() || s.Cells.size() > 10000 || s.MarkupMargin < 0 || s.Round < 0) return false;
  for (const SheetCell& c : s.Cells)
    if (!std::isfinite(c.X) || !std::isfinite(c.Y)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view xml(reinterpret_cast<const char*>(data), size);
  TemplateCatalog catalog;
  std::string why;
  // The same bytes as paper sizes first, so that templates may name them.
  const bool papers = catalog.LoadPaperSizes(xml, "paper-sizes.xml", &why);
  const std::size_t skippedBefore = catalog.Skipped().size();
  const bool read = catalog.LoadTemplates(xml, "fuzz.xml", &why);
  // A file is read whole or not at all, the same as sizes and as templates.
  if (read != papers) std::abort();
  if (!read && (catalog.Size() != 0 || catalog.Skipped().size() != skippedBefore)) std::abort();
  for (const SheetTemplate& s : catalog.Sheets()) {
    if (!Sane(s)) std::abort();
    std::string whyNot;
    if (!catalog.Find(s.Name(), &whyNot)) std::abort();
  }
  return 0;
}
