// Addresses for the print command from a vCard or CSV file instead of the
// book: the file read as `wrenlet import` reads it (the same mapping, cuts,
// transliterations and skipped repeats, and the same words about them), but
// not merged into any book: no limit, and nothing written anywhere.  The
// file is read as a stream: only the addresses are kept.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "addressbook/address_file.h"

namespace cli {

struct FromFile {
  std::vector<addressbook::AddressRecord> Addresses;  // in the file's order
  int Code = 0;                                       // 0, or 66 (the file cannot be read), 65 (it is refused)
};

// `name` is a file, or "-" for standard input, read as it comes: what the
// reading has to say goes to say, a line at a time, as it is read.
FromFile ReadAddressesFrom(const std::string& name, const std::function<void(const std::string&)>& say);

}  // namespace cli
