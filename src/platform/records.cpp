#include "platform/records.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/runtime.h"

namespace platform {
namespace {

bool Tested = false;
int PendingError = 0;
FileStepHook StepHook;

// The errno with which the test seam makes this step fail, 0 to go on.
int Step(std::string_view op, std::string_view name) { return StepHook ? StepHook(op, name) : 0; }

// Returns true when the operation may go ahead.
bool MayRun() { return !(Tested && PendingError != 0); }

void Fail(int code, std::string_view verb, std::string_view name) {
  if (Tested) {
    PendingError = code;
    return;
  }
  RunError(code, std::string(verb) + " " + std::string(name));
}

void FailErrno(int err, bool reading, std::string_view name) {
  Fail(DosErrorFromErrno(err, reading), reading ? "of" : "on", name);
}

bool Exists(const std::string& name) {
  struct stat st {};
  return ::lstat(name.c_str(), &st) == 0;
}

}  // namespace

std::string FindFileAnyCase(std::string_view name) {
  std::string exact(name);
  if (Exists(exact)) return exact;
  DIR* d = ::opendir(".");
  if (!d) return exact;
  std::string found = exact;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, exact.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

RecordFile::~RecordFile() {
  if (Fd >= 0) ::close(Fd);
}

TestedIo::TestedIo() : was_(Tested) { Tested = true; }
TestedIo::~TestedIo() { Tested = was_; }

int TakeIoError() {
  int e = PendingError;
  PendingError = 0;
  return e;
}

void ResetRecordErrors() {
  Tested = false;
  PendingError = 0;
  StepHook = nullptr;
}

void SetFileStepHook(FileStepHook hook) { StepHook = std::move(hook); }

int FileStep(std::string_view op, std::string_view name) { return Step(op, name); }

namespace {

void OpenWith(RecordFile& f, std::string_view name, std::size_t recordSize, int flags) {
  if (!MayRun()) return;
  std::string path = FindFileAnyCase(name);
  int injected = (flags & O_CREAT) ? Step("create", path) : 0;
  int fd = injected ? -1 : ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) {
    Fail(DosErrorFromErrno(injected ? injected : errno, false), "of", name);
    return;
  }
  AdoptRecords(f, fd, name, recordSize);
}

}  // namespace

void AdoptRecords(RecordFile& f, int fd, std::string_view name, std::size_t recordSize) {
  if (f.Fd >= 0) ::close(f.Fd);
  f.Fd = fd;
  f.Name = std::string(name);
  f.RecordSize = recordSize;
  f.Position = 0;
}

void OpenRecords(RecordFile& f, std::string_view name, std::size_t recordSize) {
  OpenWith(f, name, recordSize, O_RDWR);
}

void CreateRecords(RecordFile& f, std::string_view name, std::size_t recordSize) {
  OpenWith(f, name, recordSize, O_RDWR | O_CREAT | O_TRUNC);
}

void SeekRecord(RecordFile& f, long n) {
  if (!MayRun()) return;
  if (f.Fd < 0) return Fail(IoErr::FileNotOpen, "of", f.Name);
  f.Position = n;
}

void ReadRecord(RecordFile& f, void* record) {
  if (!MayRun()) return;
  if (f.Fd < 0) return Fail(IoErr::FileNotOpen, "of", f.Name);
  auto* p = static_cast<char*>(record);
  std::size_t done = 0;
  off_t at = static_cast<off_t>(f.Position) * static_cast<off_t>(f.RecordSize);
  while (done < f.RecordSize) {
    ssize_t n = ::pread(f.Fd, p + done, f.RecordSize - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FailErrno(errno, true, f.Name);
    if (n == 0) return Fail(IoErr::ReadPastEnd, "of", f.Name);
    done += static_cast<std::size_t>(n);
  }
  ++f.Position;
}

void WriteRecord(RecordFile& f, const void* record) {
  if (!MayRun()) return;
  if (f.Fd < 0) return Fail(IoErr::FileNotOpen, "on", f.Name);
  if (int injected = Step("write", f.Name)) return FailErrno(injected, false, f.Name);
  const auto* p = static_cast<const char*>(record);
  std::size_t done = 0;
  off_t at = static_cast<off_t>(f.Position) * static_cast<off_t>(f.RecordSize);
  while (done < f.RecordSize) {
    ssize_t n = ::pwrite(f.Fd, p + done, f.RecordSize - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return FailErrno(n < 0 ? errno : ENOSPC, false, f.Name);
    done += static_cast<std::size_t>(n);
  }
  ++f.Position;
}

void FlushRecords(RecordFile& f) {
  if (!MayRun()) return;
  if (f.Fd < 0) return Fail(IoErr::FileNotOpen, "on", f.Name);
  if (int injected = Step("flush", f.Name)) return FailErrno(injected, false, f.Name);
  if (::fsync(f.Fd) != 0) FailErrno(errno, false, f.Name);
}

void CloseRecords(RecordFile& f) {
  if (!MayRun()) return;
  if (f.Fd < 0) return Fail(IoErr::FileNotOpen, "of", f.Name);
  int injected = Step("close", f.Name);
  int fd = f.Fd;
  f.Fd = -1;
  // A close that fails still gives the descriptor back.
  if (::close(fd) != 0 && errno != EINTR && !injected) injected = errno;
  if (injected) FailErrno(injected, false, f.Name);
}

void EraseFile(std::string_view name) {
  if (!MayRun()) return;
  std::string path = FindFileAnyCase(name);
  if (!Exists(path)) return Fail(IoErr::FileNotFound, "of", name);
  if (int injected = Step("erase", path)) return FailErrno(injected, false, name);
  if (::unlink(path.c_str()) != 0) FailErrno(errno, false, name);
}

void ReplaceFile(std::string_view oldName, std::string_view newName) {
  if (!MayRun()) return;
  std::string from = FindFileAnyCase(oldName);
  std::string to(newName);
  if (!Exists(from)) return Fail(IoErr::FileNotFound, "of", oldName);
  if (int injected = Step("replace", from)) return FailErrno(injected, false, oldName);
  if (::rename(from.c_str(), to.c_str()) != 0) FailErrno(errno, false, oldName);
}

void SyncFolder() {
  if (!MayRun()) return;
  if (int injected = Step("sync", ".")) return FailErrno(injected, false, ".");
  int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FailErrno(errno, false, ".");
  // EINVAL: a file system that keeps no folder to force; nothing to wait for.
  int error = ::fsync(fd) != 0 && errno != EINVAL ? errno : 0;
  ::close(fd);
  if (error) FailErrno(error, false, ".");
}

bool FileFound(std::string_view name) { return Exists(FindFileAnyCase(name)); }

}  // namespace platform
