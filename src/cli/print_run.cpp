#include "cli/print_run.h"

#include "labels/label_lines.h"
#include "labels/print_layouts.h"
#include "print/printer.h"

namespace cli {

using labels::AddressBlock;
using labels::MailAddress;

namespace {

// The free-style lines filled as the menus fill them before they print, and
// the layout the menus print them with.
print::Label (*FillFreeStyle(const PrintRun& run))() {
  using labels::LabelLines;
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

std::vector<labels::LabelText> AddressLines(const PrintRun& run, const MailAddress& a, AddressBlock block) {
  return labels::AddressLines(a, run.Layout, run.HomeCountry, block);
}

// The label of one address, through the layouts the menus print records with.
print::Label AddressLabel(const PrintRun& run, const MailAddress& to) {
  if (run.Stock == print::LabelStock::Small)
    return labels::SmallLabelOf(AddressLines(run, to, AddressBlock::To), run.Layout);
  return labels::LargeLabelOf(AddressLines(run, run.ReturnAddress, AddressBlock::Return),
                              AddressLines(run, to, AddressBlock::To), run.Layout);
}

std::vector<std::string> Utf8Of(const std::vector<labels::LabelText>& lines) {
  std::vector<std::string> out;
  for (const labels::LabelText& line : lines) out.push_back(line.Utf8);
  return out;
}

}  // namespace

int FreeStyleLines(print::LabelStock stock) { return stock == print::LabelStock::Small ? 4 : labels::LabelLineCount; }

long PrintRun::Labels() const { return (FreeStyle() ? 1L : static_cast<long>(Addresses.size())) * Copies; }

std::vector<std::string> LinesOf(const PrintRun& run, const MailAddress& to) {
  return Utf8Of(AddressLines(run, to, AddressBlock::To));
}

std::vector<std::string> ReturnLinesOf(const PrintRun& run) {
  return Utf8Of(AddressLines(run, run.ReturnAddress, AddressBlock::Return));
}

long PrintLabels(const PrintRun& run, const AfterLabel& after) {
  long printed = 0;
  const std::size_t labels = run.FreeStyle() ? 1 : run.Addresses.size();
  for (std::size_t i = 0; i < labels; ++i) {
    const print::Label label = run.FreeStyle() ? FillFreeStyle(run)() : AddressLabel(run, run.Addresses[i]);
    for (int copy = 0; copy < run.Copies; ++copy) {
      print::PrintLabel(label);
      if (!after(++printed)) return printed;
    }
  }
  return printed;
}

}  // namespace cli
