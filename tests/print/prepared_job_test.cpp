// What a job is settled as before it starts, and the options that refuse
// to make one.
#include <gtest/gtest.h>

#include <string>

#include "print/render/prepared_job.h"
#include "support/cases.h"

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
    const char* what;
    PrintOptions options;
    LabelStock stock;
    JobKind kind;
    const char* sheet;
  } cases[] = {
      {"nothing asked", With(""), LabelStock::Small, JobKind::LabelPages, ""},
      {"sheets, small", With("sheets"), LabelStock::Small, JobKind::Sheets, "Avery 5160"},
      {"sheets, large", With("sheets"), LabelStock::Large, JobKind::Sheets, "Avery 5164"},
      {"a sheet named", With("", "avery 7160"), LabelStock::Small, JobKind::Sheets, "Avery 7160"},
      {"labels forced over a named sheet", With("labels", "Avery 7160"), LabelStock::Small, JobKind::LabelPages, ""},
      {"the last cell of an equivalent part", With("sheets", "Avery L7160", 21), LabelStock::Small, JobKind::Sheets,
       "Avery L7160"},
  };
  support::ForEachCase(cases, [](const Case& c) {
    PreparedJob job;
    std::string why;
    ASSERT_TRUE(print::PrepareJob(nullptr, c.stock, c.options, &job, &why)) << why;
    EXPECT_EQ(job.Plan.Kind, c.kind);
    EXPECT_EQ(job.Sheet ? job.Sheet->Sheet.Name() : "", c.sheet);
    if (job.Sheet) {
      EXPECT_EQ(job.Sheet->StartCell, c.options.StartCell);
    }
  });
}

TEST(JobPlan, OptionsThatCannotBePrintedSayWhy) {
  struct Case {
    const char* what;
    PrintOptions options;
    const char* reason;
  } cases[] = {
      {"an unknown kind", With("pdf"), "WRENLET_JOB is \"pdf\": it takes raw, labels or sheets"},
      {"an unknown sheet", With("", "Avery 99999"), "no sheet template is named Avery 99999"},
      {"a cell past the sheet", With("sheets", "", 31), "cell 31 is not on a sheet of Avery 5160 (1 to 30)"},
      {"cell 0", With("sheets", "", 0), "cell 0 is not on a sheet of Avery 5160 (1 to 30)"},
  };
  support::ForEachCase(cases, [](const Case& c) {
    PreparedJob job;
    std::string why;
    EXPECT_FALSE(print::PrepareJob(nullptr, LabelStock::Small, c.options, &job, &why));
    EXPECT_EQ(why, c.reason);
  });
}

}  // namespace
