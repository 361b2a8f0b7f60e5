// RFC 4180 records: quoted fields with delimiters, doubled quotes and line
// breaks inside, CRLF or LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "addressbook/exchange/messages.h"

namespace addressbook {

struct CsvRecord {
  std::vector<std::string> Fields;
  int Line = 0;  // where the record begins
};

// ',' ';' or tab, whichever the first record holds most of outside quotes
// (',' when it holds none, or on a tie).
char DetectDelimiter(std::string_view text);

// The records of text; empty lines give none.  A quoted field that never
// ends, or a quote inside a quoted field that is not doubled, is an error
// in the log naming its line, and that record is left out.
std::vector<CsvRecord> ParseCsv(std::string_view text, char delimiter, const std::string& file, MessageLog& log);

}  // namespace addressbook
