#include "print/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/records.h"

namespace print {
namespace {

// Links within links: as many as the kernel follows.
constexpr int MaxLinks = 40;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a chain of symbolic links ends at, the path itself when it is no
// link; false with errno set when the chain loops or cannot be read.
bool EndOfLinks(std::string path, std::string& end) {
  for (int hop = 0; hop < MaxLinks; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      end = path;
      return true;
    }
    std::vector<char> to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
    if (n < 0) return false;
    std::string next(to.data(), static_cast<std::size_t>(n));
    if (!next.starts_with('/') && path.find('/') != std::string::npos) next.insert(0, FolderOf(path) + '/');
    path = next;
  }
  errno = ELOOP;
  return false;
}

bool May(const std::string& path, int how) { return ::faccessat(AT_FDCWD, path.c_str(), how, AT_EACCESS) == 0; }

// A step of the file's writing, unless the test seam makes it fail first.
template <class Op>
auto Step(std::string_view step, const std::string& name, Op op) -> decltype(op()) {
  if (const int injected = platform::FileStep(step, name)) {
    errno = injected;
    return -1;
  }
  return op();
}

// Closes fd whatever the test seam says of the step; -1 with errno set when
// the close, or the seam, fails.
int Close(int fd, const std::string& name) {
  const int injected = platform::FileStep("close", name);
  if (::close(fd) != 0) return -1;
  if (injected) {
    errno = injected;
    return -1;
  }
  return 0;
}

[[noreturn]] void Failed(int err) { throw OutputFailed{std::strerror(err)}; }

}  // namespace

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Open(const std::string& path, std::string* why) {
  Discard();
  name_ = path == "-" ? "standard output" : path;
  if (path == "-") {
    fd_ = STDOUT_FILENO;
    straight_ = true;
    owned_ = false;
    open_ = true;
    return true;
  }
  const auto fail = [&](int err) {
    *why = std::strerror(err);
    return false;
  };
  if (!EndOfLinks(path, target_)) return fail(errno);
  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return fail(EISDIR);
    if (!S_ISREG(st.st_mode)) {
      fd_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      if (fd_ < 0) return fail(errno);
      straight_ = owned_ = open_ = true;
      return true;
    }
    // The file is replaced, not written: it is refused as a write into it
    // would be.
    if (!May(target_, W_OK)) return fail(errno);
    mode_ = st.st_mode & 0777;
    replaces_ = true;
  } else if (errno != ENOENT) {
    return fail(errno);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode_ = 0666 & ~mask;
    replaces_ = false;
  }
  if (!May(FolderOf(target_), W_OK | X_OK)) return fail(errno);
  straight_ = false;
  open_ = true;
  return true;
}

void OutputFile::MakeTemporary() {
  std::string temp = target_ + ".XXXXXX";
  const int fd = Step("create", target_, [&] { return ::mkostemp(temp.data(), O_CLOEXEC); });
  if (fd < 0) {
    const int err = errno;
    Discard();
    Failed(err);
  }
  temp_ = temp;
  fd_ = fd;
  owned_ = true;
  // mkstemp makes the file for its owner only; it takes the mode of the
  // file it replaces.
  if (::fchmod(fd_, mode_) != 0) {
    const int err = errno;
    Discard();
    Failed(err);
  }
}

void OutputFile::Write(std::string_view bytes) {
  if (!open_) Failed(EBADF);
  if (!straight_ && fd_ < 0) MakeTemporary();
  while (!bytes.empty()) {
    const ssize_t n = Step("write", target_, [&] { return ::write(fd_, bytes.data(), bytes.size()); });
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // What was written can never be whole: it goes now.
      const int err = n < 0 ? errno : ENOSPC;
      Discard();
      Failed(err);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void OutputFile::Commit() {
  if (!open_) return;
  if (straight_) {
    const int fd = owned_ ? fd_ : -1;
    fd_ = -1;
    open_ = false;
    if (fd >= 0 && Close(fd, target_) != 0) Failed(errno);
    return;
  }
  // Nothing written is an empty file, as the old way of making it anew.
  if (fd_ < 0) MakeTemporary();
  // The file before is given up only for one that is on the disk; a new
  // file is as safe as any file written, without the wait.
  bool ok = !replaces_ || Step("sync", target_, [&] { return ::fsync(fd_); }) == 0;
  int err = errno;
  const int fd = fd_;
  fd_ = -1;
  if (Close(fd, target_) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && Step("replace", target_, [&] { return ::rename(temp_.c_str(), target_.c_str()); }) != 0) {
    ok = false;
    err = errno;
  }
  if (ok) temp_.clear();
  Discard();
  if (!ok) Failed(err);
}

void OutputFile::Discard() {
  if (fd_ >= 0 && owned_) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  open_ = false;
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
  file_.Commit();
}

std::vector<PrintedJob> RawOutputPrinter::PrintedJobs() const {
  return {{PrintedJob::Way::File, file_.Name().empty() ? path_ : file_.Name(), {}, 0, blocks_.SentLines(), "raw"}};
}

}  // namespace print
