#include "labels/countries.h"

#include <cstdlib>

#include "addressbook/exchange/text_codec.h"

namespace labels {
namespace {

using addressbook::CountryKey;

using enum LastLines;

// The last lines of each, from its post's rules: the United States,
// Canada, Australia and New Zealand write the town, the region and the
// postcode on one line (Canada with two blanks before the postcode); the
// United Kingdom the post town, then the postcode alone (the Royal Mail has
// no use for the county); Ireland and Russia the town with its county or
// region, then the postcode; continental Europe the postcode before the
// town, Italy the province after it; Japan, China and Korea write their own
// scripts from the largest place to the person, and the same in Latin
// letters from the person on.  The others are here for their names: their
// lines are those of a country this does not know, the town, region and
// postcode on one line.
// clang-format off
constexpr Country Countries[] = {
    {"US", "United States", {"USA", "U.S.A.", "United States of America", "U.S.", "America"}, CityStateZip},
    {"GB", "United Kingdom", {"UK", "U.K.", "Great Britain", "England", "Scotland", "Wales", "Northern Ireland",
                              "GBR"}, CityThenZip},
    {"IE", "Ireland", {"Éire", "Eire", "IRL"}, CityStateThenZip},
    {"CA", "Canada", {"CAN"}, CityStateTwoZip},
    {"AU", "Australia", {"AUS"}, CityStateZip},
    {"NZ", "New Zealand", {"NZL"}, CityStateZip},
    {"DE", "Germany", {"Deutschland", "BRD", "DEU"}, ZipCity},
    {"AT", "Austria", {"Österreich", "AUT"}, ZipCity},
    {"CH", "Switzerland", {"Schweiz", "Suisse", "Svizzera", "CHE"}, ZipCity},
    {"FR", "France", {"FRA"}, ZipCity},
    {"BE", "Belgium", {"België", "Belgique", "Belgien", "BEL"}, ZipCity},
    {"NL", "Netherlands", {"Nederland", "The Netherlands", "Holland", "NLD"}, ZipCity},
    {"LU", "Luxembourg", {"Luxemburg", "LUX"}, ZipCity},
    {"DK", "Denmark", {"Danmark", "DNK"}, ZipCity},
    {"SE", "Sweden", {"Sverige", "SWE"}, ZipCity},
    {"NO", "Norway", {"Norge", "NOR"}, ZipCity},
    {"FI", "Finland", {"Suomi", "FIN"}, ZipCity},
    {"IS", "Iceland", {"Ísland", "ISL"}, ZipCity},
    {"ES", "Spain", {"España", "ESP"}, ZipCity},
    {"PT", "Portugal", {"PRT"}, ZipCity},
    {"IT", "Italy", {"Italia", "ITA"}, ZipCityState},
    {"PL", "Poland", {"Polska", "POL"}, ZipCity},
    {"CZ", "Czech Republic", {"Czechia", "Česko", "CZE"}, ZipCity},
    {"GR", "Greece", {"Ελλάδα", "Hellas", "GRC"}, ZipCity},
    {"RU", "Russia", {"Russian Federation", "Россия", "RUS"}, CityStateThenZip},
    {"JP", "Japan", {"日本", "JPN"}, PostcodeFirst},
    {"CN", "China", {"People's Republic of China", "PRC", "中国", "中國", "CHN"}, PostcodeFirst},
    {"KR", "South Korea", {"Korea", "Republic of Korea", "대한민국", "한국", "KOR"}, PostcodeLast},
    {"IN", "India", {"भारत", "IND"}, CityStateZip},
    {"TH", "Thailand", {"ประเทศไทย", "THA"}, CityStateZip},
    {"IL", "Israel", {"ישראל", "ISR"}, CityStateZip},
    {"MX", "Mexico", {"México", "MEX"}, CityStateZip},
    {"BR", "Brazil", {"Brasil", "BRA"}, CityStateZip},
};
// clang-format on

}  // namespace

const Country* FindCountry(std::string_view name) {
  const std::string key = CountryKey(name);
  if (key.empty()) return nullptr;
  for (const Country& c : Countries) {
    if (key == CountryKey(c.Code) || key == CountryKey(c.Name)) return &c;
    for (const std::string_view other : c.Names)
      if (!other.empty() && key == CountryKey(other)) return &c;
  }
  return nullptr;
}

std::string LocaleCountry() {
  const char* locale = nullptr;
  for (const char* var : {"LC_ALL", "LC_ADDRESS", "LANG"}) {
    const char* value = std::getenv(var);
    if (value && *value) {
      locale = value;
      break;
    }
  }
  if (!locale) return {};
  // language_TERRITORY.codeset@modifier
  const std::string_view name = locale;
  const std::size_t underscore = name.find('_');
  if (underscore == std::string_view::npos || name.size() < underscore + 3) return {};
  std::string code(name.substr(underscore + 1, 2));
  for (char& c : code)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return code;
}

}  // namespace labels
