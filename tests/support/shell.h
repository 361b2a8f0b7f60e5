// A shell command run to its end, for tests of the built program and of the
// tools around it (groff, man, make install).
#pragma once

#include <string>

namespace support {

struct Ran {
  int Status = -1;     // the exit status; -1 when it did not exit by itself
  std::string Output;  // its standard output (add 2>&1 to the command for both)
};

Ran RunShell(const std::string& command);

}  // namespace support
