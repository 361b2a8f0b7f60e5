// The Set Up menu: sound, cursor size and page colour for this run.
#pragma once

void SettingsMenu();
