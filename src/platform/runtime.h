// Ending the program: the normal end, the run-time error stop and the break key.
// All three unwind to the program entry as a ProgramExit, which restores the
// terminal first and then reports the message.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct ProgramExit {
  int Code;
  std::string Message;  // empty for a normal end and for the break key
};

// Error numbers in the DOS run-time style; the number is also the exit code.
namespace IoErr {
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int TooManyOpenFiles = 4;
constexpr int AccessDenied = 5;
constexpr int ReadPastEnd = 100;
constexpr int DiskWrite = 101;
constexpr int FileNotOpen = 103;
constexpr int DeviceWriteFault = 160;
constexpr int HardwareFailure = 162;
constexpr int OutOfMemory = 203;
}  // namespace IoErr

// The text of an error number, for example "read past end" for 100.
std::string_view IoErrorText(int code);

// Maps an errno value to the error number of a failed read (reading) or write.
int DosErrorFromErrno(int err, bool reading);

[[noreturn]] void EndProgram(int code);

// Stops at once with "Runtime error N: <text> <what>"; the screen is left as
// it is, then the terminal is restored and the line is printed.
[[noreturn]] void RunError(int code, std::string_view what);

// Runs the program, or a piece of it, and says how it ended: nothing when
// it returned, else the ProgramExit.  Running out of memory anywhere in it
// ends it as run-time error 203.
std::optional<ProgramExit> RunToEnd(const std::function<void()>& body);

// The line a run-time error stop leaves, "Runtime error N: <text> <what>".
std::string RunErrorMessage(int code, std::string_view what);

// The break key's exit code.
constexpr int BreakExitCode = 255;

}  // namespace platform
