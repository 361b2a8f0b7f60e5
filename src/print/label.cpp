#include "print/label.h"

#include <algorithm>

#include "platform/cp437.h"

namespace print {

Label LabelFromCodePage(LabelStock stock, const std::vector<std::string>& lines) {
  Label label{stock, {}, lines};
  label.Lines.reserve(lines.size());
  for (const std::string& line : lines) label.Lines.push_back(cp437::ToUtf8(line));
  return label;
}

std::string CodePageLine(const std::string& line) {
  // ASCII is itself in both, and most lines of most books are ASCII.
  if (std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return line;
  return cp437::FromUtf8(line);
}

std::string CodePageLine(const Label& label, std::size_t k) {
  return label.CodePage.size() == label.Lines.size() ? label.CodePage[k] : CodePageLine(label.Lines[k]);
}

}  // namespace print
