// The printer of the menus: the destination the settings keep (or the
// environment names for this run), changed from the Printer menu.  Each
// quantity run is one job; a run on sheets goes on from the cell where the
// last run on that sheet of that destination ended, which the state file
// keeps from one run of the program to the next.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "print/destination.h"
#include "print/printer.h"
#include "print/printer_choices.h"
#include "print/printer_settings.h"

namespace print {

class MenuPrinter final : public Printer {
 public:
  // With the user's settings files.
  MenuPrinter();
  explicit MenuPrinter(PrinterSettings settings);
  ~MenuPrinter() override;
  MenuPrinter(const MenuPrinter&) = delete;
  MenuPrinter& operator=(const MenuPrinter&) = delete;

  void PrintLabel(const Label& label) override;
  // Ends the running job and keeps the cell its sheet goes on from.
  void EndJob() override;
  // Every job's, and what could not be kept in the files.
  std::string Remarks() const override;
  std::vector<PrintedJob> PrintedJobs() const override;
  // Asks the destination where a run of the stock would go (a CUPS queue
  // is asked over the network) and settles that the job the next label
  // starts begins there: on sheets, at the next cell kept for that sheet.
  std::optional<SheetPlace> RunStart(LabelStock stock) override;

  // ---- for the Printer menu ----
  // The destination the runs go to: its kind and name (empty for the
  // user's default CUPS destination).
  const Destination& Current() const { return current_; }
  // The name of the CUPS destination that was the default when it was last
  // described; empty when it never was.
  const std::string& DefaultName() const { return defaultName_; }
  // The key its settings are kept under (for the default CUPS destination,
  // that of the one that was the default when last described).
  std::string CurrentKey() const;
  // The layout runs to it get: the environment's, with its sheet and
  // offset from the settings.
  PrintOptions Layout() const;
  // What a run of each stock would be on it now.  With `ownSheet` false,
  // as if no sheet were named: the default sheets of its paper.
  bool Describe(DestinationFacts* out, bool ownSheet, std::string* why);

  // Each changes one thing for the runs from now on and keeps it in the
  // settings files; false with the reason when the file cannot be written
  // (the change still holds for this run).  A sheet or offset set while
  // the runs go to the default CUPS destination makes that destination the
  // chosen one, so that they belong to it.
  bool Choose(const Destination& d, std::string* why);
  bool SetSheet(const std::string& sheet, std::string* why);
  bool SetOffset(PageOffset offset, std::string* why);
  bool SetNextCell(const std::string& sheet, int cell, std::string* why);
  // The cell the next run on this sheet begins on.
  int NextCell(const std::string& sheet) const;
  // How addresses are laid out on the labels, as the settings file keeps
  // it ("classic", "postal"; empty when not kept), and keeping another.
  std::string AddressLayout() const { return settings_.AddressLayout(); }
  bool SetAddressLayout(const std::string& name, std::string* why) { return settings_.SetAddressLayout(name, why); }

  // Prints the labels now as one job from the first cell of the sheet,
  // every cell's edge drawn: a test print, after which the runs go on from
  // the cell they would have before.
  void PrintTest(const std::vector<Label>& labels);

 private:
  struct Plan {
    LabelStock Stock = LabelStock::Small;
    std::string Key;
    PrintOptions Layout;
    bool KeepsNextCell = true;
  };

  bool ChooseDefaultIfUnnamed(std::string* why);
  // Keeps what the printer of the destination left before it is let go.
  void Retire();

  PrinterSettings settings_;
  Destination current_;
  std::string defaultName_;
  std::optional<Plan> planned_;       // for the job the next label starts
  std::unique_ptr<Printer> printer_;  // of the current destination, from its first label
  bool jobOpen_ = false;
  Plan jobPlan_;                     // of the job that runs or ran last
  std::vector<PrintedJob> printed_;  // on the destinations before
  std::string remarks_;
};

// Makes p the program's printer (print::InstallPrinter) and the one the
// Printer menu sets up; nullptr: none.
void InstallMenuPrinter(MenuPrinter* p);
// nullptr when the menus print elsewhere (a test's machine).
MenuPrinter* TheMenuPrinter();

}  // namespace print
