#include "labels/from_records.h"

// Not yet built: both return at once.
void PrintLargeFromRecords() {}
void PrintSmallFromRecord() {}
