#include "cli/commands.h"

#include <initializer_list>

namespace cli {
namespace {

// A command is its entry here and its function in a file of its own.  A
// list rather than an array, so that it may be empty.
constexpr std::initializer_list<Command> Table = {};

}  // namespace

std::span<const Command> Commands() { return {Table.begin(), Table.size()}; }

}  // namespace cli
