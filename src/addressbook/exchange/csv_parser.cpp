#include "addressbook/exchange/csv_parser.h"

namespace addressbook {

char DetectDelimiter(std::string_view text) {
  int comma = 0, semicolon = 0, tab = 0;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n' || c == '\r') break;
    comma += c == ',';
    semicolon += c == ';';
    tab += c == '\t';
  }
  if (semicolon > comma && semicolon >= tab) return ';';
  if (tab > comma && tab > semicolon) return '\t';
  return ',';
}

std::vector<CsvRecord> ParseCsv(std::string_view text, char delimiter, const std::string& file, MessageLog& log) {
  std::vector<CsvRecord> records;
  const std::size_t n = text.size();
  std::size_t i = 0;
  int line = 1;
  auto endOfLine = [&] {
    if (i < n && text[i] == '\r') ++i;
    if (i < n && text[i] == '\n') ++i;
    ++line;
  };
  while (i < n) {
    CsvRecord record;
    record.Line = line;
    bool broken = false;
    for (;;) {
      std::string field;
      if (i < n && text[i] == '"') {
        const int opened = line;
        ++i;
        bool closed = false;
        while (i < n) {
          char c = text[i];
          if (c == '"') {
            if (i + 1 < n && text[i + 1] == '"') {
              field += '"';
              i += 2;
              continue;
            }
            ++i;
            closed = true;
            break;
          }
          if (c == '\n') ++line;
          field += c;
          ++i;
        }
        if (!closed) {
          log.Fail(Place{file, "line " + std::to_string(opened), ""},
                   "a quoted field that never ends (its closing quote is missing)");
          return records;
        }
        while (i < n && text[i] == ' ' && delimiter != ' ') ++i;  // blanks after the closing quote
        if (i < n && text[i] != delimiter && text[i] != '\r' && text[i] != '\n') {
          log.Fail(
              Place{file, "line " + std::to_string(line), ""},
              "a quote inside a quoted field is not doubled (field " + std::to_string(record.Fields.size() + 1) + ")");
          broken = true;
          while (i < n && text[i] != '\n') ++i;  // the rest of this line goes with it
        }
      } else {
        while (i < n && text[i] != delimiter && text[i] != '\r' && text[i] != '\n') field += text[i++];
      }
      record.Fields.push_back(std::move(field));
      if (!broken && i < n && text[i] == delimiter) {
        ++i;
        continue;
      }
      endOfLine();
      break;
    }
    if (broken) continue;
    if (record.Fields.size() == 1 && record.Fields[0].empty()) continue;  // an empty line
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace addressbook
