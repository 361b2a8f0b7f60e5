// Everything a job needs, settled before its first byte goes out: the kind
// (from the queue, or forced), the media and orientation it asks for, and
// for sheets the template with its first cell.  A queue that cannot print
// the labels is refused here, so nothing of them prints.
#pragma once

#include <optional>
#include <string>

#include "print/print_options.h"
#include "print/render/job_plan.h"
#include "print/render/label_renderer.h"
#include "print/render/sheet_template.h"

namespace print {

struct PreparedJob {
  JobPlan Plan;
  std::optional<SheetLayout> Sheet;  // sheets only
  // Label pages as the plan lays them out.
  LabelPageLayout Pages() const { return {Plan.Page, Plan.Unprintable}; }
};

// For a queue, or with queue nullptr for a file, which gets label pages
// (sheets when the options name a sheet or ask for sheets).  false with the
// reason in *why.
bool PrepareJob(const QueueFacts* queue, LabelStock stock, const PrintOptions& options, PreparedJob* job,
                std::string* why);

}  // namespace print
