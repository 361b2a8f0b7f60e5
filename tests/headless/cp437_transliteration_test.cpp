// Unicode text into code page 437: composition, the code page's own
// characters, the table, and '?'.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "support/cases.h"

namespace {

struct Case {
  const char* what;
  std::u32string_view Input;
  std::string_view Text;  // code page 437 bytes
  std::u32string_view Transliterated;
  std::u32string_view Unknown;
};

const Case Cases[] = {
    {"ASCII is itself", U"12 Oak St.", "12 Oak St.", U"", U""},
    {"the code page's letters", U"é ü ñ ß æ Ä", "\x82 \x81 \xA4 \xE1 \x91 \x8E", U"", U""},
    {"the code page's symbols", U"£ ½ ¼ ° ± « »", "\x9C \xAB \xAC \xF8 \xF1 \xAE \xAF", U"", U""},
    {"the glyphs of control codes are their codes", U"☺♪◙⌂", "\x01\x0D\x0A\x7F", U"", U""},
    {"a decomposed letter is composed first", U"Fa\u0308hnrich Rene\u0301e",
     "F\x84hnrich Ren\x82"
     "e",
     U"", U""},
    {"a decomposed capital", U"E\u0301cole C\u0327a",
     "\x90"
     "cole \x80"
     "a",
     U"", U""},
    {"a mark that does not compose is dropped", U"S\u0301wie\u0328to", "Swieto", U"\u0301\u0328", U""},
    {"a letter the code page lacks loses its accent", U"Łukasz Żółkiewski", "Lukasz Z\xA2lkiewski", U"ŁŻł", U""},
    {"two marks keep the one the code page has", U"ǘ Ǖ", "\x81 \x9A", U"ǘǕ", U""},
    {"Nordic letters", U"Søren Ærøe Þór", "Soren \x92roe TH\xA2r", U"øÞ", U""},
    {"ligatures", U"Œuvre œil ﬁne", "OEuvre oeil fine", U"Œœﬁ", U""},
    {"curly quotes and dashes", U"“a” ‘b’ „c“ x–y—z", R"("a" 'b' "c" x-y-z)", U"“”‘’„–—", U""},
    {"the ellipsis and the euro", U"wait… 5 €", "wait... 5 EUR", U"…€", U""},
    {"full-width forms", U"１２３ＡＢ", "123AB", U"１２３ＡＢ", U""},
    {"typographic blanks; the no-break space is the code page's", U"a\u2009b\u00A0c\u3000d",
     "a b\xFF"
     "c d",
     U"\u2009\u3000", U""},
    {"invisible characters go", U"a\u200Bb\u00ADc\uFEFF", "abc", U"\u200B\u00AD\uFEFF", U""},
    {"a tab is a blank", U"a\tb", "a b", U"\t", U""},
    {"CJK is '?'", U"山田 太郎", "?? ??", U"", U"山田太郎"},
    {"emoji are '?', their variation selector and skin tone go", U"Pat 🎉\uFE0F 👍🏽", "Pat ? ?", U"", U"🎉👍"},
    {"raw control characters are '?'",
     U"a\x01"
     U"b\x7F",
     "a?b?", U"", U"\x01\x7F"},
    {"a lone mark at the start is dropped", U"\u0301x", "x", U"\u0301", U""},
    {"each character is listed once", U"ŁŁ łł", "LL ll", U"Łł", U""},
};

TEST(Cp437Transliteration, Cases) {
  support::ForEachCase(Cases, [](const Case& c) {
    cp437::Transliteration t = cp437::FromUnicodeText(c.Input);
    EXPECT_EQ(t.Text, c.Text);
    EXPECT_EQ(t.Transliterated, c.Transliterated);
    EXPECT_EQ(t.Unknown, c.Unknown);
  });
}

// What the screen shows for a byte must come back as that byte: the book's
// text leaves the program as the glyphs and returns through this table.
TEST(Cp437Transliteration, EveryGlyphComesBackAsItsCode) {
  for (int code = 1; code < 256; ++code) {
    char32_t glyph = cp437::ToUnicode(static_cast<std::uint8_t>(code));
    cp437::Transliteration t = cp437::FromUnicodeText(std::u32string(1, glyph));
    ASSERT_EQ(t.Text, std::string(1, static_cast<char>(code))) << "code " << code;
    EXPECT_TRUE(t.Transliterated.empty() && t.Unknown.empty()) << "code " << code;
  }
}

// Nothing the table writes is a control code or a '?' that would look like
// an unknown character: every replacement is printable text of the code page.
TEST(Cp437Transliteration, ReplacementsArePrintable) {
  for (char32_t c : {U'Ł', U'ø', U'Œ', U'ﬁ', U'“', U'—', U'€', U'™', U'Ǖ', U'ệ', U'Ａ', U'¾', U'³'}) {
    cp437::Transliteration t = cp437::FromUnicodeText(std::u32string(1, c));
    ASSERT_FALSE(t.Text.empty()) << static_cast<unsigned>(c);
    for (char b : t.Text) {
      auto byte = static_cast<unsigned char>(b);
      EXPECT_TRUE(byte >= 0x20 && byte != 0x7F && byte != '?') << static_cast<unsigned>(c);
    }
    EXPECT_EQ(t.Transliterated, std::u32string(1, c));
  }
}

}  // namespace
