#include "labels/label_lines.h"

// Never cleared: a line keeps its text until an entry screen or a record
// overwrites it.
String60 LabelLines[LabelLineCount + 1];
