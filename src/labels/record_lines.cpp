#include "labels/record_lines.h"

#include "labels/label_lines.h"

namespace labels {

// Every field fits: the longest join, 30 + 2 + 15 characters, is well inside
// a 60-character line.  The phone number is never printed.
void FillReturnLines(const addressbook::AddressRecord& r) {
  LabelLines[1] = r.Name;
  LabelLines[2] = r.Street;
  LabelLines[3] = r.City.Str() + " " + r.State.Str();
  LabelLines[4] = r.Zip;
}

void FillToLines(const addressbook::AddressRecord& r) {
  LabelLines[5] = r.Name;
  LabelLines[6] = r.Street;
  LabelLines[7] = r.City.Str() + "  " + r.State.Str();
  LabelLines[8] = r.Zip;
}

}  // namespace labels
