// A program run to its end in a folder of its own, with nothing to read and
// its output thrown away, as the benchmarks and the memory tests time and
// weigh it: from before its start to after its end, with the kernel's count
// of its resident peak.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace support {

struct Finished {
  int Status = -1;   // the exit status; -1 when it did not exit by itself
  long PeakKiB = 0;  // its largest resident size
  double Ms = 0;     // from the fork to the end of the wait
};

// argv[0] is the program's path.  setUp runs in the child before the
// program starts, for its environment.
Finished RunQuietly(const std::filesystem::path& dir, const std::vector<std::string>& argv,
                    const std::function<void()>& setUp = {});

}  // namespace support
