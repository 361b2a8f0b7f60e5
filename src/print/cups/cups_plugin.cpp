// The entry of libwrenlet-cups.so.
#include <memory>

#include "print/cups/cups_printer.h"
#include "print/cups/destination_list.h"
#include "print/plugin_entries.h"

print::Printer* wrenlet_cups_printer(const char* queue, const print::PrintOptions* layout) {
  print::CupsPrinterSettings settings;
  settings.Destination = queue ? queue : "";
  settings.Layout = *layout;
  return std::make_unique<print::CupsPrinter>(settings).release();
}

bool wrenlet_cups_destinations(const print::PrintOptions* layout, std::vector<print::DestinationFacts>* out,
                               std::string* why) {
  return print::ListDestinations(*layout, out, why);
}

bool wrenlet_cups_destination(const char* name, const print::PrintOptions* layout, print::DestinationFacts* out,
                              std::string* why) {
  return print::DescribeDestination(name, *layout, out, why);
}
