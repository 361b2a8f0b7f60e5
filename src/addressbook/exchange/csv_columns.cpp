#include "addressbook/exchange/csv_columns.h"

#include <cstdlib>
#include <string>

#include "addressbook/exchange/text_codec.h"

namespace addressbook {
namespace {

struct Named {
  const char* Name;  // lower case, single blanks, "ss" for "ß"
  ColumnKind Kind;
  int Group;
  PhoneKind Phone;
};

using K = ColumnKind;
using P = PhoneKind;

constexpr Named Names[] = {
    // Names
    {"name", K::FullName, 0, P::Other},
    {"full name", K::FullName, 0, P::Other},
    {"display name", K::FullName, 0, P::Other},
    {"formatted name", K::FullName, 0, P::Other},
    {"first name", K::First, 0, P::Other},
    {"given name", K::First, 0, P::Other},
    {"firstname", K::First, 0, P::Other},
    {"vorname", K::First, 0, P::Other},
    {"middle name", K::Middle, 0, P::Other},
    {"additional name", K::Middle, 0, P::Other},
    {"last name", K::Last, 0, P::Other},
    {"family name", K::Last, 0, P::Other},
    {"surname", K::Last, 0, P::Other},
    {"lastname", K::Last, 0, P::Other},
    {"nachname", K::Last, 0, P::Other},
    {"familienname", K::Last, 0, P::Other},
    {"company", K::Company, 0, P::Other},
    {"company name", K::Company, 0, P::Other},
    {"organization", K::Company, 0, P::Other},
    {"organisation", K::Company, 0, P::Other},
    {"organization name", K::Company, 0, P::Other},
    {"firma", K::Company, 0, P::Other},
    {"unternehmen", K::Company, 0, P::Other},
    // Plain and German addresses
    {"street", K::Street, 0, P::Other},
    {"street address", K::Street, 0, P::Other},
    {"address", K::Street, 0, P::Other},
    {"address line 1", K::Street, 0, P::Other},
    {"address 1", K::Street, 0, P::Other},
    {"street 1", K::Street, 0, P::Other},
    {"strasse", K::Street, 0, P::Other},
    {"str.", K::Street, 0, P::Other},
    {"adresse", K::Street, 0, P::Other},
    {"anschrift", K::Street, 0, P::Other},
    {"address line 2", K::Street2, 0, P::Other},
    {"address 2", K::Street2, 0, P::Other},
    {"street 2", K::Street2, 0, P::Other},
    {"adresszusatz", K::Extended, 0, P::Other},
    {"address line 3", K::Street3, 0, P::Other},
    {"street 3", K::Street3, 0, P::Other},
    {"house number", K::HouseNumber, 0, P::Other},
    {"hausnummer", K::HouseNumber, 0, P::Other},
    {"hausnr.", K::HouseNumber, 0, P::Other},
    {"hausnr", K::HouseNumber, 0, P::Other},
    {"po box", K::PoBox, 0, P::Other},
    {"p.o. box", K::PoBox, 0, P::Other},
    {"postfach", K::PoBox, 0, P::Other},
    {"city", K::City, 0, P::Other},
    {"town", K::City, 0, P::Other},
    {"locality", K::City, 0, P::Other},
    {"ort", K::City, 0, P::Other},
    {"stadt", K::City, 0, P::Other},
    {"wohnort", K::City, 0, P::Other},
    {"state", K::State, 0, P::Other},
    {"province", K::State, 0, P::Other},
    {"region", K::State, 0, P::Other},
    {"county", K::State, 0, P::Other},
    {"state/province", K::State, 0, P::Other},
    {"bundesland", K::State, 0, P::Other},
    {"kanton", K::State, 0, P::Other},
    {"zip", K::Zip, 0, P::Other},
    {"zip code", K::Zip, 0, P::Other},
    {"zipcode", K::Zip, 0, P::Other},
    {"postal code", K::Zip, 0, P::Other},
    {"postcode", K::Zip, 0, P::Other},
    {"post code", K::Zip, 0, P::Other},
    {"plz", K::Zip, 0, P::Other},
    {"postleitzahl", K::Zip, 0, P::Other},
    {"country", K::Country, 0, P::Other},
    {"country/region", K::Country, 0, P::Other},
    {"land", K::Country, 0, P::Other},
    // Plain, German, Outlook and Thunderbird numbers
    {"phone", K::Phone, 0, P::Preferred},
    {"telephone", K::Phone, 0, P::Preferred},
    {"phone number", K::Phone, 0, P::Preferred},
    {"tel", K::Phone, 0, P::Preferred},
    {"tel.", K::Phone, 0, P::Preferred},
    {"telefon", K::Phone, 0, P::Preferred},
    {"telefonnummer", K::Phone, 0, P::Preferred},
    {"primary phone", K::Phone, 0, P::Preferred},
    {"home phone", K::Phone, 0, P::Home},
    {"home phone 2", K::Phone, 0, P::Home},
    {"mobile", K::Phone, 0, P::Mobile},
    {"mobile phone", K::Phone, 0, P::Mobile},
    {"mobile number", K::Phone, 0, P::Mobile},
    {"cell", K::Phone, 0, P::Mobile},
    {"cell phone", K::Phone, 0, P::Mobile},
    {"handy", K::Phone, 0, P::Mobile},
    {"mobil", K::Phone, 0, P::Mobile},
    {"mobiltelefon", K::Phone, 0, P::Mobile},
    {"work phone", K::Phone, 0, P::Work},
    {"business phone", K::Phone, 0, P::Work},
    {"business phone 2", K::Phone, 0, P::Work},
    {"company main phone", K::Phone, 0, P::Work},
    {"other phone", K::Phone, 0, P::Other},
    {"car phone", K::Phone, 0, P::Other},
    {"callback", K::Phone, 0, P::Other},
    {"assistant's phone", K::Phone, 0, P::Other},
    {"radio phone", K::Phone, 0, P::Other},
    {"isdn", K::Phone, 0, P::Other},
    {"tty/tdd phone", K::Phone, 0, P::Other},
    {"telex", K::Phone, 0, P::Never},
    {"fax", K::Phone, 0, P::Never},
    {"telefax", K::Phone, 0, P::Never},
    {"fax number", K::Phone, 0, P::Never},
    {"business fax", K::Phone, 0, P::Never},
    {"home fax", K::Phone, 0, P::Never},
    {"other fax", K::Phone, 0, P::Never},
    {"pager", K::Phone, 0, P::Never},
    {"pager number", K::Phone, 0, P::Never},
    // Outlook's three addresses
    {"home street", K::Street, HomeGroup, P::Other},
    {"home street 2", K::Street2, HomeGroup, P::Other},
    {"home street 3", K::Street3, HomeGroup, P::Other},
    {"home address po box", K::PoBox, HomeGroup, P::Other},
    {"home city", K::City, HomeGroup, P::Other},
    {"home state", K::State, HomeGroup, P::Other},
    {"home postal code", K::Zip, HomeGroup, P::Other},
    {"home country/region", K::Country, HomeGroup, P::Other},
    {"home country", K::Country, HomeGroup, P::Other},
    {"business street", K::Street, WorkGroup, P::Other},
    {"business street 2", K::Street2, WorkGroup, P::Other},
    {"business street 3", K::Street3, WorkGroup, P::Other},
    {"business address po box", K::PoBox, WorkGroup, P::Other},
    {"business city", K::City, WorkGroup, P::Other},
    {"business state", K::State, WorkGroup, P::Other},
    {"business postal code", K::Zip, WorkGroup, P::Other},
    {"business country/region", K::Country, WorkGroup, P::Other},
    {"business country", K::Country, WorkGroup, P::Other},
    {"other street", K::Street, OtherGroup, P::Other},
    {"other street 2", K::Street2, OtherGroup, P::Other},
    {"other street 3", K::Street3, OtherGroup, P::Other},
    {"other address po box", K::PoBox, OtherGroup, P::Other},
    {"other city", K::City, OtherGroup, P::Other},
    {"other state", K::State, OtherGroup, P::Other},
    {"other postal code", K::Zip, OtherGroup, P::Other},
    {"other country/region", K::Country, OtherGroup, P::Other},
    {"other country", K::Country, OtherGroup, P::Other},
    // Thunderbird's two
    {"home address", K::Street, HomeGroup, P::Other},
    {"home address 2", K::Street2, HomeGroup, P::Other},
    {"home zipcode", K::Zip, HomeGroup, P::Other},
    {"work address", K::Street, WorkGroup, P::Other},
    {"work address 2", K::Street2, WorkGroup, P::Other},
    {"work city", K::City, WorkGroup, P::Other},
    {"work state", K::State, WorkGroup, P::Other},
    {"work zipcode", K::Zip, WorkGroup, P::Other},
    {"work country", K::Country, WorkGroup, P::Other},
};

// Known columns the book has no field for; a row of these is a header too.
constexpr const char* UnusedNames[] = {
    "e-mail",
    "email",
    "e-mail address",
    "email address",
    "e-mail 2 address",
    "e-mail 3 address",
    "e-mail type",
    "e-mail 2 type",
    "e-mail 3 type",
    "e-mail display name",
    "e-mail 2 display name",
    "e-mail 3 display name",
    "primary email",
    "secondary email",
    "screen name",
    "nickname",
    "notes",
    "note",
    "birthday",
    "anniversary",
    "title",
    "job title",
    "department",
    "web page",
    "web page 1",
    "web page 2",
    "website",
    "categories",
    "group membership",
    "labels",
    "suffix",
    "name prefix",
    "name suffix",
    "initials",
    "file as",
    "gender",
    "spouse",
    "children",
    "birth year",
    "birth month",
    "birth day",
    "custom 1",
    "custom 2",
    "custom 3",
    "custom 4",
    "yomi name",
    "given name yomi",
    "additional name yomi",
    "family name yomi",
    "short name",
    "maiden name",
    "location",
    "billing information",
    "directory server",
    "mileage",
    "occupation",
    "hobby",
    "sensitivity",
    "priority",
    "subject",
    "language",
    "photo",
    "organization title",
    "organization department",
    "phonetic first name",
    "phonetic middle name",
    "phonetic last name",
    "account",
    "keywords",
    "user 1",
    "user 2",
    "user 3",
    "user 4",
    "private",
    "profession",
    "referred by",
    "office location",
    "manager's name",
    "assistant's name",
    "government id number",
    "organizational id number",
    "internet free busy",
    "e-mail-adresse",
    "bemerkung",
    "notizen",
    "geburtstag",
    "anrede",
    "titel",
};

// Lower case with single blanks; "ß" as "ss".
std::string Normal(std::string_view header) {
  std::string s;
  for (char c : TrimBlanks(header)) {
    if (c == ' ' || c == '\t') {
      if (!s.empty() && s.back() != ' ') s += ' ';
    } else {
      s += c;
    }
  }
  for (std::size_t at; (at = s.find("\xC3\x9F")) != std::string::npos;) s.replace(at, 2, "ss");
  return AsciiLower(s);
}

// Google's numbered columns: "address 2 - postal code", "phone 1 - value".
bool Numbered(const std::string& h, std::string& what, int& number, std::string& part) {
  std::size_t dash = h.find(" - ");
  if (dash == std::string::npos) return false;
  std::string head = h.substr(0, dash);
  part = h.substr(dash + 3);
  std::size_t blank = head.rfind(' ');
  if (blank == std::string::npos) return false;
  std::string digits = head.substr(blank + 1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 3) return false;
  what = head.substr(0, blank);
  number = std::atoi(digits.c_str());
  return true;
}

}  // namespace

PhoneKind PhoneKindOf(std::string_view type) {
  std::string t = AsciiLower(TrimBlanks(type));
  if (t.find("fax") != std::string::npos || t.find("pager") != std::string::npos) return PhoneKind::Never;
  if (!t.empty() && t[0] == '*') return PhoneKind::Preferred;
  if (t.find("mobile") != std::string::npos || t.find("cell") != std::string::npos) return PhoneKind::Mobile;
  if (t.find("home") != std::string::npos) return PhoneKind::Home;
  if (t.find("work") != std::string::npos) return PhoneKind::Work;
  return PhoneKind::Other;
}

ColumnRole RecognizeColumn(std::string_view header) {
  std::string h = Normal(header);
  std::string what, part;
  int number = 0;
  if (Numbered(h, what, number, part)) {
    ColumnRole role;
    role.Multivalued = true;
    role.Group = NumberedGroup + number;
    if (what == "address") {
      if (part == "type" || part == "label") role.Kind = K::AddressType;
      else if (part == "street") role.Kind = K::Street;
      else if (part == "extended address") role.Kind = K::Extended;
      else if (part == "po box") role.Kind = K::PoBox;
      else if (part == "city") role.Kind = K::City;
      else if (part == "region") role.Kind = K::State;
      else if (part == "postal code") role.Kind = K::Zip;
      else if (part == "country") role.Kind = K::Country;
      else role.Kind = K::Unused;  // "formatted", "neighborhood", ...
    } else if (what == "phone") {
      if (part == "type" || part == "label") role.Kind = K::PhoneType;
      else if (part == "value") role.Kind = K::Phone;
      else role.Kind = K::Unused;
    } else if (what == "organization" && number == 1 && part == "name") {
      role.Kind = K::Company;
      role.Group = PlainGroup;
    } else {
      role.Kind = K::Unused;  // e-mail, website, event, relation, custom field, ...
    }
    return role;
  }
  for (const Named& n : Names)
    if (h == n.Name) return ColumnRole{n.Kind, n.Group, n.Phone, false};
  for (const char* n : UnusedNames)
    if (h == n) return ColumnRole{K::Unused};
  return ColumnRole{};
}

}  // namespace addressbook
