// A rendered job for a PDF file: label pages, or sheets when the layout
// names a sheet or asks for them (see PrepareJob).
#pragma once

#include <string>

#include "print/byte_out.h"
#include "print/label.h"
#include "print/label_pages.h"
#include "print/print_options.h"
#include "print/printer_choices.h"
#include "print/sheet_catalog.h"

namespace print {

// A new job writing to *out, owned by the caller; nullptr with the reason in
// *why when the layout cannot be printed.  The PDF plugin's entry.
LabelPages* MakePdfPages(const PrintOptions* layout, LabelStock stock, ByteOut* out, std::string* why);
// What a run of each stock with this layout would make.  Always true: a
// stock that cannot be printed says why in its plan.
bool DescribePdfPages(const PrintOptions& layout, DestinationFacts* out, std::string* why);

// The answers of print/sheet_catalog.h from the installed templates: the
// layout checked as MakePdfPages would take it, and the list.
bool CheckSheetLayout(const PrintOptions* layout, LabelStock stock, SheetFindings* findings);
bool ListSheetTemplates(SheetFindings* findings);

}  // namespace print
