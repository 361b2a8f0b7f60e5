// The command line: `wrenlet [OPTION]... [COMMAND [ARGUMENT]...]`.  The
// options before a command word are the program's (-C, -h, -V); the words
// after it are the command's.  Every usage error is found before anything
// acts, and nothing here touches the terminal: only the menus do.
#pragma once

#include <cstdio>
#include <span>
#include <string>

#include "cli/command.h"

namespace cli {

// What the command line can start.
struct Program {
  std::span<const Command> Commands;
  int (*Menus)();  // with no command word
};

// Runs `args` (the words after the program's name) and returns the exit code.
int Run(std::span<const std::string> args, const Program& program, std::FILE* out, std::FILE* err);

// The program entry: Run with the program's own commands and menus, on
// standard output and standard error.
int Main(int argc, char** argv);

}  // namespace cli
