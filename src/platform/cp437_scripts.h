// The scripts that the code page's text writes in Latin letters, and the
// seam to what romanises them: ICU, in a plugin loaded at first need.
#pragma once

#include "platform/cp437.h"

namespace cp437 {

// What the user is told of c's script once it is written in Latin letters
// ("Cyrillic in Latin letters"), or nullptr when c is of none of them.
const char* RomanisedScriptOf(char32_t c);

// The installed transliterator, else the plugin's, loaded at the first call
// that needs it; nullptr when there is neither.
LatinTransliterator CurrentLatinTransliterator();

}  // namespace cp437
