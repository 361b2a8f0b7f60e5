#include "labels/print_layouts.h"

#include <string>
#include <vector>

#include "labels/label_lines.h"

namespace labels {

namespace {

using Lines = std::vector<std::string>;

std::string Indented(int blanks, int k) {
  return std::string(static_cast<std::size_t>(blanks), ' ') + LabelLines[k].Str();
}

// Nine lines: the return address of a large address label.
void ReturnBlock(Lines& out) {
  out.insert(out.end(), 3, "");
  out.push_back(LabelLines[1].Str());
  out.push_back(LabelLines[2].Str());
  out.push_back(LabelLines[3].Str());
  out.push_back(Indented(6, 4));
  out.insert(out.end(), 2, "");
}

// Six lines: the "To" address; alone it is a small address label.
void ToBlock(Lines& out) {
  out.emplace_back();
  out.push_back(Indented(12, 5));
  out.push_back(Indented(12, 6));
  out.push_back(Indented(12, 7));
  // Twenty blanks and a full line make the longest line of any layout: 80.
  out.push_back(Indented(20, 8));
  out.emplace_back();
}

// Three empty lines to the end of a large address label.
void Feed(Lines& out) { out.insert(out.end(), 3, ""); }

// Lines first to last between two empty lines.
Lines FreeStyle(int first, int last) {
  Lines out{""};
  for (int k = first; k <= last; ++k) out.push_back(LabelLines[k].Str());
  out.emplace_back();
  return out;
}

}  // namespace

print::Label LargeAddressLabel() {
  Lines lines;
  ReturnBlock(lines);
  ToBlock(lines);
  Feed(lines);
  return print::LabelFromCodePage(print::LabelStock::Large, lines);
}

print::Label SmallAddressLabel() {
  Lines lines;
  ToBlock(lines);
  return print::LabelFromCodePage(print::LabelStock::Small, lines);
}

print::Label SmallFreeStyleLabel() { return print::LabelFromCodePage(print::LabelStock::Small, FreeStyle(11, 14)); }

print::Label LargeFreeStyleLabel() {
  return print::LabelFromCodePage(print::LabelStock::Large, FreeStyle(1, LabelLineCount));
}

}  // namespace labels
