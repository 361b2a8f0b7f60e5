#include "labels/print_layouts.h"

#include <string>

#include "labels/label_lines.h"
#include "platform/printer.h"

namespace labels {

using namespace platform;

namespace {

void PrintIndented(int blanks, int k) { PrintLine(std::string(blanks, ' ') + LabelLines[k].Str()); }

}  // namespace

void PrintReturnBlock() {
  PrintLine("");
  PrintLine("");
  PrintLine("");
  PrintLine(LabelLines[1]);
  PrintLine(LabelLines[2]);
  PrintLine(LabelLines[3]);
  PrintIndented(6, 4);
  PrintLine("");
  PrintLine("");
}

void PrintToBlock() {
  PrintLine("");
  PrintIndented(12, 5);
  PrintIndented(12, 6);
  PrintIndented(12, 7);
  // Twenty blanks and a full line make the longest line of any layout: 80.
  PrintIndented(20, 8);
  PrintLine("");
}

void PrintFeed() {
  PrintLine("");
  PrintLine("");
  PrintLine("");
}

void PrintSmallFreeStyle() {
  PrintLine("");
  for (int k = 11; k <= 14; ++k) PrintLine(LabelLines[k]);
  PrintLine("");
}

void PrintLargeFreeStyle() {
  PrintLine("");
  for (int k = 1; k <= 16; ++k) PrintLine(LabelLines[k]);
  PrintLine("");
}

void PrintLargeAddressLabel() {
  PrintReturnBlock();
  PrintToBlock();
  PrintFeed();
}

}  // namespace labels
