// The count so far of a long job on a terminal's standard error, "printing
// 57/150" or "fetching 40/212 cards", at most ten times a second; nothing on
// a file or a pipe.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace cli {

class ProgressLine {
 public:
  // `what` is the line's first word, `unit` what follows the total ("" or " cards").
  ProgressLine(std::FILE* err, std::string what, std::string unit = "");
  ~ProgressLine() { Clear(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Show(long done, long total);
  // Takes the line away again, for the closing word.
  void Clear();

 private:
  std::FILE* err_;
  std::string what_, unit_;
  bool shown_;
  std::size_t width_ = 0;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace cli
