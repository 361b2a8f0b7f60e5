// The texts of `wrenlet --help` and `wrenlet --version`.
#pragma once

#include <cstdio>
#include <span>

#include "cli/command.h"

namespace cli {

// The usage text, listing `commands` with their summaries and examples;
// every line fits 80 columns.
void PrintHelp(std::FILE* out, std::span<const Command> commands);

// "wrenlet 2.14" and the copyright line.
void PrintVersion(std::FILE* out);

}  // namespace cli
