// Label lines filled from stored addresses instead of typed ones, in the
// layout the labels from records are printed in (RecordLabels).
#pragma once

#include "addressbook/address_file.h"

namespace labels {

// Lines 1 to 4: the return address (classic: city and state joined by one
// blank).
void FillReturnLines(const addressbook::AddressRecord& r);
// Lines 5 to 8: the "To" address (classic: city and state joined by two
// blanks).
void FillToLines(const addressbook::AddressRecord& r);

}  // namespace labels
