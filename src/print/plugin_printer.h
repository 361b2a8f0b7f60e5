// The CUPS printer, loaded from its plugin at the first label, so that a
// run that prints nothing never maps libcups.  A plugin that is missing or
// does not load stops the program with a device write fault: falling back
// to a file would hide that printing is broken.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "print/print_options.h"
#include "print/printer.h"

namespace print {

class PluginPrinter final : public Printer {
 public:
  // To the CUPS queue named, or with none named to the one the user's
  // settings choose.
  PluginPrinter(std::string queue, PrintOptions layout) : queue_(std::move(queue)), layout_(std::move(layout)) {}

  void PrintLabel(const Label& label) override;
  void EndJob() override;  // nothing to finish before the first label
  void SetLayout(const PrintOptions& layout) override;
  std::string Remarks() const override;
  std::vector<PrintedJob> PrintedJobs() const override;
  std::optional<SheetPlace> LastJobEnd() const override;

 private:
  std::string queue_;
  PrintOptions layout_;
  std::unique_ptr<Printer> printer_;
};

}  // namespace print
