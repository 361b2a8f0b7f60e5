// Addresses as label lines: the postal layout country by country, from the
// home country or abroad, the country line, and both forms of every line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "labels/address_layout.h"
#include "labels/countries.h"
#include "platform/cp437.h"
#include "platform/utf8.h"
#include "support/cases.h"

namespace {

using labels::AddressBlock;
using labels::AddressLayout;
using labels::LabelText;
using labels::MailAddress;

// A field as a file writes it and as the book would hold it.
LabelText Field(const std::string& utf8) { return {utf8, cp437::FromUnicodeText(platform::DecodeUtf8(utf8)).Text}; }

MailAddress Address(const std::vector<std::string>& f) {
  return {Field(f[0]), Field(f[1]), Field(f[2]), Field(f[3]), Field(f[4]), f[5]};
}

std::vector<std::string> Utf8Lines(const std::vector<LabelText>& lines) {
  std::vector<std::string> out;
  for (const LabelText& l : lines) out.push_back(l.Utf8);
  return out;
}

struct Country {
  const char* what;
  std::vector<std::string> Fields;  // name, street, city, state, zip, country
  const char* Home;
  std::vector<std::string> Lines;  // UTF-8
};

// One address a country, sent from another (the country line) unless said.
const Country Countries[] = {
    {"the United States at home",
     {"Ann Lee", "12 Oak St", "Dover", "DE", "19901", ""},
     "US",
     {"Ann Lee", "12 Oak St", "Dover DE 19901"}},
    {"the United States from Germany",
     {"Ann Lee", "12 Oak St", "Dover", "DE", "19901", "USA"},
     "DE",
     {"Ann Lee", "12 Oak St", "Dover DE 19901", "UNITED STATES"}},
    {"Canada: two blanks before the postal code",
     {"Marie Roy", "24 Sussex Dr", "Ottawa", "ON", "K1M 1M4", "Canada"},
     "US",
     {"Marie Roy", "24 Sussex Dr", "Ottawa ON  K1M 1M4", "CANADA"}},
    {"the United Kingdom: the postcode alone, no county",
     {"Erin Shaw", "10 Downing St", "London", "Greater London", "SW1A 2AA", "U.K."},
     "US",
     {"Erin Shaw", "10 Downing St", "London", "SW1A 2AA", "UNITED KINGDOM"}},
    {"Germany",
     {"Jürgen Müller", "Hauptstr. 5", "Berlin", "Berlin", "10115", "Deutschland"},
     "US",
     {"Jürgen Müller", "Hauptstr. 5", "10115 Berlin", "GERMANY"}},
    {"Austria",
     {"Eva Gruber", "Ring 1", "Wien", "", "1010", "AT"},
     "US",
     {"Eva Gruber", "Ring 1", "1010 Wien", "AUSTRIA"}},
    {"Switzerland",
     {"Urs Meier", "Bahnhofstr. 1", "Zürich", "ZH", "8001", "Schweiz"},
     "US",
     {"Urs Meier", "Bahnhofstr. 1", "8001 Zürich", "SWITZERLAND"}},
    {"France",
     {"Luc Martin", "8 rue Royale", "Paris", "", "75008", "France"},
     "US",
     {"Luc Martin", "8 rue Royale", "75008 Paris", "FRANCE"}},
    {"Italy: the province after the town",
     {"Mario Rossi", "Via Roma 1", "Roma", "RM", "00144", "Italia"},
     "US",
     {"Mario Rossi", "Via Roma 1", "00144 Roma RM", "ITALY"}},
    {"Spain",
     {"Ana García", "Calle Mayor 5", "Madrid", "Madrid", "28013", "España"},
     "US",
     {"Ana García", "Calle Mayor 5", "28013 Madrid", "SPAIN"}},
    {"the Netherlands",
     {"Jan de Vries", "Damrak 1", "Amsterdam", "", "1012 LG", "Nederland"},
     "US",
     {"Jan de Vries", "Damrak 1", "1012 LG Amsterdam", "NETHERLANDS"}},
    {"Belgium",
     {"Léa Dubois", "Grand-Place 1", "Bruxelles", "", "1000", "Belgique"},
     "US",
     {"Léa Dubois", "Grand-Place 1", "1000 Bruxelles", "BELGIUM"}},
    {"Denmark",
     {"Søren Kierkegaard", "Nyhavn 2", "København K", "", "1051", "Danmark"},
     "US",
     {"Søren Kierkegaard", "Nyhavn 2", "1051 København K", "DENMARK"}},
    {"Sweden",
     {"Anna Svensson", "Drottninggatan 1", "Stockholm", "", "111 51", "Sverige"},
     "US",
     {"Anna Svensson", "Drottninggatan 1", "111 51 Stockholm", "SWEDEN"}},
    {"Norway",
     {"Ola Nordmann", "Karl Johans gate 1", "Oslo", "", "0154", "Norge"},
     "US",
     {"Ola Nordmann", "Karl Johans gate 1", "0154 Oslo", "NORWAY"}},
    {"Finland",
     {"Matti Virtanen", "Mannerheimintie 1", "Helsinki", "", "00100", "Suomi"},
     "US",
     {"Matti Virtanen", "Mannerheimintie 1", "00100 Helsinki", "FINLAND"}},
    {"Iceland",
     {"Jón Jónsson", "Laugavegur 1", "Reykjavík", "", "101", "Ísland"},
     "US",
     {"Jón Jónsson", "Laugavegur 1", "101 Reykjavík", "ICELAND"}},
    {"Poland",
     {"Jan Kowalski", "ul. Marszałkowska 1", "Warszawa", "mazowieckie", "00-624", "Polska"},
     "US",
     {"Jan Kowalski", "ul. Marszałkowska 1", "00-624 Warszawa", "POLAND"}},
    {"Australia",
     {"Kylie Smith", "1 George St", "Sydney", "NSW", "2000", "Australia"},
     "US",
     {"Kylie Smith", "1 George St", "Sydney NSW 2000", "AUSTRALIA"}},
    {"Russia: the town and its region, then the postcode",
     {"Иван Петров", "ул. Ленина 5", "Москва", "", "101000", "Россия"},
     "US",
     {"Иван Петров", "ул. Ленина 5", "Москва", "101000", "RUSSIA"}},
    {"Japan in Japanese: the postcode first, the name last",
     {"山田太郎", "丸の内1-1-1", "千代田区", "東京都", "100-0001", "日本"},
     "US",
     {"100-0001", "東京都千代田区", "丸の内1-1-1", "山田太郎", "JAPAN"}},
    {"Japan in Latin letters",
     {"Taro Yamada", "4-3-2 Hakusan", "Bunkyo-ku", "Tokyo", "112-0001", "Japan"},
     "US",
     {"Taro Yamada", "4-3-2 Hakusan", "Bunkyo-ku, Tokyo 112-0001", "JAPAN"}},
    {"Japan at home",
     {"山田太郎", "丸の内1-1-1", "千代田区", "東京都", "100-0001", ""},
     "JP",
     {"100-0001", "東京都千代田区", "丸の内1-1-1", "山田太郎"}},
    {"China in Chinese",
     {"王小明", "建国路88号", "朝阳区", "北京市", "100022", "中国"},
     "US",
     {"100022", "北京市朝阳区", "建国路88号", "王小明", "CHINA"}},
    {"Korea in Korean: the postcode last",
     {"홍길동", "세종대로 209", "종로구", "서울특별시", "03154", "대한민국"},
     "US",
     {"서울특별시 종로구", "세종대로 209", "홍길동", "03154", "SOUTH KOREA"}},
    {"Korea in Latin letters",
     {"Hong Gildong", "209 Sejong-daero", "Jongno-gu", "Seoul", "03154", "KR"},
     "US",
     {"Hong Gildong", "209 Sejong-daero", "Jongno-gu, Seoul 03154", "SOUTH KOREA"}},
    {"a country this does not know, in capitals as written",
     {"Ana Silva", "Rua 1", "Luanda", "", "", "Angola"},
     "US",
     {"Ana Silva", "Rua 1", "Luanda", "ANGOLA"}},
    {"one in its own letters",
     {"Олена Шевченко", "вул. Хрещатик 1", "Київ", "", "01001", "Україна"},
     "US",
     {"Олена Шевченко", "вул. Хрещатик 1", "Київ 01001", "УКРАЇНА"}},
    {"the home country under another of its names",
     {"Eva Braun", "Ring 2", "Köln", "", "50667", "DE"},
     "Deutschland",
     {"Eva Braun", "Ring 2", "50667 Köln"}},
    {"no country: the home country's rules",
     {"Eva Braun", "Ring 2", "Köln", "NRW", "50667", ""},
     "DE",
     {"Eva Braun", "Ring 2", "50667 Köln"}},
    {"no home country known: every country is abroad",
     {"Eva Braun", "Ring 2", "Köln", "", "50667", "Germany"},
     "",
     {"Eva Braun", "Ring 2", "50667 Köln", "GERMANY"}},
    {"empty fields leave no line", {"Box Office", "", "Dover", "", "", ""}, "US", {"Box Office", "Dover"}},
};

TEST(PostalLayout, EachCountrysLinesAndTheCountryLineAbroad) {
  support::ForEachCase(Countries, [](const Country& c) {
    const std::vector<LabelText> lines =
        labels::AddressLines(Address(c.Fields), AddressLayout::Postal, c.Home, AddressBlock::To);
    EXPECT_EQ(Utf8Lines(lines), c.Lines);
    EXPECT_LE(lines.size(), labels::MaxAddressLines);
  });
}

// A raw printer gets the same lines in code page 437: the fields as the book
// would hold them, joined alike, the country line in capitals.
TEST(PostalLayout, TheCodePageLinesAreTheSameLinesTransliterated) {
  const auto codePage = [](const std::vector<std::string>& fields, const char* home) {
    std::vector<std::string> out;
    for (const LabelText& l : labels::AddressLines(Address(fields), AddressLayout::Postal, home, AddressBlock::To))
      out.push_back(l.CodePage);
    return out;
  };
  EXPECT_EQ(codePage({"山田太郎", "丸の内1-1-1", "千代田区", "東京都", "100-0001", "日本"}, "US"),
            (std::vector<std::string>{"100-0001", "Dong Jing Dou Qian Dai Tian Qu", "Wanno Nei1-1-1",
                                      "Shan Tian Tai Lang", "JAPAN"}));
  EXPECT_EQ(codePage({"Jürgen Müller", "Hauptstr. 5", "Köln", "", "50667", "Österreich"}, "DE"),
            (std::vector<std::string>{"J\x81rgen M\x81ller", "Hauptstr. 5", "50667 K\x94ln", "AUSTRIA"}));
  EXPECT_EQ(codePage({"Олена", "вул. Хрещатик 1", "Київ", "", "01001", "Україна"}, "US"),
            (std::vector<std::string>{"Olena", "vul. Khreshchatik 1", "Kiiv 01001", "UKRAINA"}));
}

// The classic layout is the one the program has always printed: the fields
// as they are, blanks and all, city and state joined by one blank or two.
TEST(PostalLayout, TheClassicLayoutKeepsTheFieldsAsTheyAre) {
  const MailAddress a = Address({" Ann Lee ", "", "Dover", "DE", "19901", "Germany"});
  const auto lines = [&](AddressBlock block) {
    return Utf8Lines(labels::AddressLines(a, AddressLayout::Classic, "US", block));
  };
  EXPECT_EQ(lines(AddressBlock::To), (std::vector<std::string>{" Ann Lee ", "", "Dover  DE", "19901"}));
  EXPECT_EQ(lines(AddressBlock::Return), (std::vector<std::string>{" Ann Lee ", "", "Dover DE", "19901"}));
}

TEST(PostalLayout, CountriesAreFoundByTheirNamesAndCodes) {
  for (const char* name : {"DE", "de", "DEU", "Germany", " germany ", "Deutschland", "BRD"})
    EXPECT_EQ(labels::FindCountry(name), labels::FindCountry("DE")) << name;
  EXPECT_EQ(labels::FindCountry("U.S.A.")->Code, "US");
  EXPECT_EQ(labels::FindCountry("日本")->Code, "JP");
  EXPECT_EQ(labels::FindCountry("Atlantis"), nullptr);
  EXPECT_EQ(labels::FindCountry(""), nullptr);
}

}  // namespace
