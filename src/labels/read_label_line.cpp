#include "labels/read_label_line.h"

#include "labels/label_lines.h"
#include "platform/console.h"

namespace labels {

using namespace platform;

void ReadLabelLine(int k) {
  ReadText(LabelLines[k], 60);
  // Drops whatever was typed past the 60th character, so it never spills
  // into the next line's read.
  SkipLine();
}

}  // namespace labels
