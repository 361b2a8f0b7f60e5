// The entries of the printing plugins beside the executable: the CUPS
// printer (libwrenlet-cups.so, with libcups and the renderer) and the PDF
// file renderer (libwrenlet-pdf.so, with cairo and no libcups).  Each is
// loaded at the first label that needs it, or when the Printer menu asks
// what it knows.
#pragma once

#include <string>
#include <vector>

#include "platform/plugins.h"
#include "print/byte_out.h"
#include "print/label.h"
#include "print/label_pages.h"
#include "print/print_options.h"
#include "print/printer.h"
#include "print/printer_choices.h"
#include "print/sheet_catalog.h"

// A new CUPS printer, owned by the caller: to the queue named, or with
// nullptr to the one the user's CUPS settings choose (LPT1.PRN when there is
// none), its rendered labels laid out as `layout` says.
WRENLET_PLUGIN_ENTRY print::Printer* wrenlet_cups_printer(const char* queue, const print::PrintOptions* layout);
// The CUPS destinations, or one of them (nullptr: the user's default), as
// print::ListCupsDestinations and DescribeCupsDestination say.
WRENLET_PLUGIN_ENTRY bool wrenlet_cups_destinations(const print::PrintOptions* layout,
                                                    std::vector<print::DestinationFacts>* out, std::string* why);
WRENLET_PLUGIN_ENTRY bool wrenlet_cups_destination(const char* name, const print::PrintOptions* layout,
                                                   print::DestinationFacts* out, std::string* why);
// A new rendered job for a PDF file, owned by the caller, writing to `out`;
// nullptr with the reason in *why when the layout cannot be printed (a
// sheet that is not installed, a start cell off the sheet).
WRENLET_PLUGIN_ENTRY print::LabelPages* wrenlet_pdf_pages(const print::PrintOptions* layout, print::LabelStock stock,
                                                          print::ByteOut* out, std::string* why);
// The installed sheet templates, asked before a run (print::CheckPdfLayout)
// and listed (print::ListSheets).
WRENLET_PLUGIN_ENTRY bool wrenlet_check_layout(const print::PrintOptions* layout, print::LabelStock stock,
                                               print::SheetFindings* findings);
WRENLET_PLUGIN_ENTRY bool wrenlet_list_sheets(print::SheetFindings* findings);
// What a PDF file gets with this layout, and the installed sheet templates.
WRENLET_PLUGIN_ENTRY bool wrenlet_pdf_file(const print::PrintOptions* layout, print::DestinationFacts* out,
                                           std::string* why);

namespace print {

inline constexpr char CupsPluginFile[] = "libwrenlet-cups.so";
inline constexpr char PdfPluginFile[] = "libwrenlet-pdf.so";

}  // namespace print
