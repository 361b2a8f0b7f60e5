// CSV files as contacts: the header line names the columns (Google,
// Outlook, Thunderbird, plain or German names); a first row with no known
// name is data in the book's own order, Name,Street,City,State,Zip,Phone.
#pragma once

#include <string>
#include <string_view>

#include "addressbook/exchange/contact.h"
#include "addressbook/exchange/input_stream.h"
#include "addressbook/exchange/messages.h"

namespace addressbook {

struct CsvOptions {
  char Delimiter = 0;    // 0: found from the header line
  std::string Encoding;  // empty: UTF-8, else Windows-1252
};

// Reads the rows of one input as it goes (file names it in messages),
// holding one row at a time, and hands each contact to take.  The input is
// UTF-8 until a row that is not, and Windows-1252 from there on, unless the
// options or a UTF-16 byte order mark name its character set.  A file that
// is not text (a NUL byte, a row longer than MaxLineBytes) ends the reading
// with an error.
ReadEnd ReadCsv(std::string_view file, ByteReader& raw, const CsvOptions& options, MessageLog& log,
                const TakeContact& take);

}  // namespace addressbook
