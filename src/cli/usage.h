// How the command line speaks: errors on standard error in the GNU form
// ("wrenlet: ..."), a usage error with the way to the help, and the check
// that what went to standard output got there.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace cli {

// Text as the terminal may show it: what a user typed (a file name, a
// printer's name) or a file holds goes through the filter the contacts'
// words go through, so a control character or an escape sequence is shown
// as U+FFFD and never acts on the terminal.
std::string Printable(std::string_view text);

// "WHO: text" on err, the text Printable; WHO is "wrenlet", or "wrenlet NAME"
// inside a command.
void SayError(std::FILE* err, std::string_view who, std::string_view text);

// The problem, then "Try 'WHO --help'.", on err; returns the usage exit code.
int UsageError(std::FILE* err, std::string_view who, std::string_view problem);

// Flushes out.  When anything written to it was lost (a full disk, a closed
// pipe), says so on err and returns the I/O error code if `code` was 0;
// otherwise returns `code`.
int FinishOutput(std::FILE* out, std::FILE* err, int code);

}  // namespace cli
