// Code page 437 and Unicode.  The terminal display and its input decoder, the
// address book's import and export, and the label renderer use this; everywhere
// else the program handles code page 437 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cp437 {

// The glyph of every code, including 1 to 31 and 127, as the PC draws them; 0 is a blank.
char32_t ToUnicode(std::uint8_t code);
// An ASCII look-alike for terminals that cannot show Unicode.
char ToAscii(std::uint8_t code);
// The code for a typed character, or -1 when code page 437 has none.
int FromUnicode(char32_t ch);
// Appends the UTF-8 form of a code point.
void AppendUtf8(char32_t cp, char* out, int& len);

// Code page 437 text as UTF-8, for a label value: each byte as the glyph the
// screen shows for it, but 0, which stays U+0000, so that FromUtf8 gives
// every byte back.
std::string ToUtf8(std::string_view bytes);
// UTF-8 text as code page 437: what ToUtf8 made gives its bytes back, byte
// for byte; other text is written as FromUnicodeText writes it.
std::string FromUtf8(std::string_view utf8);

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
  LeftTee,  // the line on the left side of a box with a branch into it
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

// Text from outside the program as code page 437 bytes, with what it took.
struct Transliteration {
  std::string Text;               // code page 437 bytes
  std::u32string Transliterated;  // characters written as others (each once, as first met)
  std::u32string Unknown;         // characters written as '?' (each once, as first met)
};

// Unicode text as code page 437.  A letter followed by combining marks is
// composed first (e and U+0301 is the code page's e acute); then each
// character the code page has is itself, control codes included (a glyph of
// the screen, such as U+263A, gives its code; a tab is a blank); others are
// transliterated from one table (Ł gives L, ø o, Œ OE, curly quotes straight
// ones, dashes -, … ..., € EUR, full-width letters their plain forms, accents
// the code page lacks are dropped); anything left, CJK or emoji, is '?'.
// Marks that do not compose and zero-width characters are dropped and count
// as transliterated; variation selectors and skin tones go without a word.
// The result never depends on the locale.
Transliteration FromUnicodeText(std::u32string_view text);

}  // namespace cp437
