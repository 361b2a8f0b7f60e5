// The printer, the speaker and ICU live in plugins beside the executable
// (libwrenlet-cups.so and libwrenlet-pdf.so, see print/plugin_entries.h;
// libwrenlet-sound.so; libwrenlet-icu.so), loaded at their first use.
// libcups brings some thirty shared libraries with it and libasound reads
// ALSA's configuration when a device opens; doing either before main() would
// delay the first frame, and a run that prints nothing never needs libcups
// at all.  ICU's libraries and data are large too, and only text in
// another script than Latin needs them.
//
// A plugin is only ever taken from the folder of the running executable or,
// for an installed program, from the plugin folder found from there
// (PREFIX/lib/wrenlet for PREFIX/bin/wrenlet), never from a path in the
// environment or the current directory.  Plugins
// are never unloaded: a sound thread stuck in a server that does not answer
// may still be running their code when the program ends.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/devices.h"

// Each plugin's one entry: a new device, owned by the caller.  Both sides of
// the seam are built together, with one compiler and the same options.
#define WRENLET_PLUGIN_ENTRY extern "C" __attribute__((visibility("default")))
WRENLET_PLUGIN_ENTRY platform::SoundDevice* wrenlet_sound_speaker();
// Letters of other scripts in Latin letters (platform/icu/icu_latin.h).
WRENLET_PLUGIN_ENTRY void wrenlet_icu_latin(const char32_t* run, std::size_t size, std::u32string* latin);

namespace platform {

inline constexpr char SoundPluginFile[] = "libwrenlet-sound.so";
inline constexpr char IcuPluginFile[] = "libwrenlet-icu.so";

// Loads `file` from the executable's folder (or the installed plugin
// folder) and finds `symbol` in it.
// nullptr, with the loader's own reason in *why, when either fails.
void* LoadPluginSymbol(std::string_view file, const char* symbol, std::string* why);

// The speaker, loaded on a background thread.  Tones set before the speaker
// is there are not heard, as with any tone while the sound output opens;
// with no plugin the program runs silently.
class PluginSpeaker : public SoundDevice {
 public:
  PluginSpeaker() = default;
  ~PluginSpeaker() override;  // waits for the load, then stops the speaker
  PluginSpeaker(const PluginSpeaker&) = delete;
  PluginSpeaker& operator=(const PluginSpeaker&) = delete;

  // Starts the load, once.  Call it only after the terminal has set the
  // signal mask every later thread must inherit, and best after the first
  // frame: mapping the sound libraries and opening the device would slow
  // down a frame drawn meanwhile.
  void StartLoading();

  // Never blocks: a tone goes to the speaker once it is there, else nowhere.
  void SetTone(int hz) override;

 private:
  std::unique_ptr<SoundDevice> speaker_;      // written by the loader only
  std::atomic<SoundDevice*> ready_{nullptr};  // speaker_, once it may be used
  std::thread loader_;
};

}  // namespace platform
