#include "platform/cp437_scripts.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/plugins.h"

namespace cp437 {
namespace {

struct Script {
  char32_t First, Last;
  const char* Said;
};

constexpr char Greek[] = "Greek in Latin letters";
constexpr char Cyrillic[] = "Cyrillic in Latin letters";
constexpr char Armenian[] = "Armenian in Latin letters";
constexpr char Hebrew[] = "Hebrew in Latin letters";
constexpr char Arabic[] = "Arabic in Latin letters";
constexpr char Georgian[] = "Georgian in Latin letters";
constexpr char Ethiopic[] = "Ethiopic in Latin letters";
constexpr char Syllabics[] = "Canadian syllabics in Latin letters";
constexpr char Hangul[] = "Hangul in Latin letters";
constexpr char Kana[] = "Kana in Latin letters";
constexpr char Bopomofo[] = "Bopomofo in Latin letters";
constexpr char Devanagari[] = "Devanagari in Latin letters";
// Han has Chinese, Japanese and Korean readings; ICU writes the Chinese
// one, which Japanese and Korean names are not read with.
constexpr char Han[] = "Chinese characters as pinyin";

// The blocks of the scripts ICU romanises, sorted.  What ICU leaves as it
// was (a letter added to a block since, a sign it has no Latin for) is '?'.
// clang-format off
constexpr Script Scripts[] = {
    {0x0370, 0x03FF, Greek},      {0x0400, 0x052F, Cyrillic},   {0x0531, 0x058F, Armenian},
    {0x0591, 0x05FF, Hebrew},     {0x0600, 0x06FF, Arabic},     {0x0700, 0x074F, "Syriac in Latin letters"},
    {0x0750, 0x077F, Arabic},     {0x0780, 0x07BF, "Thaana in Latin letters"},
    {0x08A0, 0x08FF, Arabic},     {0x0900, 0x097F, Devanagari}, {0x0980, 0x09FF, "Bengali in Latin letters"},
    {0x0A00, 0x0A7F, "Gurmukhi in Latin letters"},              {0x0A80, 0x0AFF, "Gujarati in Latin letters"},
    {0x0B00, 0x0B7F, "Oriya in Latin letters"},                 {0x0B80, 0x0BFF, "Tamil in Latin letters"},
    {0x0C00, 0x0C7F, "Telugu in Latin letters"},                {0x0C80, 0x0CFF, "Kannada in Latin letters"},
    {0x0D00, 0x0D7F, "Malayalam in Latin letters"},             {0x0E00, 0x0E7F, "Thai in Latin letters"},
    {0x1000, 0x109F, "Myanmar in Latin letters"},               {0x10A0, 0x10FF, Georgian},
    {0x1100, 0x11FF, Hangul},     {0x1200, 0x139F, Ethiopic},   {0x1400, 0x167F, Syllabics},
    {0x18B0, 0x18FF, Syllabics},  {0x1C80, 0x1C8F, Cyrillic},   {0x1C90, 0x1CBF, Georgian},
    {0x1F00, 0x1FFF, Greek},      {0x2D00, 0x2D2F, Georgian},   {0x2D80, 0x2DDF, Ethiopic},
    {0x2DE0, 0x2DFF, Cyrillic},   {0x3005, 0x3005, Han},        {0x3041, 0x30FF, Kana},
    {0x3105, 0x312F, Bopomofo},   {0x3131, 0x318E, Hangul},     {0x31A0, 0x31BF, Bopomofo},
    {0x31F0, 0x31FF, Kana},       {0x3400, 0x4DBF, Han},        {0x4E00, 0x9FFF, Han},
    {0xA640, 0xA69F, Cyrillic},   {0xA8E0, 0xA8FF, Devanagari}, {0xA960, 0xA97F, Hangul},
    {0xAC00, 0xD7FF, Hangul},     {0xF900, 0xFAFF, Han},        {0xFB13, 0xFB17, Armenian},
    {0xFB1D, 0xFB4F, Hebrew},     {0xFB50, 0xFDFF, Arabic},     {0xFE70, 0xFEFE, Arabic},
    {0xFF66, 0xFF9F, Kana},       {0xFFA0, 0xFFDC, Hangul},     {0x20000, 0x2FA1F, Han},
    {0x30000, 0x3134F, Han},
};
// clang-format on

constexpr bool Sorted() {
  for (std::size_t i = 1; i < std::size(Scripts); ++i)
    if (Scripts[i].First <= Scripts[i - 1].Last) return false;
  return true;
}
static_assert(Sorted());

LatinTransliterator Installed = nullptr;
LatinTransliterator Loaded = nullptr;
bool LoadTried = false;

}  // namespace

const char* RomanisedScriptOf(char32_t c) {
  const auto* it = std::upper_bound(std::begin(Scripts), std::end(Scripts), c,
                                    [](char32_t v, const Script& s) { return v < s.First; });
  if (it == std::begin(Scripts)) return nullptr;
  --it;
  return c <= it->Last ? it->Said : nullptr;
}

bool IsOtherScript(char32_t c) { return RomanisedScriptOf(c) != nullptr; }

void InstallLatinTransliterator(LatinTransliterator latin) { Installed = latin; }

LatinTransliterator CurrentLatinTransliterator() {
  if (Installed) return Installed;
  if (!LoadTried) {
    LoadTried = true;
    // Without the plugin these letters are '?', as they were before it.
    std::string why;
    Loaded = reinterpret_cast<LatinTransliterator>(
        platform::LoadPluginSymbol(platform::IcuPluginFile, "wrenlet_icu_latin", &why));
  }
  return Loaded;
}

}  // namespace cp437
