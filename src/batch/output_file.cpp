#include "batch/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace batch {

OutputFile::~OutputFile() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

bool OutputFile::Open(const std::string& path, std::string* whyNot) {
  if (path == "-") {
    fd_ = STDOUT_FILENO;
    owned_ = false;
    name_ = "standard output";
    return true;
  }
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    *whyNot = std::strerror(errno);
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
  if (!owned_ || fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) throw OutputFailed{std::strerror(errno)};
}

}  // namespace batch
