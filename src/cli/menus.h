// The program as it runs without a command: the terminal, the devices and
// the menus, until the exit notice, Ctrl-C, a signal or a run-time error.
#pragma once

namespace cli {

// Returns the exit code, with the terminal given back and the last word said.
int RunMenus();

}  // namespace cli
