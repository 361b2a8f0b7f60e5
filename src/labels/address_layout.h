// Addresses as the lines of a label: the classic layout the program has
// always printed, and the postal one, which writes the last lines as the
// destination country's post does and adds the country when the address is
// abroad.  Each line comes in both forms a label is printed in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "addressbook/address_file.h"

namespace labels {

enum class AddressLayout {
  Classic,  // the name, the street, the city with the state, the zip: as always
  Postal,   // as the post of the address's country writes it
};

// "classic", "postal": as the command line and the settings file write it.
std::string_view LayoutName(AddressLayout layout);
// The layout of that name; false for a name that is none.
bool ParseLayout(std::string_view name, AddressLayout* layout);

// A line of a label in both the forms it prints in: UTF-8 for a printer
// that draws it, code page 437 bytes for a raw one.
struct LabelText {
  std::string Utf8;
  std::string CodePage;
};

// The book's bytes as label text.
LabelText TextFromCodePage(std::string_view bytes);

// An address to print: the five fields a label shows (never the phone),
// and its country as written (UTF-8), empty for the home country.
struct MailAddress {
  LabelText Name, Street, City, State, Zip;
  std::string Country;
};

// A record of the book, which has no country: its labels follow the home
// country's rules.
MailAddress AddressOfRecord(const addressbook::AddressRecord& r);

// The two places an address goes on a label.
enum class AddressBlock { Return, To };

inline constexpr std::size_t MaxAddressLines = 5;

// The lines of `a` as `layout` writes them in `block`, top to bottom,
// without the block's indent.
// Classic: the name, the street, the city and the state (joined by one
// blank in the return block, two in the "To" block) and the zip: four
// lines, the fields as they are, empty ones too.
// Postal: the name and the street, then the last lines as the post of a's
// country (of `homeCountry` when a has none) writes them, then the country
// in capitals when it is not `homeCountry` (a name or a code as
// FindCountry takes them; empty when none is known): in English for one
// FindCountry knows, else as written.  Fields go without blanks at their
// ends and empty lines are left out: at most MaxAddressLines.
std::vector<LabelText> AddressLines(const MailAddress& a, AddressLayout layout, std::string_view homeCountry,
                                    AddressBlock block);

// How the Labels menus lay out the labels they print from records: the
// classic layout until a setting says otherwise, with the locale's country
// as the home one unless a setting names another.
struct RecordLabelSettings {
  AddressLayout Layout = AddressLayout::Classic;
  std::string HomeCountry;  // a name or a code; empty: the locale's (LocaleCountry)
};
extern RecordLabelSettings RecordLabels;

// The home country of the labels from records.
std::string RecordHomeCountry();

}  // namespace labels
