// Code page 437 and Unicode.  Only the terminal display and its input decoder use this;
// everywhere else the program handles code page 437 bytes.
#pragma once

#include <cstdint>

namespace cp437 {

// The glyph of every code, including 1 to 31 and 127, as the PC draws them; 0 is a blank.
char32_t ToUnicode(std::uint8_t code);
// An ASCII look-alike for terminals that cannot show Unicode.
char ToAscii(std::uint8_t code);
// The code for a typed character, or -1 when code page 437 has none.
int FromUnicode(char32_t ch);
// Appends the UTF-8 form of a code point.
void AppendUtf8(char32_t cp, char* out, int& len);

}  // namespace cp437
