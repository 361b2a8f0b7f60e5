#include "support/temp_dir.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace support {

namespace fs = std::filesystem;

TempDir::TempDir(std::string_view prefix) {
  fs::path base = fs::temp_directory_path();
  if (base.string().size() > 60) base = "/tmp";
  std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
  name_ = pattern;
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

namespace {

// No test reads or writes the user's own WrenLet settings: every test
// program, and every program it starts, keeps them in a folder of its own
// unless the test names another (the pseudo-terminal sessions and the
// headless machine each have one).
struct PrivateSettings {
  PrivateSettings() {
    ::setenv("XDG_CONFIG_HOME", (folder.Path() / "config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (folder.Path() / "state").c_str(), 1);
  }
  TempDir folder{"wrenlet-settings"};
};
const PrivateSettings ThePrivateSettings;

}  // namespace

}  // namespace support
