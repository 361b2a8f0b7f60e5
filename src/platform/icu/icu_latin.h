// Letters of other scripts in Latin letters, through ICU's transliterators.
// This folder is the one part of the program that links libicu; it is
// built into libwrenlet-icu.so, which the code page's transliteration
// loads the first time text needs it (platform/cp437.h).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// A run of letters of scripts without Latin letters (Cyrillic, Greek,
// Hangul, Kana, Han, Hebrew, Arabic, the Indic scripts, ...) in Latin
// letters without accents: `Γιώργος` is `Giorgos`, `Москва` `Moskva`, Han
// its pinyin.  The romanisation of a script without capitals has its words
// capitalised, as names and places are on an address (`서울` is `Seoul`).
// What ICU has no romanisation for comes back as it was.
std::u32string IcuToLatin(std::u32string_view run);

}  // namespace platform
