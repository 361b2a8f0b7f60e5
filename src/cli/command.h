// A command: one job done without the menus (`wrenlet NAME ...`), never
// touching the terminal.  Each is one entry of the table in commands.cpp and
// one function; the dispatch parses its options, answers its --help, checks
// the number of its operands and turns a run-time error stop into the exit
// code, so the function only does the job.
#pragma once

#include <cstdio>
#include <span>
#include <string_view>

#include "cli/arguments.h"

namespace cli {

struct Command;

// What a command's function is given.
struct Invocation {
  const Command& Of;
  ParsedArguments Args;  // its options but --help, and its operands
  std::FILE* Out;        // standard output
  std::FILE* Err;        // standard error

  // Says what is wrong and where to read how it is right, on Err; returns
  // the usage exit code, for `return call.UsageError("...")`.
  int UsageError(std::string_view problem) const;
};

struct Command {
  std::string_view Name;
  std::string_view Summary;  // its line in `wrenlet --help`, short enough for 80 columns
  std::string_view Example;  // one example in `wrenlet --help`: the command, blanks, what it does
  // All of `wrenlet NAME --help`: a "Usage: wrenlet NAME ..." line, what it
  // does, its options, lines of at most 80 columns.
  std::string_view Help;
  std::span<const OptionSpec> Options;  // -h/--help is every command's and not listed here
  int MinOperands = 0;
  int MaxOperands = 0;  // AnyNumber for no limit
  // The job; returns the exit code (0 or one of cli::Exit).
  int (*Run)(const Invocation& call) = nullptr;

  static constexpr int AnyNumber = -1;
};

// Runs `command` with the words after its name.
int RunCommand(const Command& command, std::span<const std::string> words, std::FILE* out, std::FILE* err);

}  // namespace cli
