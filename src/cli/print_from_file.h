// Addresses for the print command from a vCard or CSV file, a vdir or a
// CardDAV address book instead of the book: read as `wrenlet import` reads
// them (the same mapping, cuts, transliterations and skipped repeats, and
// the same words about them), but not merged into any book: no limit, and
// nothing written anywhere.  Files are read as a stream: only the addresses
// are kept.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "addressbook/address_file.h"
#include "cli/import_sources.h"

namespace cli {

// `source` is a file, "-" for standard input, a folder or a URL.  The exit
// code, after the reading's words on err: 0, 65 when it is refused as the
// import refuses it, or that of ReadSources.
int ReadAddressesFrom(const std::string& source, const ServerOptions& server, std::FILE* err,
                      std::vector<addressbook::AddressRecord>& addresses);

}  // namespace cli
