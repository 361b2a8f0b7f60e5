// The printed layouts, each one copy of a label kind as a label value.  The
// label stock stays aligned by line count alone, so every layout always
// has the same number of lines, empty ones included: 18 for a large label,
// 6 for a small one.  Lines are kept as they are, never trimmed or cut to
// the label's width.
#pragma once

#include <vector>

#include "labels/address_layout.h"
#include "print/label.h"

namespace labels {

// A large address label: the return block (nine lines: three empty, the
// lines of `from`, empty ones to the end), the "To" block (six lines: one
// empty, the lines of `to` indented by twelve, empty ones to the end) and
// three empty lines.  In the classic layout the zip stands further right:
// the fourth return line by six, the fourth "To" line by twenty.
print::Label LargeLabelOf(const std::vector<LabelText>& from, const std::vector<LabelText>& to, AddressLayout layout);
// A small address label: the "To" block alone.
print::Label SmallLabelOf(const std::vector<LabelText>& to, AddressLayout layout);

// The same of the label lines, classic: the return address in Lines 1 to 4,
// the "To" address in Lines 5 to 8, as the entry screens take them.
print::Label LargeAddressLabel();
print::Label SmallAddressLabel();
// The same of the label lines filled from records, in the layout of the
// labels from records (RecordLabels).
print::Label LargeRecordLabel();
print::Label SmallRecordLabel();
// Lines 11 to 14 between two empty lines.
print::Label SmallFreeStyleLabel();
// Lines 1 to 16 between two empty lines.
print::Label LargeFreeStyleLabel();

}  // namespace labels
