// What the Printer menu offers and the menus' runs plan with: the CUPS
// destinations, each with what the program would print on it; what a PDF
// file gets; and the sheet templates there are.  Each comes from the plugin
// that can tell (the CUPS one, or the PDF one for files and templates),
// loaded for it, so the menus still start without libcups or cairo.
#pragma once

#include <string>
#include <vector>

#include "print/label.h"
#include "print/print_options.h"
#include "print/printer.h"
#include "print/sheet_catalog.h"

namespace print {

// How a run of one stock would print.
struct RunPlan {
  enum class Way { Refused, Raw, LabelPages, Sheets };
  Way Goes = Way::Refused;
  std::string Refusal;  // why it cannot print, when refused
  SheetPlace Sheet;     // sheets: the template and its cells (Cell is 1)
};

struct DestinationFacts {
  // The CUPS destination ("office", "office/duplex"); for the user's
  // default, the one that is the default now.  Empty for a file.
  std::string Name;
  bool IsDefault = false;
  RunPlan Small, Large;
  // Sheets: the paper their templates are for ("Letter", "A4", or its size
  // in millimetres) and its size in points.  Empty for a file, which takes
  // any sheet's own paper.
  std::string Paper;
  double PaperWidth = 0, PaperHeight = 0;

  const RunPlan& For(LabelStock stock) const { return stock == LabelStock::Small ? Small : Large; }
  // Whether either stock goes on sheets.
  bool TakesSheets() const { return Small.Goes == RunPlan::Way::Sheets || Large.Goes == RunPlan::Way::Sheets; }
};

// Every destination of the user's CUPS server (the default marked), each as
// a run laid out as `layout` says would print on it.  False with the reason
// when there is no server to ask or the plugin does not load.
bool ListCupsDestinations(const PrintOptions& layout, std::vector<DestinationFacts>* out, std::string* why);
// One CUPS destination; an empty name is the user's default.
bool DescribeCupsDestination(const std::string& name, const PrintOptions& layout, DestinationFacts* out,
                             std::string* why);
// What a PDF file gets with this layout.
bool DescribePdfFile(const PrintOptions& layout, DestinationFacts* out, std::string* why);

// "raw", "label pages", "sheets", or "cannot print these labels".
std::string WayName(RunPlan::Way way);
// "Letter", "A4", or "210 x 297 mm".
std::string PaperName(double width, double height);

}  // namespace print
