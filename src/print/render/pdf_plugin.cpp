// The entry of libwrenlet-pdf.so.
#include "print/plugin_entries.h"
#include "print/render/pdf_pages.h"
#include "print/render/run_plans.h"

print::LabelPages* wrenlet_pdf_pages(const print::PrintOptions* layout, print::LabelStock stock, print::ByteOut* out,
                                     std::string* why) {
  return print::MakePdfPages(layout, stock, out, why);
}

bool wrenlet_check_layout(const print::PrintOptions* layout, print::LabelStock stock, print::SheetFindings* findings) {
  return print::CheckSheetLayout(layout, stock, findings);
}

bool wrenlet_list_sheets(print::SheetFindings* findings) { return print::ListSheetTemplates(findings); }
bool wrenlet_pdf_file(const print::PrintOptions* layout, print::DestinationFacts* out, std::string* why) {
  return print::DescribePdfPages(*layout, out, why);
}
