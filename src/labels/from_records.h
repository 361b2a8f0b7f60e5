// Labels printed from address-book records picked by number.
#pragma once

namespace labels {

void PrintLargeFromRecords();
void PrintSmallFromRecord();

}  // namespace labels
