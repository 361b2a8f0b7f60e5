#include "print/plugin_printer.h"

#include "platform/runtime.h"
#include "print/plugin_entries.h"

namespace print {

void PluginPrinter::PrintLabel(const Label& label) {
  if (!printer_) {
    std::string why;
    auto* open = reinterpret_cast<decltype(&wrenlet_cups_printer)>(
        platform::LoadPluginSymbol(CupsPluginFile, "wrenlet_cups_printer", &why));
    if (!open) platform::RunError(platform::IoErr::DeviceWriteFault, "on printer LPT1 (" + why + ")");
    printer_.reset(open(queue_.empty() ? nullptr : queue_.c_str(), &layout_));
  }
  printer_->PrintLabel(label);
}

void PluginPrinter::EndJob() {
  if (printer_) printer_->EndJob();
}

void PluginPrinter::SetLayout(const PrintOptions& layout) {
  layout_ = layout;
  if (printer_) printer_->SetLayout(layout);
}

std::string PluginPrinter::Remarks() const { return printer_ ? printer_->Remarks() : std::string(); }

std::vector<PrintedJob> PluginPrinter::PrintedJobs() const {
  return printer_ ? printer_->PrintedJobs() : std::vector<PrintedJob>{};
}

std::optional<SheetPlace> PluginPrinter::LastJobEnd() const { return printer_ ? printer_->LastJobEnd() : std::nullopt; }

}  // namespace print
