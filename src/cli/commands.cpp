#include "cli/commands.h"

#include <initializer_list>

#include "cli/export_command.h"
#include "cli/import_command.h"

namespace cli {

// A command is its entry here and its function in a file of its own.
std::span<const Command> Commands() {
  static const std::initializer_list<Command> table = {ImportCommand(), ExportCommand()};
  return {table.begin(), table.size()};
}

}  // namespace cli
