#include "print/menu_printer.h"

#include <utility>

namespace print {
namespace {

MenuPrinter* Installed = nullptr;

bool Unnamed(const Destination& d) { return d.Is == Destination::Kind::Cups && d.Name.empty(); }

}  // namespace

MenuPrinter::MenuPrinter() : MenuPrinter(PrinterSettings()) {}

MenuPrinter::MenuPrinter(PrinterSettings settings) : settings_(std::move(settings)) {
  std::string why;
  if (!settings_.Load(&why)) remarks_ += why + ": the printer settings there were not used\n";
  current_ = DestinationFromEnvironment(settings_);
}

MenuPrinter::~MenuPrinter() {
  if (Installed == this) InstallMenuPrinter(nullptr);
}

std::string MenuPrinter::CurrentKey() const {
  if (Unnamed(current_) && !defaultName_.empty()) return "cups:" + defaultName_;
  return DestinationKey(current_);
}

PrintOptions MenuPrinter::Layout() const {
  Destination d = current_;
  if (Unnamed(d)) d.Name = defaultName_;
  settings_.AddTo(d);
  return d.Layout;
}

bool MenuPrinter::Describe(DestinationFacts* out, bool ownSheet, std::string* why) {
  PrintOptions layout = Layout();
  if (!ownSheet) layout.Sheet.clear();
  *out = DestinationFacts{};
  switch (current_.Is) {
    case Destination::Kind::Cups: {
      if (!DescribeCupsDestination(current_.Name, layout, out, why)) return false;
      if (!current_.Name.empty() || out->Name == defaultName_) return true;
      // Another destination is the default now: its own settings apply.
      defaultName_ = out->Name;
      PrintOptions own = Layout();
      if (!ownSheet) own.Sheet.clear();
      if (own.Sheet == layout.Sheet) return true;
      return DescribeCupsDestination(current_.Name, own, out, why);
    }
    case Destination::Kind::PdfFile:
    case Destination::Kind::PdfOutput: return DescribePdfFile(layout, out, why);
    case Destination::Kind::RawFile:
    case Destination::Kind::RawOutput: break;
  }
  out->Small.Goes = out->Large.Goes = RunPlan::Way::Raw;
  return true;
}

std::optional<SheetPlace> MenuPrinter::RunStart(LabelStock stock) {
  DestinationFacts facts;
  std::string why;
  // A destination that cannot be asked still gets its job: it is the job
  // that fails, or falls back to LPT1.PRN, as it would have without asking.
  const bool known = Describe(&facts, true, &why);
  Plan plan{stock, CurrentKey(), Layout(), true};
  std::optional<SheetPlace> start;
  if (known && facts.For(stock).Goes == RunPlan::Way::Sheets) {
    start = facts.For(stock).Sheet;
    start->Cell = settings_.NextCell(plan.Key, start->Sheet);
    if (start->Cell > start->Cells) start->Cell = 1;
    plan.Layout.StartCell = start->Cell;
  }
  planned_ = std::move(plan);
  return start;
}

void MenuPrinter::PrintLabel(const Label& label) {
  if (!jobOpen_) {
    if (!planned_ || planned_->Stock != label.Stock) RunStart(label.Stock);
    jobPlan_ = std::move(*planned_);
    planned_.reset();
    if (!printer_) {
      Destination d = current_;
      d.Layout = jobPlan_.Layout;
      printer_ = OpenPrinter(d);
    }
    printer_->SetLayout(jobPlan_.Layout);
    jobOpen_ = true;
  }
  printer_->PrintLabel(label);
}

void MenuPrinter::EndJob() {
  if (!jobOpen_) return;
  jobOpen_ = false;
  printer_->EndJob();
  const std::optional<SheetPlace> end = printer_->LastJobEnd();
  if (!end || !jobPlan_.KeepsNextCell) return;
  std::string why;
  if (!settings_.SetNextCell(jobPlan_.Key, end->Sheet, end->Cell, &why))
    remarks_ += "the next cell on " + end->Sheet + " was not kept: " + why + "\n";
}

void MenuPrinter::Retire() {
  if (!printer_) return;
  for (PrintedJob& j : printer_->PrintedJobs()) printed_.push_back(std::move(j));
  remarks_ += printer_->Remarks();
  printer_.reset();
}

std::string MenuPrinter::Remarks() const { return printer_ ? remarks_ + printer_->Remarks() : remarks_; }

std::vector<PrintedJob> MenuPrinter::PrintedJobs() const {
  std::vector<PrintedJob> all = printed_;
  if (printer_)
    for (PrintedJob& j : printer_->PrintedJobs()) all.push_back(std::move(j));
  return all;
}

bool MenuPrinter::Choose(const Destination& d, std::string* why) {
  EndJob();
  // What went to the destination before stays in the report.
  Retire();
  planned_.reset();
  current_.Is = d.Is;
  current_.Name = d.Name;
  if (!Unnamed(d)) defaultName_.clear();
  return settings_.ChooseDestination(current_, why);
}

bool MenuPrinter::ChooseDefaultIfUnnamed(std::string* why) {
  if (!Unnamed(current_) || defaultName_.empty()) return true;
  Destination named = current_;
  named.Name = defaultName_;
  return Choose(named, why);
}

bool MenuPrinter::SetSheet(const std::string& sheet, std::string* why) {
  if (!ChooseDefaultIfUnnamed(why)) return false;
  // The sheet chosen here stands over WRENLET_SHEET from now on.
  current_.Layout.Sheet.clear();
  planned_.reset();
  return settings_.SetSheet(CurrentKey(), sheet, why);
}

bool MenuPrinter::SetOffset(PageOffset offset, std::string* why) {
  if (!ChooseDefaultIfUnnamed(why)) return false;
  planned_.reset();
  return settings_.SetOffset(CurrentKey(), offset, why);
}

bool MenuPrinter::SetNextCell(const std::string& sheet, int cell, std::string* why) {
  planned_.reset();
  return settings_.SetNextCell(CurrentKey(), sheet, cell, why);
}

int MenuPrinter::NextCell(const std::string& sheet) const { return settings_.NextCell(CurrentKey(), sheet); }

void MenuPrinter::PrintTest(const std::vector<Label>& labels) {
  EndJob();
  if (labels.empty()) return;
  Plan plan{labels.front().Stock, CurrentKey(), Layout(), false};
  plan.Layout.StartCell = 1;
  plan.Layout.Outline = true;
  planned_ = std::move(plan);
  for (const Label& label : labels) print::PrintLabel(label);
}

void InstallMenuPrinter(MenuPrinter* p) {
  Installed = p;
  InstallPrinter(p);
}

MenuPrinter* TheMenuPrinter() { return Installed; }

}  // namespace print
