// Running the command line tools the print tests read devices with, and
// starting the programs that play devices.
#pragma once

#include <string>
#include <vector>

namespace printlab {

// Runs a program to its end; its standard output and error together.
struct ToolResult {
  int Status = -1;  // the exit status, or -1 when it did not run or was killed
  std::string Output;
};
ToolResult RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {});

// Starts a program (found on PATH and in the sbin folders) with stdin from
// /dev/null and stdout and stderr into outFd, and extraEnv's NAME=VALUE
// entries added to this process's environment.  Its pid, or -1.
int SpawnTool(std::vector<std::string> argv, const std::vector<std::string>& extraEnv, int outFd);
// SIGTERM, then SIGKILL after five seconds; *pid becomes -1.
void StopProcess(int* pid);

// A TCP port on 127.0.0.1 that nothing listens on just now.
int FreePort();
bool CanConnect(int port);

}  // namespace printlab
