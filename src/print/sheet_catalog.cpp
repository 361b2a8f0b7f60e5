#include "print/sheet_catalog.h"

#include "print/plugin_entries.h"

namespace print {
namespace {

CheckLayoutFunction LinkedCheck = nullptr;
ListSheetsFunction LinkedList = nullptr;

template <class Function>
Function FromPlugin(Function linked, const char* entry, SheetFindings* findings) {
  if (linked) return linked;
  const auto loaded = reinterpret_cast<Function>(platform::LoadPluginSymbol(PdfPluginFile, entry, &findings->Why));
  findings->NoReader = !loaded;
  return loaded;
}

}  // namespace

bool CheckPdfLayout(const PrintOptions& layout, LabelStock stock, SheetFindings* findings) {
  const auto check = FromPlugin(LinkedCheck, "wrenlet_check_layout", findings);
  return check && check(&layout, stock, findings);
}

bool ListSheets(SheetFindings* findings) {
  const auto list = FromPlugin(LinkedList, "wrenlet_list_sheets", findings);
  return list && list(findings);
}

void UseLinkedSheetReader(CheckLayoutFunction check, ListSheetsFunction list) {
  LinkedCheck = check;
  LinkedList = list;
}

}  // namespace print
