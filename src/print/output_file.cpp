#include "print/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace print {

OutputFile::~OutputFile() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

bool OutputFile::Open(const std::string& path, std::string* why) {
  if (path == "-") {
    fd_ = STDOUT_FILENO;
    owned_ = false;
    name_ = "standard output";
    return true;
  }
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    *why = std::strerror(errno);
    return false;
  }
  owned_ = true;
  name_ = path;
  return true;
}

void OutputFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw OutputFailed{std::strerror(n < 0 ? errno : ENOSPC)};
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void OutputFile::Close() {
  const int fd = fd_;
  fd_ = -1;
  if (!owned_ || fd < 0) return;
  if (::close(fd) != 0) throw OutputFailed{std::strerror(errno)};
}

void RawOutputPrinter::PrintLabel(const Label& label) {
  if (!file_.IsOpen()) {
    std::string why;
    if (!file_.Open(path_, &why)) throw OutputFailed{why};
  }
  blocks_.Add(label);
}

void RawOutputPrinter::EndJob() {
  if (!file_.IsOpen()) return;
  blocks_.Flush();
  file_.Close();
}

std::vector<PrintedJob> RawOutputPrinter::PrintedJobs() const {
  return {{PrintedJob::Way::File, file_.Name().empty() ? path_ : file_.Name(), {}, 0, blocks_.SentLines(), "raw"}};
}

}  // namespace print
