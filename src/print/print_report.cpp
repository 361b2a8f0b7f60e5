#include "print/print_report.h"

#include <cstddef>

namespace print {
namespace {

// More jobs than this are told as a range, so the line stays a line.
constexpr std::size_t JobsNamedOneByOne = 4;

bool SamePlace(const PrintedJob& a, const PrintedJob& b) {
  return a.Went == b.Went && a.Destination == b.Destination && a.WhyFile == b.WhyFile && a.Kind == b.Kind;
}

std::string CupsJobName(const PrintedJob& job) { return job.Destination + "-" + std::to_string(job.JobId); }

// "as job labels-7", "as jobs labels-7 and labels-9", "as 12 jobs, labels-7 to labels-18".
std::string JobNames(const std::vector<const PrintedJob*>& jobs) {
  if (jobs.size() == 1) return "as job " + CupsJobName(*jobs[0]);
  if (jobs.size() > JobsNamedOneByOne)
    return "as " + std::to_string(jobs.size()) + " jobs, " + CupsJobName(*jobs.front()) + " to " +
           CupsJobName(*jobs.back());
  std::string names = "as jobs ";
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (i > 0) names += i + 1 == jobs.size() ? " and " : ", ";
    names += CupsJobName(*jobs[i]);
  }
  return names;
}

// One line for the jobs that went to one place.
std::string DescribePlace(const std::vector<const PrintedJob*>& jobs) {
  long lines = 0;
  for (const PrintedJob* j : jobs) lines += j->Lines;
  const PrintedJob& first = *jobs.front();
  std::string text =
      "wrenlet: " + std::to_string(lines) + (lines == 1 ? " line of labels was " : " lines of labels were ");
  if (first.Went == PrintedJob::Way::File) {
    text += "written to " + first.Destination;
    if (!first.WhyFile.empty()) text += " (" + first.WhyFile + ")";
  } else {
    text += "sent to the CUPS printer " + first.Destination + " " + JobNames(jobs);
  }
  if (!first.Kind.empty() && first.Kind != "raw") text += ", as " + first.Kind;
  return text + "\n";
}

}  // namespace

std::string DescribePrinting(const std::vector<PrintedJob>& jobs) {
  std::vector<std::vector<const PrintedJob*>> places;
  for (const PrintedJob& job : jobs) {
    if (job.Lines <= 0) continue;
    bool placed = false;
    for (auto& place : places) {
      if (SamePlace(*place.front(), job)) {
        place.push_back(&job);
        placed = true;
        break;
      }
    }
    if (!placed) places.push_back({&job});
  }
  std::string text;
  for (const auto& place : places) text += DescribePlace(place);
  return text;
}

}  // namespace print
