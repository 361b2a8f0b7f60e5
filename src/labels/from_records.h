// Labels printed from address-book records picked by number.
#pragma once

void PrintLargeFromRecords();
void PrintSmallFromRecord();
