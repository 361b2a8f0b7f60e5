#include "support/run_quietly.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace support {

Finished RunQuietly(const std::filesystem::path& dir, const std::vector<std::string>& argv,
                    const std::function<void()>& setUp) {
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));  // NOLINT(cppcoreguidelines-pro-type-const-cast)
  args.push_back(nullptr);
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    if (null < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    if (setUp) setUp();
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  Finished f;
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) f.Status = WEXITSTATUS(status);
  f.Ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  f.PeakKiB = usage.ru_maxrss;
  return f;
}

}  // namespace support
