#include "cli/usage.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "cli/exit_codes.h"

namespace cli {

void SayError(std::FILE* err, std::string_view who, std::string_view text) {
  std::fprintf(err, "%.*s: %.*s\n", static_cast<int>(who.size()), who.data(), static_cast<int>(text.size()),
               text.data());
  std::fflush(err);
}

int UsageError(std::FILE* err, std::string_view who, std::string_view problem) {
  SayError(err, who, problem);
  std::fprintf(err, "Try '%.*s --help'.\n", static_cast<int>(who.size()), who.data());
  std::fflush(err);
  return Exit::Usage;
}

int FinishOutput(std::FILE* out, std::FILE* err, int code) {
  errno = 0;
  const bool flushFailed = std::fflush(out) != 0;
  const int error = errno;
  if (!flushFailed && !std::ferror(out)) return code;
  std::string text = "write error";
  if (error != 0) text += std::string(": ") + std::strerror(error);
  SayError(err, "wrenlet", text);
  return code == 0 ? Exit::IoError : code;
}

}  // namespace cli
