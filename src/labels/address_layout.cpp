#include "labels/address_layout.h"

#include "addressbook/exchange/text_codec.h"
#include "labels/countries.h"
#include "platform/cp437.h"
#include "platform/utf8.h"

namespace labels {

RecordLabelSettings RecordLabels;

std::string_view LayoutName(AddressLayout layout) { return layout == AddressLayout::Postal ? "postal" : "classic"; }

bool ParseLayout(std::string_view name, AddressLayout* layout) {
  for (const AddressLayout l : {AddressLayout::Classic, AddressLayout::Postal}) {
    if (name != LayoutName(l)) continue;
    *layout = l;
    return true;
  }
  return false;
}

namespace {

// A country line is as wide as a city.
constexpr std::size_t CountryWidth = 30;

LabelText Trimmed(const LabelText& t) {
  const auto trim = [](const std::string& s) {
    const std::size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(' ') - first + 1);
  };
  return {trim(t.Utf8), trim(t.CodePage)};
}

bool Empty(const LabelText& t) { return t.Utf8.empty() && t.CodePage.empty(); }

// a, then b after `sep`; either alone when the other is empty.  The code
// page's form may join with other blanks than the text as written (Japanese
// writes its places without one, their Latin letters need it).
LabelText Joined(const LabelText& a, const LabelText& b, std::string_view sep, std::string_view codePageSep) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  return {a.Utf8 + std::string(sep) + b.Utf8, a.CodePage + std::string(codePageSep) + b.CodePage};
}
LabelText Joined(const LabelText& a, const LabelText& b, std::string_view sep) { return Joined(a, b, sep, sep); }

// The capitals of the Latin, Greek and Cyrillic letters; others as they are.
char32_t Capital(char32_t c) {
  if ((c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) ||
      (c >= 0x430 && c <= 0x44F))
    return c - 0x20;
  if (c == 0x3C2) return 0x3A3;                   // ς
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;  // ѐ to џ
  if (c == 0xFF) return 0x178;                    // ÿ
  if (c == 0x3AC) return 0x386;                   // ά
  if (c >= 0x3AD && c <= 0x3AF) return c - 0x25;  // έ ή ί
  if (c == 0x3CC) return 0x38C;                   // ό
  if (c == 0x3CD || c == 0x3CE) return c - 0x3F;  // ύ ώ
  // Latin Extended-A: pairs of a capital and its small letter.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c & ~char32_t{1};
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : c - 1;
  return c;
}

std::string AsciiCapitals(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The country line: the country in capitals, its English name when known.
LabelText CountryLine(const std::string& written, const Country* known) {
  if (known) {
    const std::string name = AsciiCapitals(std::string(known->Name));
    return {name, name};
  }
  std::u32string text = platform::DecodeUtf8(written);
  for (char32_t& c : text) c = Capital(c);
  std::size_t columns = 0, end = 0;
  for (; end < text.size() && (columns += static_cast<std::size_t>(platform::ColumnsOf(text[end]))) <= CountryWidth;)
    ++end;
  text.resize(end);
  std::string codePage = AsciiCapitals(cp437::FromUnicodeText(text).Text);
  if (codePage.size() > CountryWidth) codePage.resize(CountryWidth);
  return {platform::EncodeUtf8(text), codePage};
}

// Whether the address is written in the characters of East Asia (Han, Kana,
// Hangul), which Japan, China and Korea write from the largest place down.
bool InEastAsianScript(const MailAddress& a) {
  for (const LabelText* field : {&a.Name, &a.Street, &a.City, &a.State, &a.Zip})
    for (const char32_t c : platform::DecodeUtf8(field->Utf8))
      if (platform::ColumnsOf(c) == 2 && cp437::IsOtherScript(c)) return true;
  return false;
}

// The postal lines, without the country's.
std::vector<LabelText> PostalLines(const MailAddress& a, LastLines last) {
  const LabelText name = Trimmed(a.Name), street = Trimmed(a.Street), city = Trimmed(a.City), state = Trimmed(a.State),
                  zip = Trimmed(a.Zip);
  switch (last) {
    case LastLines::CityStateZip: return {name, street, Joined(Joined(city, state, " "), zip, " ")};
    case LastLines::CityStateTwoZip: return {name, street, Joined(Joined(city, state, " "), zip, "  ")};
    case LastLines::CityThenZip: return {name, street, city, zip};
    case LastLines::CityStateThenZip: return {name, street, Joined(city, state, ", "), zip};
    case LastLines::ZipCity: return {name, street, Joined(zip, city, " ")};
    case LastLines::ZipCityState: return {name, street, Joined(Joined(zip, city, " "), state, " ")};
    case LastLines::PostcodeFirst:
    case LastLines::PostcodeLast: break;
  }
  if (!InEastAsianScript(a)) return {name, street, Joined(Joined(city, state, ", "), zip, " ")};
  if (last == LastLines::PostcodeLast) return {Joined(state, city, " "), street, name, zip};
  return {zip, Joined(state, city, "", " "), street, name};
}

}  // namespace

LabelText TextFromCodePage(std::string_view bytes) { return {cp437::ToUtf8(bytes), std::string(bytes)}; }

MailAddress AddressOfRecord(const addressbook::AddressRecord& r) {
  return {TextFromCodePage(r.Name.View()),  TextFromCodePage(r.Street.View()), TextFromCodePage(r.City.View()),
          TextFromCodePage(r.State.View()), TextFromCodePage(r.Zip.View()),    {}};
}

std::vector<LabelText> AddressLines(const MailAddress& a, AddressLayout layout, std::string_view homeCountry,
                                    AddressBlock block) {
  if (layout == AddressLayout::Classic) {
    const std::string sep = block == AddressBlock::To ? "  " : " ";
    return {a.Name, a.Street, {a.City.Utf8 + sep + a.State.Utf8, a.City.CodePage + sep + a.State.CodePage}, a.Zip};
  }
  const Country* home = FindCountry(homeCountry);
  const std::string written = addressbook::CountryKey(a.Country);
  const Country* country = written.empty() ? home : FindCountry(a.Country);
  const bool abroad =
      !written.empty() && (country || home ? country != home : written != addressbook::CountryKey(homeCountry));
  std::vector<LabelText> lines;
  for (const LabelText& line : PostalLines(a, country ? country->Last : LastLines::CityStateZip))
    if (!Empty(line)) lines.push_back(line);
  if (abroad) lines.push_back(CountryLine(a.Country, country));
  return lines;
}

std::string RecordHomeCountry() {
  return RecordLabels.HomeCountry.empty() ? LocaleCountry() : RecordLabels.HomeCountry;
}

}  // namespace labels
