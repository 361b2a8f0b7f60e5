// `wrenlet print`: labels for many addresses of the book at once, or one
// free-style label any number of times, without the menus.
#pragma once

#include "cli/command.h"

namespace cli {

Command PrintCommand();

}  // namespace cli
