// The entry of libwrenlet-cups.so.
#include "platform/cups/cups_printer.h"
#include "platform/plugins.h"

platform::PrinterDevice* wrenlet_cups_printer(const char* destination) {
  return platform::OpenSystemPrinter(destination ? destination : "").release();
}
