#include "cli/print_run.h"

#include "labels/label_lines.h"
#include "labels/print_layouts.h"
#include "labels/record_lines.h"
#include "print/printer.h"

namespace cli {

using addressbook::AddressRecord;

namespace {

// The label lines filled as the menus fill them before they print, and the
// layout the menus print them with.
print::Label (*FillLines(const PrintRun& run, const AddressRecord& to))() {
  using labels::LabelLines;
  if (run.FreeStyle()) {
    const int first = run.Stock == print::LabelStock::Small ? 11 : 1;
    for (int k = 0; k < FreeStyleLines(run.Stock); ++k) {
      const auto i = static_cast<std::size_t>(k);
      // Lines not given print empty, as lines left empty on the entry screen.
      if (i < run.Text.size()) {
        LabelLines[first + k] = run.Text[i];
      } else {
        LabelLines[first + k].Clear();
      }
    }
    return run.Stock == print::LabelStock::Small ? labels::SmallFreeStyleLabel : labels::LargeFreeStyleLabel;
  }
  if (run.Stock == print::LabelStock::Small) {
    labels::FillToLines(to);
    return labels::SmallAddressLabel;
  }
  labels::FillReturnLines(run.ReturnAddress);
  labels::FillToLines(to);
  return labels::LargeAddressLabel;
}

}  // namespace

int FreeStyleLines(print::LabelStock stock) { return stock == print::LabelStock::Small ? 4 : labels::LabelLineCount; }

long PrintRun::Labels() const { return (FreeStyle() ? 1L : static_cast<long>(Addresses.size())) * Copies; }

std::vector<std::string> LinesOf(const PrintRun& run, const AddressRecord& to) {
  FillLines(run, to);
  std::vector<std::string> lines;
  const auto add = [&](int first, int last) {
    for (int k = first; k <= last; ++k) lines.push_back(labels::LabelLines[k].Str());
  };
  if (run.FreeStyle()) {
    add(run.Stock == print::LabelStock::Small ? 11 : 1,
        run.Stock == print::LabelStock::Small ? 14 : labels::LabelLineCount);
  } else {
    add(5, 8);
  }
  return lines;
}

std::vector<std::string> ReturnLinesOf(const PrintRun& run) {
  labels::FillReturnLines(run.ReturnAddress);
  std::vector<std::string> lines;
  for (int k = 1; k <= 4; ++k) lines.push_back(labels::LabelLines[k].Str());
  return lines;
}

long PrintLabels(const PrintRun& run, const AfterLabel& after) {
  long printed = 0;
  const AddressRecord none;
  const std::size_t labels = run.FreeStyle() ? 1 : run.Addresses.size();
  for (std::size_t i = 0; i < labels; ++i) {
    const print::Label label = FillLines(run, run.FreeStyle() ? none : run.Addresses[i])();
    for (int copy = 0; copy < run.Copies; ++copy) {
      print::PrintLabel(label);
      if (!after(++printed)) return printed;
    }
  }
  return printed;
}

}  // namespace cli
