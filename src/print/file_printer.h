// The raw bytes appended to a file in large blocks, the last of a job at
// its end: LPT1.PRN in the current directory when there is no printer
// queue, or the file the menus were told to print into.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "print/printer.h"

namespace print {

class FilePrinter final : public Printer, private ByteOut {
 public:
  // `whyFile` says, for the report, why the labels went to a file rather
  // than to a printer ("no CUPS printer found"); `kind` is the job's kind
  // as the report names it, empty for the fallback file.
  explicit FilePrinter(std::string path = "LPT1.PRN", std::string whyFile = {}, std::string kind = {});
  ~FilePrinter() override;
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  void PrintLabel(const Label& label) override;
  void EndJob() override { blocks_.Flush(); }
  std::vector<PrintedJob> PrintedJobs() const override;

 private:
  void Write(std::string_view bytes) override;

  std::string path_;
  int fd_ = -1;
  PrintedJob printed_;
  RawBlocks blocks_{*this};
};

}  // namespace print
