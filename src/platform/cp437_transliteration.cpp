// Unicode text into code page 437: composition, the code page's own
// characters, other scripts through ICU, then one table of our own.  No
// part of this asks the C library (iconv's //TRANSLIT gives other text in
// other locales).
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/cp437_scripts.h"

namespace cp437 {
namespace {

struct Composition {
  char32_t Base;
  char32_t Mark;
  std::uint8_t Code;
};

// The letters of the code page that a letter and one combining mark make,
// sorted by letter and mark.  No letter of the code page carries two marks.
constexpr Composition Compositions[] = {
    {0x0041, 0x0308, 0x8E}, {0x0041, 0x030A, 0x8F}, {0x0043, 0x0327, 0x80}, {0x0045, 0x0301, 0x90},
    {0x004E, 0x0303, 0xA5}, {0x004F, 0x0308, 0x99}, {0x0055, 0x0308, 0x9A}, {0x0061, 0x0300, 0x85},
    {0x0061, 0x0301, 0xA0}, {0x0061, 0x0302, 0x83}, {0x0061, 0x0308, 0x84}, {0x0061, 0x030A, 0x86},
    {0x0063, 0x0327, 0x87}, {0x0065, 0x0300, 0x8A}, {0x0065, 0x0301, 0x82}, {0x0065, 0x0302, 0x88},
    {0x0065, 0x0308, 0x89}, {0x0069, 0x0300, 0x8D}, {0x0069, 0x0301, 0xA1}, {0x0069, 0x0302, 0x8C},
    {0x0069, 0x0308, 0x8B}, {0x006E, 0x0303, 0xA4}, {0x006F, 0x0300, 0x95}, {0x006F, 0x0301, 0xA2},
    {0x006F, 0x0302, 0x93}, {0x006F, 0x0308, 0x94}, {0x0075, 0x0300, 0x97}, {0x0075, 0x0301, 0xA3},
    {0x0075, 0x0302, 0x96}, {0x0075, 0x0308, 0x81}, {0x0079, 0x0308, 0x98},
};

struct Replacement {
  char32_t From;
  const char* To;  // code page 437 bytes; empty for a character that is dropped
};

// Written by hand: letters without a decomposition, punctuation (the CJK
// marks among it: 〒, the postal mark, goes), symbols and the invisible
// characters.  Sorted by code point; looked up before the generated table.
// It also writes what ICU's romanisations leave outside the code page
// (the primes of Cyrillic, the half rings of Arabic, the middle dot of Kana).
constexpr Replacement Written[] = {
    {0x0009, " "},    {0x00A6, "|"},    {0x00A8, "\""},  {0x00A9, "(C)"}, {0x00AD, ""},   {0x00AE, "(R)"},
    {0x00AF, "-"},    {0x00B4, "'"},    {0x00B8, ","},   {0x00D0, "D"},   {0x00D7, "x"},  {0x00D8, "O"},
    {0x00DE, "TH"},   {0x00F0, "d"},    {0x00F8, "o"},   {0x00FE, "th"},  {0x0110, "D"},  {0x0111, "d"},
    {0x0126, "H"},    {0x0127, "h"},    {0x0131, "i"},   {0x0138, "k"},   {0x0141, "L"},  {0x0142, "l"},
    {0x014A, "N"},    {0x014B, "n"},    {0x0152, "OE"},  {0x0153, "oe"},  {0x0166, "T"},  {0x0167, "t"},
    {0x0180, "b"},    {0x01E4, "G"},    {0x01E5, "g"},   {0x0237, "j"},   {0x02B9, "'"},  {0x02BA, "\""},
    {0x02BB, "'"},    {0x02BC, "'"},    {0x02BE, "'"},   {0x02BF, "'"},   {0x02C6, "^"},  {0x02DC, "~"},
    {0x1E9E, "SS"},   {0x200B, ""},     {0x200C, ""},    {0x200D, ""},    {0x200E, ""},   {0x200F, ""},
    {0x2010, "-"},    {0x2011, "-"},    {0x2012, "-"},   {0x2013, "-"},   {0x2014, "-"},  {0x2015, "-"},
    {0x2016, "||"},   {0x2018, "'"},    {0x2019, "'"},   {0x201A, ","},   {0x201B, "'"},  {0x201C, "\""},
    {0x201D, "\""},   {0x201E, "\""},   {0x201F, "\""},  {0x2020, "+"},   {0x2021, "+"},  {0x2024, "."},
    {0x2025, ".."},   {0x2026, "..."},  {0x2028, " "},   {0x2029, " "},   {0x202A, ""},   {0x202B, ""},
    {0x202C, ""},     {0x202D, ""},     {0x202E, ""},    {0x2032, "'"},   {0x2033, "\""}, {0x2039, "<"},
    {0x203A, ">"},    {0x2044, "/"},    {0x2060, ""},    {0x2066, ""},    {0x2067, ""},   {0x2068, ""},
    {0x2069, ""},     {0x20A4, "\234"}, {0x20AC, "EUR"}, {0x2116, "No"},  {0x2122, "TM"}, {0x2126, "\352"},
    {0x212A, "K"},    {0x212B, "\217"}, {0x2212, "-"},   {0x2215, "/"},   {0x2217, "*"},  {0x2236, ":"},
    {0x223C, "~"},    {0x3001, ","},    {0x3002, "."},   {0x3008, "<"},   {0x3009, ">"},  {0x300A, "\256"},
    {0x300B, "\257"}, {0x300C, "\""},   {0x300D, "\""},  {0x300E, "\""},  {0x300F, "\""}, {0x3010, "["},
    {0x3011, "]"},    {0x3012, ""},     {0x301C, "~"},   {0x30FB, " "},   {0xFEFF, ""},   {0xFF61, "."},
    {0xFF62, "\""},   {0xFF63, "\""},   {0xFF64, ","},   {0xFF65, " "},
};

// Generated from the Unicode character data by tools/gen-transliteration.py:
// letters with marks the code page lacks, ligatures, full-width forms,
// typographic spaces, superscripts, subscripts and fractions.
constexpr Replacement Generated[] = {
#include "platform/cp437_generated.inc"
};

constexpr bool ByLetterAndMark(const Composition& a, const Composition& b) {
  return a.Base != b.Base ? a.Base < b.Base : a.Mark < b.Mark;
}
constexpr bool ByCodePoint(const Replacement& a, const Replacement& b) { return a.From < b.From; }
static_assert(std::is_sorted(std::begin(Written), std::end(Written), ByCodePoint));
static_assert(std::is_sorted(std::begin(Generated), std::end(Generated), ByCodePoint));
static_assert(std::is_sorted(std::begin(Compositions), std::end(Compositions), ByLetterAndMark));

bool IsCombining(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

// Characters that only change how the one before them is drawn.
bool IsModifier(char32_t c) {
  return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) || (c >= 0x1F3FB && c <= 0x1F3FF) ||
         (c >= 0xE0020 && c <= 0xE007F);
}

int Compose(char32_t base, char32_t mark) {
  const auto* it =
      std::lower_bound(std::begin(Compositions), std::end(Compositions), Composition{base, mark, 0}, ByLetterAndMark);
  if (it != std::end(Compositions) && it->Base == base && it->Mark == mark) return it->Code;
  return -1;
}

template <std::size_t N>
const char* Find(const Replacement (&table)[N], char32_t c) {
  auto it = std::lower_bound(std::begin(table), std::end(table), c,
                             [](const Replacement& r, char32_t v) { return r.From < v; });
  return it != std::end(table) && it->From == c ? it->To : nullptr;
}

// The code page's own code for c; raw control characters have none (their
// glyphs, such as U+263A for 1, have).
int OwnCode(char32_t c) {
  if (c < 0x20 || c == 0x7F) return -1;
  return FromUnicode(c);
}

void NoteOnce(std::u32string& list, char32_t c) {
  if (list.find(c) == std::u32string::npos) list.push_back(c);
}

// A run of another script's letters and the marks and joiners within it:
// from `at` to the first character that is none of these.
std::size_t RunEnd(std::u32string_view text, std::size_t at) {
  while (at < text.size() &&
         (IsOtherScript(text[at]) || IsCombining(text[at]) || text[at] == 0x200C || text[at] == 0x200D))
    ++at;
  return at;
}

// The characters of text into out, as the code page has them, else as the
// tables write them, else '?'.  With `romanise` a word of another script
// goes through ICU; without, its letters are '?' (what ICU gave back of
// them it could not romanise).
void Convert(std::u32string_view text, bool romanise, Transliteration& out);

void AppendRomanised(std::u32string_view run, Transliteration& out) {
  const LatinTransliterator latin = CurrentLatinTransliterator();
  if (!latin) {
    Convert(run, false, out);
    return;
  }
  for (const char32_t c : run)
    if (const char* said = RomanisedScriptOf(c);
        said && std::find(out.Romanised.begin(), out.Romanised.end(), said) == out.Romanised.end())
      out.Romanised.emplace_back(said);
  std::u32string written;
  latin(run.data(), run.size(), &written);
  // What the romanisation wrote outside the code page is part of it: the
  // user wrote none of it, so it is not listed as transliterated.
  Transliteration part;
  Convert(written, false, part);
  out.Text += part.Text;
  for (const char32_t c : part.Unknown) NoteOnce(out.Unknown, c);
}

void Convert(std::u32string_view text, bool romanise, Transliteration& out) {
  for (std::size_t i = 0; i < text.size();) {
    if (romanise && IsOtherScript(text[i])) {
      const std::size_t end = RunEnd(text, i);
      AppendRomanised(text.substr(i, end - i), out);
      i = end;
      continue;
    }
    char32_t c = text[i++];
    if (IsModifier(c)) continue;  // nothing of the text is lost with it
    if (IsCombining(c)) {
      // A mark with no letter before it to go on.
      NoteOnce(out.Transliterated, c);
      continue;
    }
    int code = -1;
    if (i < text.size() && IsCombining(text[i])) {
      code = Compose(c, text[i]);
      if (code >= 0) ++i;
    }
    if (code < 0 && !IsOtherScript(c)) code = OwnCode(c);
    if (code >= 0) {
      out.Text.push_back(static_cast<char>(code));
    } else if (const char* to = Find(Written, c); to || (to = Find(Generated, c))) {
      out.Text += to;
      NoteOnce(out.Transliterated, c);
    } else {
      out.Text.push_back('?');
      NoteOnce(out.Unknown, c);
    }
    // Marks that did not compose are dropped: the letter stands without them.
    for (; i < text.size() && (IsCombining(text[i]) || IsModifier(text[i])); ++i)
      if (IsCombining(text[i])) NoteOnce(out.Transliterated, text[i]);
  }
}

}  // namespace

Transliteration FromUnicodeText(std::u32string_view text) {
  Transliteration out;
  out.Text.reserve(text.size());
  if (std::all_of(text.begin(), text.end(), [](char32_t c) { return OwnCode(c) >= 0; })) {
    for (const char32_t c : text) out.Text.push_back(static_cast<char>(OwnCode(c)));
    return out;
  }
  Convert(text, true, out);
  return out;
}

Transliteration RomaniseRun(std::u32string_view run) {
  Transliteration out;
  AppendRomanised(run, out);
  return out;
}

}  // namespace cp437
