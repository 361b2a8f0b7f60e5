#include "print/printer.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "platform/console.h"
#include "platform/devices.h"

namespace print {
namespace {

// Until one is installed, printing is a programming error.
class NoPrinter final : public Printer {
 public:
  void PrintLabel(const Label&) override { throw std::logic_error("no printer installed"); }
};

NoPrinter DefaultPrinter;
Printer* ThePrinter = &DefaultPrinter;

void EndCurrentJob() { ThePrinter->EndJob(); }

void StopIfAsked() {
  platform::CurrentDisplay().PollInputWhileBusy();
  platform::CheckBreak();
}

}  // namespace

void InstallPrinter(Printer* p) {
  ThePrinter = p ? p : &DefaultPrinter;
  // A job runs until the program next waits for input, so a quantity run is
  // one job.
  platform::SetBeforeWait(p ? EndCurrentJob : nullptr);
}
Printer& CurrentPrinter() { return *ThePrinter; }

void PrintLabel(const Label& label) {
  CurrentPrinter().PrintLabel(label);
  StopIfAsked();
}

void AppendRawLines(const Label& label, std::string* bytes) {
  for (std::size_t k = 0; k < label.Lines.size(); ++k) {
    bytes->append(CodePageLine(label, k));
    bytes->append("\r\n");
  }
}

void WriteRawLines(const Label& label, ByteOut& out) {
  std::string bytes;
  AppendRawLines(label, &bytes);
  out.Write(bytes);
}

void RawBlocks::Add(const Label& label) {
  if (block_.capacity() < BlockSize) block_.reserve(BlockSize + 4096);
  if (label.Lines != lastLines_ || label.CodePage != lastCodePage_) {
    lastLines_ = label.Lines;
    lastCodePage_ = label.CodePage;
    lastBytes_.clear();
    AppendRawLines(label, &lastBytes_);
  }
  block_.append(lastBytes_);
  ends_.push_back(block_.size());
  held_ += static_cast<long>(label.Lines.size());
  if (block_.size() >= BlockSize) Flush();
}

void RawBlocks::Flush() {
  if (block_.empty()) return;
  const long lines = held_;
  held_ = 0;
  // Written or not, the block is done with.
  struct Emptied {
    RawBlocks& blocks;
    ~Emptied() {
      blocks.block_.clear();
      blocks.ends_.clear();
    }
  } emptied{*this};
  out_.Write(block_);
  sent_ += lines;
}

std::size_t RawBlocks::WholeLabels(std::size_t written) const {
  auto end = std::upper_bound(ends_.begin(), ends_.end(), written);
  return end == ends_.begin() ? 0 : *(end - 1);
}

}  // namespace print
