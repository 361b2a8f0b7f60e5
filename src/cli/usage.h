// How the command line speaks: errors on standard error in the GNU form
// ("wrenlet: ..."), a usage error with the way to the help, and the check
// that what went to standard output got there.
#pragma once

#include <cstdio>
#include <string_view>

namespace cli {

// "WHO: text" on err; WHO is "wrenlet", or "wrenlet NAME" inside a command.
void SayError(std::FILE* err, std::string_view who, std::string_view text);

// The problem, then "Try 'WHO --help'.", on err; returns the usage exit code.
int UsageError(std::FILE* err, std::string_view who, std::string_view problem);

// Flushes out.  When anything written to it was lost (a full disk, a closed
// pipe), says so on err and returns the I/O error code if `code` was 0;
// otherwise returns `code`.
int FinishOutput(std::FILE* out, std::FILE* err, int code);

}  // namespace cli
