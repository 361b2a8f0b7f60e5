// CSV files as contacts: the header line names the columns (Google,
// Outlook, Thunderbird, plain or German names); a first row with no known
// name is data in the book's own order, Name,Street,City,State,Zip,Phone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "addressbook/exchange/contact.h"
#include "addressbook/exchange/messages.h"

namespace addressbook {

struct CsvOptions {
  char Delimiter = 0;    // 0: found from the header line
  std::string Encoding;  // empty: UTF-8, else Windows-1252
};

std::vector<Contact> ReadCsv(std::string_view file, std::string_view bytes, const CsvOptions& options, MessageLog& log);

}  // namespace addressbook
