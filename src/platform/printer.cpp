#include "platform/printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/runtime.h"

namespace platform {

void PrintLine(std::string_view s) {
  std::string line;
  line.reserve(s.size() + 2);
  line.append(s);
  line.append("\r\n");
  CurrentPrinter().Write(line);
  // As DOS does on its printer device: the break key, and a signal to stop,
  // act once the line is out, not when the whole run has gone.
  CurrentDisplay().PollInputWhileBusy();
  CheckBreak();
}

void SelectLabelStock(LabelStock stock) { CurrentPrinter().SetStock(stock); }

FilePrinter::FilePrinter(std::string path) : path_(std::move(path)) {}

FilePrinter::~FilePrinter() {
  if (fd_ >= 0) ::close(fd_);
}

void FilePrinter::Write(std::string_view bytes) {
  if (fd_ < 0) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd_ < 0)
      RunError(IoErr::DeviceWriteFault, "on printer " + path_ + " (" + std::strerror(errno) + ")");
  }
  std::size_t written = 0;
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int err = n < 0 ? errno : ENOSPC;
      // A full disk took only part of the line: that part is taken back, so
      // the file ends with the last line printed whole, as paper would.
      struct stat st;
      if (written > 0 && ::fstat(fd_, &st) == 0 && st.st_size >= static_cast<off_t>(written))
        (void)!::ftruncate(fd_, st.st_size - static_cast<off_t>(written));
      RunError(IoErr::DeviceWriteFault, "on printer " + path_ + " (" + std::strerror(err) + ")");
    }
    written += static_cast<std::size_t>(n);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace platform
