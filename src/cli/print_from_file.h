// Addresses for the print command from a vCard or CSV file instead of the
// book: the file read as `wrenlet import` reads it (the same mapping, cuts,
// transliterations and skipped repeats, and the same words about them), but
// not merged into any book: no limit, and nothing written anywhere.  Each
// address keeps its fields as written and its country, which the book has
// no field for.
#pragma once

#include <string>
#include <vector>

#include "labels/address_layout.h"

namespace cli {

struct FromFile {
  std::vector<labels::MailAddress> Addresses;  // in the file's order
  std::vector<std::string> Said;               // what the reading said, for the user, in order
  int Code = 0;                                // 0, or 66 (the file cannot be read), 65 (it is refused)
};

// `name` is a file, or "-" for standard input.  `homeCountry`: the names of
// the home country (CountryNames); another country is named in a warning
// when `layout` has no line for it.
FromFile ReadAddressesFrom(const std::string& name, labels::AddressLayout layout,
                           const std::vector<std::string>& homeCountry);

}  // namespace cli
