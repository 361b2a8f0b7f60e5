// RFC 4180 records: quoted fields with delimiters, doubled quotes and line
// breaks inside, CRLF or LF, read one record at a time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "addressbook/exchange/input_stream.h"
#include "addressbook/exchange/messages.h"

namespace addressbook {

struct CsvRecord {
  std::vector<std::string> Fields;
  int Line = 0;  // where the record begins
};

// ',' ';' or tab, whichever the first record holds most of outside quotes
// (',' when it holds none, or on a tie).
char DetectDelimiter(std::string_view text);

class CsvRecords {
 public:
  CsvRecords(ByteReader& in, char delimiter, std::string file, MessageLog& log)
      : in_(in), delimiter_(delimiter), file_(std::move(file)), log_(log) {}

  // The next record; empty lines give none.  False at the end of the
  // input, or at an error that ends it: a quoted field that never ends, a
  // NUL byte, a row longer than MaxLineBytes or of more than MaxRowFields
  // fields.  A quote inside a quoted field that is not doubled is an error
  // naming its line, and that record is left out.  Every error goes to the
  // log.
  bool Next(CsvRecord& record);
  // The line the next record begins on.
  int Line() const { return line_; }

 private:
  // One field into field; false at an error that ends the input.
  bool Field(std::string& field, std::size_t& bytes, bool& broken);
  void EndOfLine();
  bool TooLong(std::size_t bytes, std::size_t fields);

  ByteReader& in_;
  char delimiter_;
  std::string file_;
  MessageLog& log_;
  int line_ = 1;
  bool ended_ = false;
};

}  // namespace addressbook
