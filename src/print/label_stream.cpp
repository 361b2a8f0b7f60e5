#include "print/label_stream.h"

namespace print {

void LabelStream::SetStock(LabelStock stock) {
  if (stock == stock_) return;
  Flush();
  stock_ = stock;
}

void LabelStream::WriteLine(std::string_view line) {
  if (line.ends_with("\r\n")) line.remove_suffix(2);
  lines_.emplace_back(line);
  if (static_cast<int>(lines_.size()) == SizeOf(stock_).Lines) Flush();
}

void LabelStream::Finish() {
  Flush();
  renderer_.Finish();
}

void LabelStream::Flush() {
  if (lines_.empty()) return;
  renderer_.AddLabel(stock_, lines_);
  ++labels_;
  lines_.clear();
}

}  // namespace print
