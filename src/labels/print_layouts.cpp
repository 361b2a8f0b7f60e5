#include "labels/print_layouts.h"

#include <string>

#include "labels/label_lines.h"

namespace labels {

namespace {

using Lines = std::vector<LabelText>;

constexpr std::size_t ReturnBlockLines = 9, ToBlockLines = 6;

// How far right line k of an address stands in its block.  An empty line
// of the postal layout, which has no field on it, stays empty.
std::size_t IndentOf(AddressLayout layout, AddressBlock block, std::size_t k) {
  // Twenty blanks and a full line make the longest line of any layout: 80.
  if (layout == AddressLayout::Classic && k == 3) return block == AddressBlock::To ? 20 : 6;
  return block == AddressBlock::To ? 12 : 0;
}

// `size` lines: `before` empty ones, the address, empty ones to the end.
// An address has room for its MaxAddressLines in either block.
void Block(Lines& out, const Lines& address, AddressLayout layout, AddressBlock block, std::size_t before,
           std::size_t size) {
  const std::size_t end = out.size() + size;
  out.insert(out.end(), before, LabelText{});
  for (std::size_t k = 0; k < address.size(); ++k) {
    const LabelText& line = address[k];
    if (layout == AddressLayout::Postal && line.Utf8.empty() && line.CodePage.empty()) {
      out.emplace_back();
      continue;
    }
    const std::string blanks(IndentOf(layout, block, k), ' ');
    out.push_back({blanks + line.Utf8, blanks + line.CodePage});
  }
  out.resize(end);
}

print::Label LabelOf(print::LabelStock stock, const Lines& lines) {
  print::Label label{stock, {}, {}};
  for (const LabelText& line : lines) {
    label.Lines.push_back(line.Utf8);
    label.CodePage.push_back(line.CodePage);
  }
  return label;
}

// Label lines first to last.
Lines FromLabelLines(int first, int last) {
  Lines out;
  for (int k = first; k <= last; ++k) out.push_back(TextFromCodePage(LabelLines[k].View()));
  return out;
}

// Lines first to last between two empty lines.
Lines FreeStyle(int first, int last) {
  Lines out{{}};
  const Lines lines = FromLabelLines(first, last);
  out.insert(out.end(), lines.begin(), lines.end());
  out.emplace_back();
  return out;
}

}  // namespace

print::Label LargeLabelOf(const Lines& from, const Lines& to, AddressLayout layout) {
  Lines lines;
  Block(lines, from, layout, AddressBlock::Return, 3, ReturnBlockLines);
  Block(lines, to, layout, AddressBlock::To, 1, ToBlockLines);
  // Three empty lines to the end of the label.
  lines.resize(lines.size() + 3);
  return LabelOf(print::LabelStock::Large, lines);
}

print::Label SmallLabelOf(const Lines& to, AddressLayout layout) {
  Lines lines;
  Block(lines, to, layout, AddressBlock::To, 1, ToBlockLines);
  return LabelOf(print::LabelStock::Small, lines);
}

print::Label LargeAddressLabel() {
  return LargeLabelOf(FromLabelLines(1, 4), FromLabelLines(5, 8), AddressLayout::Classic);
}

print::Label SmallAddressLabel() { return SmallLabelOf(FromLabelLines(5, 8), AddressLayout::Classic); }

print::Label LargeRecordLabel() {
  return LargeLabelOf(FromLabelLines(1, 4), FromLabelLines(5, 8), RecordLabels.Layout);
}

print::Label SmallRecordLabel() { return SmallLabelOf(FromLabelLines(5, 8), RecordLabels.Layout); }

print::Label SmallFreeStyleLabel() { return LabelOf(print::LabelStock::Small, FreeStyle(11, 14)); }

print::Label LargeFreeStyleLabel() { return LabelOf(print::LabelStock::Large, FreeStyle(1, LabelLineCount)); }

}  // namespace labels
