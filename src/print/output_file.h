// A file of the user's choice (or standard output) instead of a printer:
// the same bytes a printer would receive, the raw lines or a PDF.
#pragma once

#include <string>
#include <string_view>

#include "print/byte_out.h"
#include "print/printer.h"

namespace print {

// What stops writing the bytes, thrown by OutputFile::Write and Close.
struct OutputFailed {
  std::string Reason;
};

class OutputFile final : public ByteOut {
 public:
  OutputFile() = default;
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Makes `path` anew (emptied when it is there), or takes standard output
  // for "-".  False with the reason when it cannot be made.
  bool Open(const std::string& path, std::string* why);
  bool IsOpen() const { return fd_ >= 0; }
  // Writes all of `bytes` or throws OutputFailed.
  void Write(std::string_view bytes) override;
  // Closes the file; throws OutputFailed when what was written did not all
  // reach it.
  void Close();
  // The file's path, or "standard output".
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  int fd_ = -1;
  bool owned_ = false;
};

// The raw bytes of the labels into an output file, made anew by Prepare.
class RawOutputPrinter final : public Printer {
 public:
  explicit RawOutputPrinter(std::string path) : path_(std::move(path)) {}

  bool Prepare(std::string* why) override { return file_.Open(path_, why); }
  void PrintLabel(const Label& label) override;
  // Writes what is held and closes the file: its one job is done.
  void EndJob() override;
  std::vector<PrintedJob> PrintedJobs() const override;

 private:
  std::string path_;
  OutputFile file_;
  RawBlocks blocks_{file_};
};

}  // namespace print
