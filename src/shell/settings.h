// The Set Up menu: sound, cursor size and page colour for this run.
#pragma once

namespace shell {

void SettingsMenu();
void AskSound();
void AskCursor();
void AskBackground();

}  // namespace shell
