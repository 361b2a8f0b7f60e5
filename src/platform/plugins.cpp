#include "platform/plugins.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include "platform/runtime.h"

namespace platform {
namespace {

// The folder of the running executable, with its trailing slash.
bool ProgramFolder(std::string* folder, std::string* why) {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof path) {
    *why = std::string("cannot find the program's own folder: ") + (n < 0 ? std::strerror(errno) : "path too long");
    return false;
  }
  std::string_view exe(path, static_cast<std::size_t>(n));
  *folder = std::string(exe.substr(0, exe.rfind('/') + 1));
  return true;
}

std::string LoaderError(const char* fallback) {
  const char* text = ::dlerror();
  return text && *text ? text : fallback;
}

}  // namespace

void* LoadPluginSymbol(std::string_view file, const char* symbol, std::string* why) {
  std::string folder;
  if (!ProgramFolder(&folder, why)) return nullptr;
  std::string path = folder + std::string(file);
  // Not beside the program: an installed one, whose plugins are where they
  // were installed with it.  A plugin in neither place is reported beside
  // the program, where it was looked for first.
  if (::access(path.c_str(), F_OK) != 0) {
    const std::filesystem::path installed =
        (std::filesystem::path(folder) / WRENLET_INSTALLED_PLUGINS / file).lexically_normal();
    if (::access(installed.c_str(), F_OK) == 0) path = installed.string();
  }
  // Every symbol now: a plugin whose libraries do not fit fails here, with
  // the loader's reason, not at some later call.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    *why = LoaderError("cannot load the plugin");
    return nullptr;
  }
  void* entry = ::dlsym(handle, symbol);
  if (!entry) {
    *why = LoaderError("no entry in the plugin");
    return nullptr;
  }
  return entry;
}

void PluginSpeaker::StartLoading() {
  if (loader_.joinable()) return;
  auto load = [this] {
    std::string why;
    auto* open = reinterpret_cast<decltype(&wrenlet_sound_speaker)>(
        LoadPluginSymbol(SoundPluginFile, "wrenlet_sound_speaker", &why));
    if (!open) return;  // no sound on this installation: silence
    try {
      speaker_.reset(open());
    } catch (...) {
      return;  // no thread for the sound output: silence as well
    }
    ready_.store(speaker_.get(), std::memory_order_release);
  };
  try {
    loader_ = std::thread(load);
  } catch (...) {
    // No thread to spare: the program runs silently.
  }
}

PluginSpeaker::~PluginSpeaker() {
  // Loading is local file work: this wait is short and always ends.
  if (loader_.joinable()) loader_.join();
  ready_.store(nullptr);
  speaker_.reset();
}

void PluginSpeaker::SetTone(int hz) {
  // Called from the program's one thread, so the speaker always sees its
  // tones from a single caller, in order.
  if (SoundDevice* s = ready_.load(std::memory_order_acquire)) s->SetTone(hz);
}

}  // namespace platform
