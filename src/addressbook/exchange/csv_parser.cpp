#include "addressbook/exchange/csv_parser.h"

#include <string>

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

void CsvRecords::EndOfLine() {
  if (in_.Peek() == '\r') in_.Take(1);
  if (in_.Peek() == '\n') in_.Take(1);
  ++line_;
}

bool CsvRecords::TooLong(std::size_t bytes, std::size_t fields) {
  if (bytes <= MaxLineBytes && fields <= MaxRowFields) return false;
  log_.Fail(Place{file_, "line " + std::to_string(line_), ""},
            bytes > MaxLineBytes ? "a row longer than " + std::to_string(MaxLineBytes >> 20) +
                                       " MiB: this is no address list; nothing more of it is read"
                                 : "more than " + std::to_string(MaxRowFields) +
                                       " fields in a row: this is no address list; nothing more of it is read");
  ended_ = true;
  return true;
}

bool CsvRecords::Field(std::string& field, std::size_t& bytes, bool& broken) {
  auto nul = [&] {
    log_.Fail(Place{file_, "line " + std::to_string(line_), ""}, NulByteFound);
    ended_ = true;
    return false;
  };
  if (in_.Peek() != '"') {
    // Up to the delimiter or the line's end, a piece at a time.
    for (std::string_view hand; !(hand = in_.InHand()).empty();) {
      std::size_t n = 0;
      while (n < hand.size() && hand[n] != delimiter_ && hand[n] != '\r' && hand[n] != '\n' && hand[n] != '\0') ++n;
      field.append(hand.substr(0, n));
      in_.Take(n);
      bytes += n;
      if (TooLong(bytes, 0)) return false;
      if (n < hand.size()) {
        if (hand[n] == '\0') return nul();
        break;
      }
    }
    return true;
  }
  const int opened = line_;
  in_.Take(1);
  for (;;) {
    const int c = in_.Get();
    if (c < 0) {
      log_.Fail(Place{file_, "line " + std::to_string(opened), ""},
                "a quoted field that never ends (its closing quote is missing)");
      ended_ = true;
      return false;
    }
    if (c == 0) return nul();
    if (c == '"') {
      if (in_.Peek() != '"') break;
      in_.Take(1);
    }
    if (c == '\n') ++line_;
    field += static_cast<char>(c);
    if (TooLong(++bytes, 0)) return false;
  }
  while (in_.Peek() == ' ' && delimiter_ != ' ') in_.Take(1);  // blanks after the closing quote
  const int next = in_.Peek();
  if (next >= 0 && next != delimiter_ && next != '\r' && next != '\n') {
    broken = true;
    return true;
  }
  return true;
}

bool CsvRecords::Next(CsvRecord& record) {
  while (!ended_ && in_.Peek() >= 0) {
    record.Fields.clear();
    record.Line = line_;
    bool broken = false;
    std::size_t bytes = 0;
    for (;;) {
      std::string field;
      if (!Field(field, bytes, broken)) return false;
      if (broken) {
        log_.Fail(
            Place{file_, "line " + std::to_string(line_), ""},
            "a quote inside a quoted field is not doubled (field " + std::to_string(record.Fields.size() + 1) + ")");
        // The rest of this line goes with it.
        for (int c = in_.Peek(); c >= 0 && c != '\n'; c = in_.Peek()) in_.Take(1);
      }
      record.Fields.push_back(std::move(field));
      if (TooLong(bytes, record.Fields.size())) return false;
      if (!broken && in_.Peek() == delimiter_) {
        in_.Take(1);
        continue;
      }
      EndOfLine();
      break;
    }
    if (broken) continue;
    if (record.Fields.size() == 1 && record.Fields[0].empty()) continue;  // an empty line
    return true;
  }
  return false;
}

}  // namespace addressbook
