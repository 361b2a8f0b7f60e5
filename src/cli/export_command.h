// `wrenlet export [OPTION]...`: the book as CSV or vCard for other programs.
#pragma once

#include "cli/command.h"

namespace cli {

Command ExportCommand();

}  // namespace cli
