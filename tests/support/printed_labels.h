// Printer bytes cut back into labels: each label is its stock's number of
// lines, each line ending in CR LF, as the raw path prints them.
#pragma once

#include <string>
#include <vector>

namespace support {

inline std::vector<std::string> SplitLabels(const std::string& bytes, int linesPerLabel) {
  std::vector<std::string> labels;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = at;
    for (int line = 0; line < linesPerLabel; ++line) end = bytes.find("\r\n", end) + 2;
    labels.push_back(bytes.substr(at, end - at));
    at = end;
  }
  return labels;
}

}  // namespace support
