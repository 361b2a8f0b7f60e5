// Unicode text into code page 437: composition, the code page's own
// characters, other scripts through ICU, the table, and '?'.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    {"a script ICU does not romanise is '?'", U"ລາວ 5", "??? 5", U"", U"ລາວ"},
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

struct ScriptCase {
  const char* what;
  std::u32string_view Input;
  std::string_view Text;
  std::vector<std::string> Romanised;
};

// One word or two of each script, written in Latin letters by ICU without
// the accents of its romanisation, the scripts without capitals capitalised.
const ScriptCase ScriptCases[] = {
    {"Cyrillic",
     U"Иван Петров, ул. Ленина 5, Москва",
     "Ivan Petrov, ul. Lenina 5, Moskva",
     {"Cyrillic in Latin letters"}},
    {"Cyrillic as the post writes it", U"Щукина Юлия", "Shchukina Yuliya", {"Cyrillic in Latin letters"}},
    {"Greek, none of it the code page's symbols",
     U"Γιώργος Παπαδόπουλος",
     "Giorgos Papadopoulos",
     {"Greek in Latin letters"}},
    {"Greek capitals and the letters the code page has",
     U"ΟΔΟΣ ΣΤΑΔΙΟΥ, Αθήνα",
     "ODOS STADIOU, Athina",
     {"Greek in Latin letters"}},
    {"Hangul", U"김민준 서울", "Gimminjun Seoul", {"Hangul in Latin letters"}},
    {"Kana", U"やまだ トーキョー", "Yamada Tokyo", {"Kana in Latin letters"}},
    {"Han as pinyin", U"王小明 北京", "Wang Xiao Ming Bei Jing", {"Chinese characters as pinyin"}},
    {"Hebrew", U"דוד כהן", "Dwd Khn", {"Hebrew in Latin letters"}},
    {"Arabic", U"محمد علي", "Mhmd 'ly", {"Arabic in Latin letters"}},
    {"Devanagari", U"राम शर्मा", "Rama Sarma", {"Devanagari in Latin letters"}},
    {"Thai", U"สมชาย ใจดี", "Smchay Cidi", {"Thai in Latin letters"}},
    {"Armenian", U"Արամ Պետրոսյան", "Aram Petrosyan", {"Armenian in Latin letters"}},
    {"Georgian", U"გიორგი ბერიძე", "Giorgi Beridze", {"Georgian in Latin letters"}},
    {"scripts beside Latin letters, each named once",
     U"Zoë 王 and Олег, 李",
     "Zo\x89 Wang and Oleg, Li",
     {"Chinese characters as pinyin", "Cyrillic in Latin letters"}},
    {"CJK punctuation and the postal mark",
     U"〒100-0001「東京」、",
     "100-0001\"Dong Jing\",",
     {"Chinese characters as pinyin"}},
};

TEST(Cp437Transliteration, OtherScriptsInLatinLetters) {
  support::ForEachCase(ScriptCases, [](const ScriptCase& c) {
    cp437::Transliteration t = cp437::FromUnicodeText(c.Input);
    EXPECT_EQ(t.Text, c.Text);
    EXPECT_EQ(t.Romanised, c.Romanised);
    EXPECT_EQ(t.Unknown, U"");
  });
}

// Text all of whose characters the code page has is its bytes, the Greek
// shapes among them (the book's own text, exported and read back); in any
// other text a Greek letter is Greek, never one of those symbols.
TEST(Cp437Transliteration, TheCodePagesGreekSymbolsStayOnlyInTextThatIsAllTheCodePages) {
  EXPECT_EQ(cp437::FromUnicodeText(U"5 Ω, ±2 µ, α Σ").Text,
            "5 \xEA, \xF1"
            "2 \xE6, \xE0 \xE4");
  EXPECT_EQ(cp437::FromUnicodeText(U"Τα Σα").Text, "Ta Sa");
  EXPECT_EQ(cp437::FromUnicodeText(U"Łódź α").Text,
            "L\xA2"
            "dz a");
  // A word typed a letter at a time is romanised a letter at a time.
  EXPECT_EQ(cp437::RomaniseRun(U"α").Text, "a");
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
