#include "labels/read_label_line.h"

#include <algorithm>

#include "labels/label_lines.h"
#include "platform/console.h"

namespace labels {

using namespace platform;

void ReadLabelLine(int k, int width) {
  ReadText(LabelLines[k], static_cast<std::size_t>(std::min(width, 60)));
  SkipLine();
}

}  // namespace labels
