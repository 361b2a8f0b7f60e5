#include "print/printer_choices.h"

#include <cmath>
#include <cstdio>

#include "platform/plugins.h"
#include "print/plugin_entries.h"

namespace print {
namespace {

template <typename Entry>
Entry* Load(const char* file, const char* symbol, std::string* why) {
  return reinterpret_cast<Entry*>(platform::LoadPluginSymbol(file, symbol, why));
}

bool Near(double a, double b) { return std::fabs(a - b) <= 72 / 25.4; }

}  // namespace

bool ListCupsDestinations(const PrintOptions& layout, std::vector<DestinationFacts>* out, std::string* why) {
  auto* list = Load<decltype(wrenlet_cups_destinations)>(CupsPluginFile, "wrenlet_cups_destinations", why);
  return list && list(&layout, out, why);
}

bool DescribeCupsDestination(const std::string& name, const PrintOptions& layout, DestinationFacts* out,
                             std::string* why) {
  auto* describe = Load<decltype(wrenlet_cups_destination)>(CupsPluginFile, "wrenlet_cups_destination", why);
  return describe && describe(name.empty() ? nullptr : name.c_str(), &layout, out, why);
}

bool DescribePdfFile(const PrintOptions& layout, DestinationFacts* out, std::string* why) {
  auto* describe = Load<decltype(wrenlet_pdf_file)>(PdfPluginFile, "wrenlet_pdf_file", why);
  return describe && describe(&layout, out, why);
}

std::string WayName(RunPlan::Way way) {
  switch (way) {
    case RunPlan::Way::Raw: return "raw";
    case RunPlan::Way::LabelPages: return "label pages";
    case RunPlan::Way::Sheets: return "sheets";
    case RunPlan::Way::Refused: break;
  }
  return "cannot print these labels";
}

std::string PaperName(double width, double height) {
  if (Near(width, 612) && Near(height, 792)) return "Letter";
  if (Near(width, 595.28) && Near(height, 841.89)) return "A4";
  char text[48];
  std::snprintf(text, sizeof text, "%.0f x %.0f mm", width * 25.4 / 72, height * 25.4 / 72);
  return text;
}

}  // namespace print
