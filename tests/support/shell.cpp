#include "support/shell.h"

#include <sys/wait.h>

#include <cstdio>
#include <memory>

namespace support {

Ran RunShell(const std::string& command) {
  Ran ran;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return ran;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe.get())) ran.Output.append(buf, n);
  const int status = ::pclose(pipe.release());
  ran.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

}  // namespace support
