// The two red notices that refuse a record number for a large label.
#pragma once

#include <string_view>

namespace labels {

// Echoes Response after lead (three blanks and an apostrophe for the return
// number, two for the "To" number) and calls it invalid.
void ShowRecordEchoNotice(std::string_view lead);
// For 0, a negative number or an answer that is not a number.
void ShowRecordZeroNotice();

}  // namespace labels
