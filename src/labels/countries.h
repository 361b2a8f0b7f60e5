// The countries an address may be sent to, as the postal layout knows
// them: the names each is written under, and how its post writes the last
// lines of an address.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace labels {

// How a country's post writes the lines after the street, from the
// postal administrations' addressing rules (the UPU's pages of its members).
enum class LastLines {
  CityStateZip,      // one line: "Dover DE 19901"
  CityStateTwoZip,   // one line, two blanks before the postal code: "Ottawa ON  K1A 0B6"
  CityThenZip,       // the town, then the postcode alone: "London" / "SW1A 1AA" (no county)
  CityStateThenZip,  // the town and its region, then the postcode alone
  ZipCity,           // one line: "10115 Berlin" (no region)
  ZipCityState,      // one line, the province after the town: "00144 Roma RM"
  // In the country's own script, from the largest place to the person:
  PostcodeFirst,  // postcode, province and town, street, name (Japan, China)
  PostcodeLast,   // province and town, street, name, postcode (Korea)
  // in Latin letters both the name first and "Town, Province ZIP" last.
};

struct Country {
  std::string_view Code;  // ISO 3166 alpha-2
  std::string_view Name;  // in English, as the country line writes it (in capitals)
  // Every other name and code it is written under; the rest are empty.
  std::array<std::string_view, 8> Names;
  LastLines Last;
};

// The country written as `name` (a name in English or its own language,
// or its two- or three-letter code, in any case, with or without dots), or
// nullptr for one this does not know.
const Country* FindCountry(std::string_view name);

// The country of the user's locale (LC_ALL, else LC_ADDRESS, else LANG):
// its two-letter code, in capitals; empty for the C locale.
std::string LocaleCountry();

}  // namespace labels
