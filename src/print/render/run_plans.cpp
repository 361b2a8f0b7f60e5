#include "print/render/run_plans.h"

#include <algorithm>

namespace print {
namespace {

// The plan of one stock; the paper of its sheets into out.
RunPlan PlanOf(LabelStock stock, const PrepareFor& prepare, DestinationFacts* out) {
  RunPlan plan;
  PreparedJob job;
  if (!prepare(stock, &job, &plan.Refusal)) return plan;
  switch (job.Plan.Kind) {
    case JobKind::Raw: plan.Goes = RunPlan::Way::Raw; break;
    case JobKind::LabelPages: plan.Goes = RunPlan::Way::LabelPages; break;
    case JobKind::Sheets: {
      const SheetTemplate& t = job.Sheet->Sheet;
      plan.Goes = RunPlan::Way::Sheets;
      plan.Sheet = {t.Name(), static_cast<int>(t.Cells.size()), 1};
      out->PaperWidth = t.PaperWidth;
      out->PaperHeight = t.PaperHeight;
      out->Paper = PaperName(t.PaperWidth, t.PaperHeight);
      break;
    }
  }
  return plan;
}

}  // namespace

void PlanBothStocks(const PrepareFor& prepare, DestinationFacts* out) {
  out->Small = PlanOf(LabelStock::Small, prepare, out);
  out->Large = PlanOf(LabelStock::Large, prepare, out);
}

}  // namespace print
