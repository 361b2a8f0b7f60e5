#include "cli/commands.h"

#include "cli/export_command.h"
#include "cli/import_command.h"
#include "cli/print_command.h"

namespace cli {

// A command is its entry here and its function in a file of its own.
std::span<const Command> Commands() {
  static const Command table[] = {ImportCommand(), ExportCommand(), PrintCommand()};
  return table;
}

}  // namespace cli
