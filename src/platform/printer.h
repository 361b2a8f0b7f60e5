// The printer stream: raw bytes, a carriage return and a line feed after
// every line, nothing translated.
#pragma once

#include <string>
#include <string_view>

#include "platform/devices.h"

namespace platform {

void PrintLine(std::string_view s);
// The lines printed from now on are labels of this stock.
void SelectLabelStock(LabelStock stock);

// Appends the stream to a file in the current directory (LPT1.PRN when no
// printer queue is there), line by line at once, so nothing printed is lost.
class FilePrinter : public PrinterDevice {
 public:
  explicit FilePrinter(std::string path = "LPT1.PRN");
  ~FilePrinter() override;
  void Write(std::string_view bytes) override;

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace platform
