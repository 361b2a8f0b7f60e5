#include "labels/copy_loop.h"

#include <cstdint>
#include <optional>
#include <string>

#include "labels/record_lines.h"
#include "platform/cp437.h"
#include "popup/dialogs.h"
#include "popup/popup.h"
#include "print/printer.h"

namespace labels {

using namespace popup;

namespace {

// A 16-bit counter that stops on n before it steps, so the top quantity of
// 32767 ends instead of wrapping round.
void PrintTimes(const print::Label& label, std::int16_t n) {
  for (std::int16_t copy = 1;; ++copy) {
    print::PrintLabel(label);
    if (copy == n) break;
  }
}

}  // namespace

void ShowSheetStart(print::LabelStock stock) {
  const std::optional<print::SheetPlace> start = print::CurrentPrinter().RunStart(stock);
  if (!start || start->Cell <= 1) return;
  PopupItems[1] = "  This run begins at cell " + std::to_string(start->Cell) + " of " + std::to_string(start->Cells);
  PopupItems[2] = "  on the sheet of " + cp437::FromUtf8(start->Sheet) + " the last run left part-used.  ";
  PopupItems[3] = "  Put that sheet back in the printer.";
  PopupItems[4] = " ";
  PopupItems[5] = "          Click Mouse or";
  PopupItems[6] = "   Press Any Key To Continue...";
  ShowNotice(-1, 5);
}

void PrintCopies(print::Label (*layout)()) {
  const std::int16_t n = ResponseNumber();
  if (n < 1) return;
  const print::Label label = layout();
  ShowSheetStart(label.Stock);
  PrintTimes(label, n);
}

void PrintCopiesOfEach(const std::vector<addressbook::AddressRecord>& addresses, print::Label (*layout)()) {
  const std::int16_t n = ResponseNumber();
  if (n < 1 || addresses.empty()) return;
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    FillToLines(addresses[i]);
    const print::Label label = layout();
    if (i == 0) ShowSheetStart(label.Stock);
    PrintTimes(label, n);
  }
}

}  // namespace labels
