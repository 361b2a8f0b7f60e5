#include "print/file_printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/runtime.h"

namespace print {

using platform::RunError;
using platform::IoErr::DeviceWriteFault;

FilePrinter::FilePrinter(std::string path, std::string whyFile, std::string kind) : path_(std::move(path)) {
  printed_ = {PrintedJob::Way::File, path_, std::move(whyFile), 0, 0, std::move(kind)};
}

FilePrinter::~FilePrinter() {
  if (fd_ >= 0) ::close(fd_);
}

void FilePrinter::PrintLabel(const Label& label) { blocks_.Add(label); }

std::vector<PrintedJob> FilePrinter::PrintedJobs() const {
  PrintedJob job = printed_;
  job.Lines = blocks_.SentLines();
  return {job};
}

void FilePrinter::Write(std::string_view bytes) {
  if (fd_ < 0) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd_ < 0) RunError(DeviceWriteFault, "on printer " + path_ + " (" + std::strerror(errno) + ")");
  }
  std::size_t written = 0;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : ENOSPC;
      // A full disk took only part of the block: what it took of a label
      // is taken back, so the file ends with the last label printed whole,
      // as paper would.
      struct stat st {};
      const std::size_t partial = written - blocks_.WholeLabels(written);
      if (partial > 0 && ::fstat(fd_, &st) == 0 && st.st_size >= static_cast<off_t>(partial))
        (void)!::ftruncate(fd_, st.st_size - static_cast<off_t>(partial));
      RunError(DeviceWriteFault, "on printer " + path_ + " (" + std::strerror(err) + ")");
    }
    written += static_cast<std::size_t>(n);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace print
