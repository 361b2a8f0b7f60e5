#include "print/destination.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "print/file_printer.h"
#include "print/output_file.h"
#include "print/pdf_file_printer.h"
#include "print/plugin_printer.h"
#include "print/printer_settings.h"

namespace print {
namespace {

// "labels.pdf", "OUT.PDF": the name of a PDF file.
bool IsPdfName(std::string_view path) {
  if (path.size() < 4) return false;
  std::string end(path.substr(path.size() - 4));
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".pdf";
}

}  // namespace

Destination DestinationFromEnvironment(const PrinterSettings& settings) {
  Destination d;
  d.Layout = PrintOptionsFromEnvironment();
  const char* file = std::getenv("WRENLET_PRINT_FILE");
  if (file && *file) {
    d.Name = file;
    d.Is = d.Layout.Job == "raw" ? Destination::Kind::RawFile : Destination::Kind::PdfFile;
  } else if (std::optional<Destination> chosen = settings.ChosenDestination();
             chosen && !CupsDestinationInEnvironment()) {
    d.Is = chosen->Is;
    d.Name = chosen->Name;
  }
  return d;
}

const char* CupsDestinationInEnvironment() {
  const char* name = std::getenv("LPDEST");
  if (name && *name) return name;
  name = std::getenv("PRINTER");
  if (name && *name && std::strcmp(name, "lp") != 0) return name;
  return nullptr;
}

Destination OutputDestination(std::string path, PrintOptions layout, bool layoutGiven) {
  const bool pdf =
      layoutGiven || layout.Job == "labels" || layout.Job == "sheets" || (layout.Job != "raw" && IsPdfName(path));
  return {pdf ? Destination::Kind::PdfOutput : Destination::Kind::RawOutput, std::move(path), std::move(layout)};
}

std::unique_ptr<Printer> OpenPrinter(const Destination& d) {
  switch (d.Is) {
    case Destination::Kind::PdfFile: return std::make_unique<PdfFilePrinter>(d.Name, d.Layout);
    case Destination::Kind::PdfOutput:
      return std::make_unique<PdfFilePrinter>(d.Name, d.Layout, nullptr, FileFault::Output);
    case Destination::Kind::RawFile: return std::make_unique<FilePrinter>(d.Name, std::string(), "raw");
    case Destination::Kind::RawOutput: return std::make_unique<RawOutputPrinter>(d.Name);
    case Destination::Kind::Cups: break;
  }
  return std::make_unique<PluginPrinter>(d.Name, d.Layout);
}

}  // namespace print
