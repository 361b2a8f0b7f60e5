#include "cli/usage.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "addressbook/exchange/text_codec.h"
#include "cli/exit_codes.h"

namespace cli {

std::string Printable(std::string_view text) { return addressbook::PrintableText(text); }

void SayError(std::FILE* err, std::string_view who, std::string_view text) {
  const std::string shown = Printable(text);
  std::fprintf(err, "%.*s: %s\n", static_cast<int>(who.size()), who.data(), shown.c_str());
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
