#include "platform/runtime.h"

#include <cerrno>
#include <new>

namespace platform {

std::string_view IoErrorText(int code) {
  switch (code) {
    case IoErr::FileNotFound: return "file not found";
    case IoErr::PathNotFound: return "path not found";
    case IoErr::TooManyOpenFiles: return "too many open files";
    case IoErr::AccessDenied: return "file access denied";
    case IoErr::ReadPastEnd: return "read past end";
    case IoErr::DiskWrite: return "disk write error";
    case IoErr::FileNotOpen: return "file not open";
    case IoErr::DeviceWriteFault: return "device write fault";
    case IoErr::HardwareFailure: return "hardware failure";
    case IoErr::OutOfMemory: return "out of memory";
    default: return "input/output error";
  }
}

int DosErrorFromErrno(int err, bool reading) {
  switch (err) {
    case ENOENT: return IoErr::FileNotFound;
    case ENOTDIR: return IoErr::PathNotFound;
    case EMFILE:
    case ENFILE: return IoErr::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
    case EISDIR: return IoErr::AccessDenied;
    case EBADF: return IoErr::FileNotOpen;
    default: return reading ? IoErr::ReadPastEnd : IoErr::DiskWrite;
  }
}

void EndProgram(int code) { throw ProgramExit{code, {}}; }

std::string RunErrorMessage(int code, std::string_view what) {
  std::string msg = "Runtime error ";
  msg += std::to_string(code);
  msg += ": ";
  msg += IoErrorText(code);
  if (!what.empty()) msg.append(" ").append(what);
  return msg;
}

void RunError(int code, std::string_view what) { throw ProgramExit{code, RunErrorMessage(code, what)}; }

std::optional<ProgramExit> RunToEnd(const std::function<void()>& body) {
  try {
    body();
  } catch (const ProgramExit& e) {
    return e;
  } catch (const std::bad_alloc&) {
    // The message is made from literals the string may hold without a
    // further allocation of note.
    return ProgramExit{IoErr::OutOfMemory, RunErrorMessage(IoErr::OutOfMemory, "")};
  }
  return std::nullopt;
}

}  // namespace platform
