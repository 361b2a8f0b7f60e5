// The installed sheet templates as the command line and the Printer menu
// ask after them, before anything prints: whether a run's sheet is there and
// its start cell on it, and the templates there are.  The template reader lives in the PDF plugin
// (libwrenlet-pdf.so), loaded for the question.
#pragma once

#include <string>
#include <vector>

#include "print/label.h"
#include "print/print_options.h"

namespace print {

struct SheetChoice {
  std::string Name;                        // "Avery 5160"
  std::string Part;                        // "5160"
  std::string Description;                 // "Address Labels"
  std::string PaperId;                     // "US-Letter", "A4", ... or "Other"
  double PaperWidth = 0, PaperHeight = 0;  // points
  double CellWidth = 0, CellHeight = 0;
  int Cells = 0;
};

struct SheetFindings {
  std::vector<SheetChoice> Sheets;   // the list: every template that can be used, sorted by name
  std::vector<std::string> Skipped;  // a line for each template file or template left out
  std::string Why;                   // what is wrong, when the answer is no
  bool NoReader = false;             // the answer is no because the plugin did not load
};

// Whether labels of `stock` can go into a PDF file as `layout` asks: the
// sheet it names (or the default sheet when it asks for sheets) is
// installed and the start cell is on it.  False with the reason in Why.
bool CheckPdfLayout(const PrintOptions& layout, LabelStock stock, SheetFindings* findings);

// Every sheet template that can be used, in Sheets.  False with the reason
// in Why when the plugin does not load.
bool ListSheets(SheetFindings* findings);

// The two answers from a program that links the template reader itself (a
// test) instead of loading the plugin; nullptr goes back to the plugin.
using CheckLayoutFunction = bool (*)(const PrintOptions* layout, LabelStock stock, SheetFindings* findings);
using ListSheetsFunction = bool (*)(SheetFindings* findings);
void UseLinkedSheetReader(CheckLayoutFunction check, ListSheetsFunction list);

}  // namespace print
