#include "print/render/pdf_pages.h"

#include <algorithm>
#include <memory>

#include "print/render/prepared_job.h"
#include "print/render/rendered_job.h"
#include "print/render/run_plans.h"

namespace print {

LabelPages* MakePdfPages(const PrintOptions* layout, LabelStock stock, ByteOut* out, std::string* why) {
  PreparedJob job;
  if (!PrepareJob(nullptr, stock, *layout, &job, why)) return nullptr;
  auto pages = std::make_unique<RenderedJob>(job, *out);
  pages->Move(layout->Offset);
  return pages.release();
}

bool DescribePdfPages(const PrintOptions& layout, DestinationFacts* out, std::string* why) {
  (void)why;
  *out = DestinationFacts{};
  PlanBothStocks([&](LabelStock stock, PreparedJob* job,
                     std::string* refusal) { return PrepareJob(nullptr, stock, layout, job, refusal); },
                 out);
  return true;
}

bool CheckSheetLayout(const PrintOptions* layout, LabelStock stock, SheetFindings* findings) {
  // The files left out are said once, here; the job reads them again.
  findings->Skipped = InstalledTemplates().Skipped();
  PreparedJob job;
  return PrepareJob(nullptr, stock, *layout, &job, &findings->Why);
}

bool ListSheetTemplates(SheetFindings* findings) {
  const TemplateCatalog catalog = InstalledTemplates();
  findings->Skipped = catalog.Skipped();
  for (const SheetTemplate& s : catalog.Sheets())
    findings->Sheets.push_back({s.Name(), s.Part, s.Description, s.PaperId, s.PaperWidth, s.PaperHeight, s.CellWidth,
                                s.CellHeight, static_cast<int>(s.Cells.size())});
  std::sort(findings->Sheets.begin(), findings->Sheets.end(),
            [](const SheetChoice& a, const SheetChoice& b) { return a.Name < b.Name; });
  return true;
}

}  // namespace print
