#include "labels/read_label_line.h"

#include "labels/label_lines.h"
#include "platform/console.h"

namespace labels {

using namespace platform;

void ReadLabelLine(int k, int width) {
  ReadText(LabelLines[k], static_cast<std::size_t>(width));
  // The line end goes with the line, so nothing of it reaches the next read.
  SkipLine();
}

}  // namespace labels
