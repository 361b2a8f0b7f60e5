// What a job is settled as before it starts, and the options that refuse
// to make one.
#include <gtest/gtest.h>

#include <string>

#include "print/job_plan.h"

namespace {

using print::JobKind;
using print::LabelStock;
using print::PreparedJob;
using print::PrintOptions;

PrintOptions With(const char* job, const char* sheet = "", int start = 1) {
  PrintOptions o;
  o.Job = job;
  o.Sheet = sheet;
  o.StartCell = start;
  return o;
}

TEST(JobPlan, AFileGetsLabelPagesOrTheSheetsAskedFor) {
  struct Case {
    PrintOptions options;
    LabelStock stock;
    JobKind kind;
    const char* sheet;
  } cases[] = {
      {With(""), LabelStock::Small, JobKind::Labels, ""},
      {With("sheets"), LabelStock::Small, JobKind::Sheets, "Avery 5160"},
      {With("sheets"), LabelStock::Large, JobKind::Sheets, "Avery 5164"},
      {With("", "avery 7160"), LabelStock::Small, JobKind::Sheets, "Avery 7160"},
      {With("labels", "Avery 7160"), LabelStock::Small, JobKind::Labels, ""},
      {With("sheets", "Avery L7160", 21), LabelStock::Small, JobKind::Sheets, "Avery L7160"},
  };
  for (const Case& c : cases) {
    PreparedJob job;
    std::string why;
    ASSERT_TRUE(print::PrepareJob(nullptr, c.stock, c.options, &job, &why)) << why;
    EXPECT_EQ(job.Plan.Kind, c.kind) << c.sheet;
    EXPECT_EQ(job.Sheet ? job.Sheet->Sheet.Name() : "", c.sheet);
    if (job.Sheet) {
      EXPECT_EQ(job.Sheet->StartCell, c.options.StartCell);
    }
  }
}

TEST(JobPlan, OptionsThatCannotBePrintedSayWhy) {
  struct Case {
    PrintOptions options;
    const char* reason;
  } cases[] = {
      {With("pdf"), "WRENLET_JOB is \"pdf\": it takes raw, labels or sheets"},
      {With("", "Avery 99999"), "no sheet template is named Avery 99999"},
      {With("sheets", "", 31), "cell 31 is not on a sheet of Avery 5160 (1 to 30)"},
      {With("sheets", "", 0), "cell 0 is not on a sheet of Avery 5160 (1 to 30)"},
  };
  for (const Case& c : cases) {
    PreparedJob job;
    std::string why;
    EXPECT_FALSE(print::PrepareJob(nullptr, LabelStock::Small, c.options, &job, &why)) << c.reason;
    EXPECT_EQ(why, c.reason);
  }
}

}  // namespace
