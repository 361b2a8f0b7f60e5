// The program's commands, in the order `wrenlet --help` lists them.
#pragma once

#include <span>

#include "cli/command.h"

namespace cli {

std::span<const Command> Commands();

}  // namespace cli
