#include "platform/icu/icu_latin.h"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <map>
#include <memory>

namespace platform {
namespace {

// After the romanisation, the accents it wrote go (the tonos of Greek, the
// tones of pinyin, the macrons of the Indic scripts): the code page would
// keep some of them and drop others, and a label reads better with none.
// The middle dot is the BGN's mark between letters that could be read as
// one (`t·s`).
constexpr char Plain[] = "; Any-NFD; [:Nonspacing Mark:] Any-Remove; [\\u00B7] Any-Remove; Any-NFC";

// The romanisation a script's run goes through.  Any-Latin knows every
// script; for Cyrillic and Greek the systems the post and passports use
// read better on an address (BGN's `Shchuka` for `Щука`, not ISO 9's
// `Ŝuka`; ELOT 743's `Athina` for `Αθήνα`, not `Athḗna`), and Any-Latin
// takes what they leave (the letters of other Cyrillic languages).
std::string ChainOf(UScriptCode script) {
  std::string chain;
  if (script == USCRIPT_CYRILLIC) chain = "Russian-Latin/BGN; ";
  if (script == USCRIPT_GREEK) chain = "Greek-Latin/UNGEGN; ";
  chain += "Any-Latin";
  chain += Plain;
  // Cyrillic, Greek and Armenian have capitals of their own, which the
  // romanisation keeps; the others (Georgian among them, whose capitals are
  // only for headings) romanise to lower case.
  if (script != USCRIPT_CYRILLIC && script != USCRIPT_GREEK && script != USCRIPT_ARMENIAN) chain += "; Any-Title";
  return chain;
}

// The script of the run's first letter: its marks and signs belong to it.
UScriptCode ScriptOf(const icu::UnicodeString& run) {
  for (int32_t i = 0; i < run.length(); i = run.moveIndex32(i, 1)) {
    UErrorCode error = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(run.char32At(i), &error);
    if (U_SUCCESS(error) && script != USCRIPT_COMMON && script != USCRIPT_INHERITED) return script;
  }
  return USCRIPT_COMMON;
}

// Each chain is made once, at its script's first run: making one reads its
// rules from ICU's data, which takes a good part of a second for Han.
icu::Transliterator* TransliteratorFor(UScriptCode script) {
  // Kept to the end: nothing is gained by taking them apart as the program
  // ends, after ICU's own data may be gone.
  static auto* made = new std::map<UScriptCode, std::unique_ptr<icu::Transliterator>>;
  auto [at, fresh] = made->try_emplace(script);
  if (fresh) {
    UErrorCode error = U_ZERO_ERROR;
    const std::string chain = ChainOf(script);
    at->second.reset(icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(chain), UTRANS_FORWARD, error));
    if (U_FAILURE(error)) at->second.reset();
  }
  return at->second.get();
}

}  // namespace

std::u32string IcuToLatin(std::u32string_view run) {
  icu::UnicodeString text =
      icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(run.data()), static_cast<int32_t>(run.size()));
  icu::Transliterator* latin = TransliteratorFor(ScriptOf(text));
  if (!latin) return std::u32string(run);
  latin->transliterate(text);
  std::u32string out(static_cast<std::size_t>(text.countChar32()), U'\0');
  UErrorCode error = U_ZERO_ERROR;
  text.toUTF32(reinterpret_cast<UChar32*>(out.data()), static_cast<int32_t>(out.size()), error);
  if (U_FAILURE(error)) return std::u32string(run);
  return out;
}

}  // namespace platform
