// The one way every entry screen reads a label line.
#pragma once

namespace labels {

// Reads one typed line at the cursor into Line k, in a field of `width`
// characters (at most the 60 a line holds): typing stops at the field's
// edge with a beep, so what the screen shows is what the line keeps.  The
// echo of Enter leaves the cursor at column 1 of the next row.
void ReadLabelLine(int k, int width);

}  // namespace labels
