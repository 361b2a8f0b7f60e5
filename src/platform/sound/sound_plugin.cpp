// The entry of libwrenlet-sound.so.
#include "platform/plugins.h"
#include "platform/sound/speaker.h"

platform::SoundDevice* wrenlet_sound_speaker() { return new platform::Speaker(); }
