// Code page 437 and Unicode.  The terminal display and its input decoder, the
// address book's import and export, and the label renderer use this; everywhere
// else the program handles code page 437 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cp437 {

// The glyph of every code, including 1 to 31 and 127, as the PC draws them; 0 is a blank.
char32_t ToUnicode(std::uint8_t code);
// An ASCII look-alike for terminals that cannot show Unicode.
char ToAscii(std::uint8_t code);
// The code for a typed character, or -1 when code page 437 has none.
int FromUnicode(char32_t ch);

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
  // The scripts written in Latin letters, each once as first met, as the
  // user is told of them: "Cyrillic in Latin letters", "Chinese characters
  // as pinyin".
  std::vector<std::string> Romanised;
};

// Unicode text as code page 437.  Text every character of which the code
// page has is those codes, so that the book's own text, which leaves the
// program as the glyphs the screen shows, comes back byte for byte.  In
// other text, a letter followed by combining marks is composed first (e and
// U+0301 is the code page's e acute); then each character the code page has
// is itself, control codes included (a glyph of the screen, such as U+263A,
// gives its code; a tab is a blank); the letters of scripts the code page
// has no letters for (Greek, Cyrillic, Armenian, Georgian, Hebrew, Arabic,
// the Indic scripts, Thai, Hangul, Kana, Han) are written in Latin letters
// through ICU (RomaniseRun), a word at a time; others are transliterated
// from one table (Ł gives L, ø o, Œ OE, curly quotes straight ones, dashes
// -, … ..., € EUR, full-width letters their plain forms, accents the code
// page lacks are dropped); anything left, emoji or what ICU cannot
// romanise, is '?'.  Marks that do not compose and zero-width characters
// are dropped and count as transliterated; variation selectors and skin
// tones go without a word.  The result never depends on the locale.
Transliteration FromUnicodeText(std::u32string_view text);

// Whether c is a letter, mark or sign of a script that text writes in Latin
// letters (FromUnicodeText); the Greek letters whose shapes the code page
// has as mathematical symbols (α, Σ, Ω) are among them.
bool IsOtherScript(char32_t c);

// A word of another script (IsOtherScript) in Latin letters, without
// accents, the words of a script without capitals capitalised: Γιώργος is
// Giorgos, Москва Moskva, 北京 Bei Jing.  A character typed alone goes
// this way, since one letter cannot tell Greek text from a symbol.
// Without ICU's plugin every letter is '?'.
Transliteration RomaniseRun(std::u32string_view run);

// What romanises: ICU's transliterators from the plugin libwrenlet-icu.so
// beside the program, loaded the first time a text needs them.  A program
// that links ICU itself (the tests) installs its own; nullptr goes back to
// the plugin.
using LatinTransliterator = void (*)(const char32_t* run, std::size_t size, std::u32string* latin);
void InstallLatinTransliterator(LatinTransliterator latin);

}  // namespace cp437
