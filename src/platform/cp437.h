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

// The line-drawing shapes, blocks and few symbols that a terminal without
// Unicode still has (the VT100's alternate characters).  The single, double
// and mixed lines of the code page all come down to the one shape.
enum class LineArt : std::uint8_t {
  None,  // the code has no such shape: an ASCII look-alike stands in
  Vertical,
  Horizontal,
  TopLeft,
  TopRight,
  BottomLeft,
  BottomRight,
  LeftTee,    // the line on the left side of a box with a branch into it
  RightTee,
  TopTee,
  BottomTee,
  Cross,
  Block,
  Shade,
  Degree,
  PlusMinus,
  Bullet,
  Diamond,
  ArrowUp,
  ArrowDown,
  ArrowRight,
  ArrowLeft,
  LessEqual,
  GreaterEqual,
  Pi,
  Sterling,
};

LineArt LineArtOf(std::uint8_t code);

}  // namespace cp437
