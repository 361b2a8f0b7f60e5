#include "labels/record_lines.h"

#include <vector>

#include "labels/address_layout.h"
#include "labels/label_lines.h"

namespace labels {
namespace {

// Lines first to first + 3.  Every line fits: the longest join, 30 + 2 + 15
// characters, is well inside a 60-character line, and an address of the
// book, which has no country, has at most four lines in either layout.  The
// phone number is never printed.
void Fill(int first, const addressbook::AddressRecord& r, AddressBlock block) {
  const std::vector<LabelText> lines =
      AddressLines(AddressOfRecord(r), RecordLabels.Layout, RecordHomeCountry(), block);
  for (int k = 0; k < 4; ++k) {
    const auto i = static_cast<std::size_t>(k);
    LabelLines[first + k] = i < lines.size() ? lines[i].CodePage : std::string();
  }
}

}  // namespace

void FillReturnLines(const addressbook::AddressRecord& r) { Fill(1, r, AddressBlock::Return); }

void FillToLines(const addressbook::AddressRecord& r) { Fill(5, r, AddressBlock::To); }

}  // namespace labels
