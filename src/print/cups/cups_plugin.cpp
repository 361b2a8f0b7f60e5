// The entry of libwrenlet-cups.so.
#include <memory>

#include "print/cups/cups_printer.h"
#include "print/plugin_entries.h"

print::Printer* wrenlet_cups_printer(const char* queue, const print::PrintOptions* layout) {
  print::CupsPrinterSettings settings;
  settings.Destination = queue ? queue : "";
  settings.Layout = *layout;
  return std::make_unique<print::CupsPrinter>(settings).release();
}
