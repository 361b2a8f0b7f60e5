#include "labels/label_lines.h"

#include "labels/address_layout.h"

namespace labels {

// Never cleared while the program runs: a line keeps its text until an entry
// screen or a record overwrites it.
platform::String60 LabelLines[LabelLineCount + 1];

void ResetState() {
  for (auto& line : LabelLines) line = platform::String60{};
  RecordLabels = {};
}

}  // namespace labels
