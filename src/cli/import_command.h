// `wrenlet import [OPTION]... FILE...`: contacts from vCard and CSV files
// into the book.
#pragma once

#include "cli/command.h"

namespace cli {

Command ImportCommand();

}  // namespace cli
