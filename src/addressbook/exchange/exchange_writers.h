// The book for other programs: CSV with the header gLabels' merge and
// spreadsheets read, and vCard 3.0 for contacts programs.  Both UTF-8; each
// code page 437 byte is the character the screen shows for it.
#pragma once

#include <string>
#include <vector>

#include "addressbook/address_file.h"

namespace addressbook {

// "Name,Street,City,State,Zip,Phone", CRLF, quotes only around a field
// holding a comma, a quote or a line break (RFC 4180); bom puts a UTF-8
// byte order mark first, as spreadsheet programs want.
std::string WriteCsv(const std::vector<AddressRecord>& book, bool bom);

// One card each: FN, N split at the last blank, ADR;TYPE=home, TEL;TYPE=voice,
// with , ; and \ escaped; lines folded at 75 octets on character boundaries.
std::string WriteVCards(const std::vector<AddressRecord>& book);

}  // namespace addressbook
