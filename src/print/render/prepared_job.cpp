#include "print/render/prepared_job.h"

namespace print {

bool PrepareJob(const QueueFacts* queue, LabelStock stock, const PrintOptions& options, PreparedJob* job,
                std::string* why) {
  JobRequest request;
  if (!options.Job.empty()) {
    request.Forced = ParseJobKind(options.Job);
    if (!request.Forced) {
      *why = "WRENLET_JOB is \"" + options.Job + "\": it takes raw, labels or sheets";
      return false;
    }
  }
  std::optional<SheetTemplate> named;
  if (!options.Sheet.empty()) {
    named = FindInstalledSheet(options.Sheet, why);
    if (!named) return false;
    request.NamedSheetPaper = MediaSize{named->PaperWidth, named->PaperHeight};
  }

  if (queue) {
    JobDecision d = ChooseJob(*queue, stock, request);
    if (!d.Plan) {
      *why = d.Refusal;
      return false;
    }
    job->Plan = *d.Plan;
  } else {
    // A file: label pages of the stock's own size, or sheets of Letter or
    // the named sheet's paper, all of it printable.
    job->Plan = JobPlan{};
    job->Plan.Kind = request.Forced ? *request.Forced : named ? JobKind::Sheets : JobKind::LabelPages;
    job->Plan.SheetPaper = Paper::Letter;
  }
  job->Sheet.reset();
  if (job->Plan.Kind != JobKind::Sheets) return true;

  if (!named) {
    named = FindInstalledSheet(DefaultSheetName(stock, job->Plan.SheetPaper), why);
    if (!named) return false;
  }
  const int cells = static_cast<int>(named->Cells.size());
  if (options.StartCell < 1 || options.StartCell > cells) {
    *why = "cell " + std::to_string(options.StartCell) + " is not on a sheet of " + named->Name() + " (1 to " +
           std::to_string(cells) + ")";
    return false;
  }
  job->Sheet = SheetLayout{*named, options.StartCell, options.Outline, job->Plan.Unprintable};
  return true;
}

}  // namespace print
