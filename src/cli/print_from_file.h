// Addresses for the print command from a vCard or CSV file, a vdir or a
// CardDAV address book instead of the book: read as `wrenlet import` reads
// them (the same mapping, cuts, transliterations and skipped repeats, and
// the same words about them), but not merged into any book: no limit, and
// nothing written anywhere.  Files are read as a stream: only the addresses
// are kept, each with its fields as written and its country, which the book
// has no field for.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/import_sources.h"
#include "labels/address_layout.h"

namespace cli {

// `source` is a file, "-" for standard input, a folder or a URL.
// `homeCountry`: the names of the home country (CountryNames); another
// country is named in a warning when `layout` has no line for it.  The exit
// code, after the reading's words on err: 0, 65 when it is refused as the
// import refuses it, or that of ReadSources.
int ReadAddressesFrom(const std::string& source, const ServerOptions& server, labels::AddressLayout layout,
                      const std::vector<std::string>& homeCountry, std::FILE* err,
                      std::vector<labels::MailAddress>& addresses);

}  // namespace cli
