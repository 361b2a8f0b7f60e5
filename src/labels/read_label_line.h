// The one way every entry screen reads a label line.
#pragma once

namespace labels {

// Reads one typed line at the cursor into Line k: the first 60 characters
// are kept, the rest of the typed line is dropped, and the echo of Enter
// leaves the cursor at column 1 of the next row.
void ReadLabelLine(int k);

}  // namespace labels
