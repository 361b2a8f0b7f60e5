#include "batch/batch.h"

#include <string_view>
#include <utility>
#include <vector>

#include "labels/label_lines.h"
#include "labels/print_layouts.h"
#include "labels/record_lines.h"
#include "platform/devices.h"
#include "platform/printer.h"

namespace batch {

using addressbook::AddressRecord;
using platform::PrinterDevice;

namespace {

// Takes the lines one label's layout prints, to be sent on as they were
// written, one write a line.
class LabelBuffer final : public PrinterDevice {
 public:
  void Write(std::string_view bytes) override { lines_.emplace_back(bytes); }
  std::vector<std::string> Take() { return std::exchange(lines_, {}); }

 private:
  std::vector<std::string> lines_;
};

// Makes `buffer` the printer while it lives, and the one before it again
// afterwards, also when the layout stops the program.
class PrintingInto {
 public:
  explicit PrintingInto(PrinterDevice& buffer) : before_(platform::CurrentPrinter()) {
    platform::InstallPrinter(&buffer);
  }
  ~PrintingInto() { platform::InstallPrinter(&before_); }
  PrintingInto(const PrintingInto&) = delete;
  PrintingInto& operator=(const PrintingInto&) = delete;

 private:
  PrinterDevice& before_;
};

// The label lines filled as the menus fill them before they print, and the
// layout the menus print them with.
void (*FillLines(const Batch& batch, const AddressRecord& to))() {
  using labels::LabelLines;
  if (batch.FreeText()) {
    const int first = batch.Kind == Stock::Small ? 11 : 1;
    for (int k = 0; k < FreeTextLines(batch.Kind); ++k) {
      const auto i = static_cast<std::size_t>(k);
      // Lines not given print empty, as lines left empty on the entry screen.
      if (i < batch.Text.size()) {
        LabelLines[first + k] = batch.Text[i];
      } else {
        LabelLines[first + k].Clear();
      }
    }
    return batch.Kind == Stock::Small ? labels::PrintSmallFreeStyle : labels::PrintLargeFreeStyle;
  }
  if (batch.Kind == Stock::Small) {
    labels::FillToLines(to);
    return labels::PrintToBlock;
  }
  labels::FillReturnLines(batch.ReturnAddress);
  labels::FillToLines(to);
  return labels::PrintLargeAddressLabel;
}

}  // namespace

int FreeTextLines(Stock stock) { return stock == Stock::Small ? 4 : labels::LabelLineCount; }

long Batch::Labels() const { return (FreeText() ? 1L : static_cast<long>(Addresses.size())) * Copies; }

std::vector<std::string> LinesOf(const Batch& batch, const AddressRecord& to) {
  FillLines(batch, to);
  std::vector<std::string> lines;
  const auto add = [&](int first, int last) {
    for (int k = first; k <= last; ++k) lines.push_back(labels::LabelLines[k].Str());
  };
  if (batch.FreeText()) {
    add(batch.Kind == Stock::Small ? 11 : 1, batch.Kind == Stock::Small ? 14 : labels::LabelLineCount);
  } else {
    add(5, 8);
  }
  return lines;
}

std::vector<std::string> ReturnLinesOf(const Batch& batch) {
  labels::FillReturnLines(batch.ReturnAddress);
  std::vector<std::string> lines;
  for (int k = 1; k <= 4; ++k) lines.push_back(labels::LabelLines[k].Str());
  return lines;
}

long PrintBatch(const Batch& batch, const AfterLabel& after) {
  PrinterDevice& printer = platform::CurrentPrinter();
  platform::SelectLabelStock(batch.Kind);
  LabelBuffer buffer;
  long printed = 0;
  const AddressRecord none;
  const std::size_t labels = batch.FreeText() ? 1 : batch.Addresses.size();
  for (std::size_t i = 0; i < labels; ++i) {
    void (*layout)() = FillLines(batch, batch.FreeText() ? none : batch.Addresses[i]);
    {
      PrintingInto into(buffer);
      layout();
    }
    const std::vector<std::string> label = buffer.Take();
    for (int copy = 0; copy < batch.Copies; ++copy) {
      for (const std::string& line : label) printer.Write(line);
      if (!after(++printed)) return printed;
    }
  }
  return printed;
}

}  // namespace batch
