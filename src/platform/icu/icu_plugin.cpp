// The entry of libwrenlet-icu.so.
#include "platform/icu/icu_latin.h"
#include "platform/plugins.h"

void wrenlet_icu_latin(const char32_t* run, std::size_t size, std::u32string* latin) {
  *latin = platform::IcuToLatin(std::u32string_view(run, size));
}
