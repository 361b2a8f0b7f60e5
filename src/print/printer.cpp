#include "print/printer.h"

#include <stdexcept>
#include <string_view>

#include "platform/console.h"
#include "platform/devices.h"

namespace print {
namespace {

// Until one is installed, printing is a programming error.
class NoPrinter final : public Printer {
 public:
  void PrintLabel(const Label&) override { throw std::logic_error("no printer installed"); }
};

NoPrinter DefaultPrinter;
Printer* ThePrinter = &DefaultPrinter;

void EndCurrentJob() { ThePrinter->EndJob(); }

void StopIfAsked() {
  platform::CurrentDisplay().PollInputWhileBusy();
  platform::CheckBreak();
}

}  // namespace

void InstallPrinter(Printer* p) {
  ThePrinter = p ? p : &DefaultPrinter;
  // A job runs until the program next waits for input, so a quantity run is
  // one job.
  platform::SetBeforeWait(p ? EndCurrentJob : nullptr);
}
Printer& CurrentPrinter() { return *ThePrinter; }

void PrintLabel(const Label& label) {
  CurrentPrinter().PrintLabel(label);
  StopIfAsked();
}

void WriteRawLines(const Label& label, ByteOut& out) {
  std::string bytes;
  for (std::size_t k = 0; k < label.Lines.size(); ++k) {
    bytes = CodePageLine(label, k);
    bytes.append("\r\n");
    out.Write(bytes);
    StopIfAsked();
  }
}

}  // namespace print
