#include "cli/progress_line.h"

#include <unistd.h>

#include <algorithm>

namespace cli {

ProgressLine::ProgressLine(std::FILE* err, std::string what, std::string unit)
    : err_(err), what_(std::move(what)), unit_(std::move(unit)), shown_(::isatty(::fileno(err)) == 1) {}

void ProgressLine::Show(long done, long total) {
  if (!shown_) return;
  const auto now = std::chrono::steady_clock::now();
  if (done > 1 && done != total && now - last_ < std::chrono::milliseconds(100)) return;
  last_ = now;
  const std::string line = what_ + " " + std::to_string(done) + "/" + std::to_string(total) + unit_;
  width_ = std::max(width_, line.size());
  std::fprintf(err_, "\r%s", line.c_str());
  std::fflush(err_);
}

void ProgressLine::Clear() {
  if (width_ == 0) return;
  std::fprintf(err_, "\r%s\r", std::string(width_, ' ').c_str());
  std::fflush(err_);
  width_ = 0;
}

}  // namespace cli
