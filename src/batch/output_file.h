// The printed bytes into a file of the user's choice (or standard output)
// instead of a printer: the same bytes a printer would receive.
#pragma once

#include <string>
#include <string_view>

#include "platform/devices.h"

namespace batch {

// What stops writing the bytes, thrown by OutputFile::Write.
struct OutputFailed {
  std::string Reason;
};

class OutputFile final : public platform::PrinterDevice {
 public:
  OutputFile() = default;
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Makes `path` anew (emptied when it is there), or takes standard output
  // for "-".  False with the reason when it cannot be made.
  bool Open(const std::string& path, std::string* whyNot);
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

}  // namespace batch
