#include "shell/settings.h"

#include "popup/events.h"
#include "popup/popup.h"

// Until the Set Up screens exist the entry goes straight back.
void SettingsMenu() { LastKey = EvCancel; }
