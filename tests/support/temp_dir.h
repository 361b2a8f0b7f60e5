// A fresh folder for one test, removed with everything in it when the test
// is done.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace support {

class TempDir {
 public:
  // A new folder named prefix-XXXXXX under the system's temporary folder,
  // or under /tmp when that name is long: a socket path below the folder
  // must still fit in sun_path (107 bytes).
  explicit TempDir(std::string_view prefix = "wrenlet-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The same folder as a string, for joining a file name with "/".
  const std::string& Name() const { return name_; }

 private:
  std::filesystem::path path_;
  std::string name_;
};

}  // namespace support
