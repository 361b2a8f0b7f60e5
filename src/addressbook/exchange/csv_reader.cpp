#include "addressbook/exchange/csv_reader.h"

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "addressbook/exchange/contact_parts.h"
#include "addressbook/exchange/csv_columns.h"
#include "addressbook/exchange/csv_parser.h"
#include "addressbook/exchange/text_codec.h"
#include "platform/utf8.h"

namespace addressbook {

using platform::IsValidUtf8;
namespace {

// How the rows' bytes become UTF-8.
enum class Decoding {
  Done,         // a decoder made them UTF-8 already
  MustBeUtf8,   // --encoding UTF-8: bytes that are not are an error
  Windows1252,  // --encoding of the Windows-1252 family
  Utf8Until,    // UTF-8 while the rows are, Windows-1252 from the first that is not
};

// The line of the first control character other than a tab or a line end,
// counted from line, 0 when there is none.
int LineOfControl(std::string_view text, int line) {
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 || b == 0x7F) && c != '\t' && c != '\r' && c != '\n') return line;
    if (c == '\n') ++line;
  }
  return 0;
}

bool LooksLikeEmail(std::string_view s) {
  s = TrimBlanks(s);
  std::size_t at = s.find('@');
  return at != std::string_view::npos && at > 0 && s.find(' ') == std::string_view::npos &&
         s.find('.', at) != std::string_view::npos;
}

struct AddressParts {
  int FirstColumn = -1;
  std::vector<std::string> Streets;  // street, street 2, street 3 in column order
  std::string HouseNumber, Extended, PoBox, City, State, Zip, Country, Type;

  bool Empty() const {
    for (const std::string& s : Streets)
      if (!IsBlank(s)) return false;
    return IsBlank(HouseNumber) && IsBlank(Extended) && IsBlank(PoBox) && IsBlank(City) && IsBlank(State) &&
           IsBlank(Zip) && IsBlank(Country);
  }
};

class RowReader {
 public:
  RowReader(const std::vector<ColumnRole>& roles, const std::string& file) : roles_(roles), file_(file) {
    // "Vorname,Name,..." : beside a first name and with no last name, "Name" is the last name.
    bool first = false, last = false;
    for (const ColumnRole& r : roles_) {
      first = first || r.Kind == ColumnKind::First;
      last = last || r.Kind == ColumnKind::Last;
    }
    nameIsLast_ = first && !last;
  }

  Contact Read(const CsvRecord& record) const;

 private:
  const std::vector<ColumnRole>& roles_;
  const std::string& file_;
  bool nameIsLast_ = false;
};

Contact RowReader::Read(const CsvRecord& record) const {
  std::string full, first, middle, last, company;
  std::map<int, AddressParts> addresses;
  std::map<int, std::string> phoneTypes;
  struct Number {
    int Group;
    PhoneKind Kind;
    std::string Value;
    int Column;
  };
  std::vector<Number> numbers;

  for (std::size_t col = 0; col < record.Fields.size() && col < roles_.size(); ++col) {
    const ColumnRole& role = roles_[col];
    std::string value = record.Fields[col];
    if (role.Multivalued) {
      // Google writes several values of one column as "a ::: b": the first is taken.
      if (std::size_t sep = value.find(" ::: "); sep != std::string::npos) value.resize(sep);
    }
    AddressParts& a = addresses[role.Group];
    auto address = [&](std::string& part) {
      part = value;
      if (a.FirstColumn < 0 && !IsBlank(value)) a.FirstColumn = static_cast<int>(col);
    };
    switch (role.Kind) {
      case ColumnKind::FullName: (nameIsLast_ ? last : full) = value; break;
      case ColumnKind::First: first = value; break;
      case ColumnKind::Middle: middle = value; break;
      case ColumnKind::Last: last = value; break;
      case ColumnKind::Company: company = value; break;
      case ColumnKind::Street:
      case ColumnKind::Street2:
      case ColumnKind::Street3:
        a.Streets.emplace_back();
        address(a.Streets.back());
        break;
      case ColumnKind::HouseNumber: address(a.HouseNumber); break;
      case ColumnKind::Extended: address(a.Extended); break;
      case ColumnKind::PoBox: address(a.PoBox); break;
      case ColumnKind::City: address(a.City); break;
      case ColumnKind::State: address(a.State); break;
      case ColumnKind::Zip: address(a.Zip); break;
      case ColumnKind::Country: address(a.Country); break;
      case ColumnKind::AddressType: a.Type = value; break;
      case ColumnKind::PhoneType: phoneTypes[role.Group] = value; break;
      case ColumnKind::Phone: numbers.push_back({role.Group, role.Phone, value, static_cast<int>(col)}); break;
      case ColumnKind::Unknown:
      case ColumnKind::Unused: break;
    }
  }

  Contact c;
  c.Name = !IsBlank(full) ? JoinLines(full) : JoinParts({first, middle, last}, " ");
  if (IsBlank(c.Name)) c.Name = company;
  c.At = Place{file_, "line " + std::to_string(record.Line), std::string(TrimBlanks(JoinLines(c.Name)))};

  // The preferred address (Google marks it "* "), else the home one, else
  // the first in the file's column order.
  const AddressParts* chosen = nullptr;
  std::tuple<int, int> best{3, 0};
  for (const auto& [group, a] : addresses) {
    if (a.Empty()) continue;
    std::string type = AsciiLower(TrimBlanks(a.Type));
    int rank = !type.empty() && type[0] == '*'                                ? 0
               : group == HomeGroup || type.find("home") != std::string::npos ? 1
                                                                              : 2;
    std::tuple<int, int> r{rank, a.FirstColumn};
    if (!chosen || r < best) chosen = &a, best = r;
  }
  if (chosen) {
    std::vector<std::string> streets;
    for (const std::string& s : chosen->Streets) streets.push_back(JoinLines(s));
    std::string street = JoinParts(streets, ", ");
    if (!IsBlank(chosen->HouseNumber)) street = JoinParts({street, chosen->HouseNumber}, " ");
    c.Street = StreetOf(street, JoinLines(chosen->Extended), JoinLines(chosen->PoBox));
    c.City = chosen->City;
    c.State = chosen->State;
    c.Zip = chosen->Zip;
    c.Country = chosen->Country;
  }

  std::tuple<int, int> bestPhone{9, 0};
  for (const Number& n : numbers) {
    PhoneKind kind = n.Group >= NumberedGroup ? PhoneKindOf(phoneTypes[n.Group]) : n.Kind;
    if (kind == PhoneKind::Never || IsBlank(n.Value)) continue;
    std::tuple<int, int> r{static_cast<int>(kind), n.Column};
    if (r < bestPhone) bestPhone = r, c.Phone = CleanPhone(n.Value);
  }
  return c;
}

void ControlCharacterAt(int line, const std::string& name, MessageLog& log) {
  log.Fail(Place{name, "line " + std::to_string(line), ""},
           "a control character, and no header line naming the columns: this is neither a CSV nor a vCard "
           "file; nothing of it is read");
}

int LineOfControl(const CsvRecord& record) {
  std::string joined;
  for (const std::string& f : record.Fields) joined += f + ',';
  return LineOfControl(joined, record.Line);
}

// Whether a row fits the book's order when a file has no header line: an
// e-mail address, or more fields than the book has, shows another
// program's layout, and reading it in this order would put the wrong text
// into the fields.  Nor does a control character fit a file of plain text
// fields.
bool FitsTheBooksOrder(const CsvRecord& record, std::size_t width, const std::string& name, MessageLog& log) {
  if (int line = LineOfControl(record)) {
    ControlCharacterAt(line, name, log);
    return false;
  }
  bool mail = false;
  for (const std::string& f : record.Fields) mail = mail || LooksLikeEmail(f);
  bool extra = false;
  for (std::size_t k = width; k < record.Fields.size(); ++k) extra = extra || !IsBlank(record.Fields[k]);
  if (mail || extra) {
    log.Fail(Place{name, "line " + std::to_string(record.Line), ""},
             std::string(mail ? "an e-mail address" : std::to_string(record.Fields.size()) + " fields") +
                 " where Name,Street,City,State,Zip,Phone has none: the file is not in the book's order and "
                 "has no header line naming its columns; nothing of it is read");
    return false;
  }
  return true;
}

}  // namespace

ReadEnd ReadCsv(std::string_view file, ByteReader& raw, const CsvOptions& options, MessageLog& log,
                const TakeContact& take) {
  const std::string name(file);
  const Place whole{name, "", ""};
  Decoding decoding = Decoding::Utf8Until;
  std::string charset;
  if (!options.Encoding.empty()) {
    switch (KindOfCharset(options.Encoding)) {
      case CharsetKind::Utf8: decoding = Decoding::MustBeUtf8; break;
      case CharsetKind::Windows1252: decoding = Decoding::Windows1252; break;
      case CharsetKind::Other: charset = options.Encoding; break;
    }
  } else if (const std::string_view start = raw.Ahead(2).substr(0, 2); start == "\xFF\xFE" || start == "\xFE\xFF") {
    charset = "UTF-16";  // what spreadsheets save as "Unicode text"
  }
  std::unique_ptr<Utf8Decoder> decoder;
  std::unique_ptr<ByteReader> decoded;
  if (!charset.empty()) {
    decoder = std::make_unique<Utf8Decoder>(raw, charset);
    decoded = std::make_unique<ByteReader>(*decoder);
    decoding = Decoding::Done;
  }
  ByteReader& in = decoded ? *decoded : raw;
  const auto undecodable = [&] { return decoder && !decoder->DecodeFailure().empty(); };
  const auto ended = [&](ReadEnd end) {
    if (undecodable()) log.Fail(whole, decoder->DecodeFailure());
    return end;
  };
  if (in.Ahead(3).substr(0, 3) == "\xEF\xBB\xBF") in.Take(3);

  // No program writes NUL into a CSV file: this one is something else, and
  // is refused before any row of it is read.
  const std::string_view opening = in.Ahead(OpeningBytes);
  if (int line = LineOfNul(opening)) {
    log.Fail(Place{name, "line " + std::to_string(line), ""}, NulByteFound);
    return ended(ReadEnd::Whole);
  }
  const char delimiter = options.Delimiter ? options.Delimiter : DetectDelimiter(opening);
  CsvRecords records(in, delimiter, name, log);

  bool windows1252 = decoding == Decoding::Windows1252;
  // The fields of a row as UTF-8; false at bytes that cannot be.
  auto decode = [&](CsvRecord& record) {
    if (decoding == Decoding::Done) return true;
    bool valid = true;
    for (const std::string& f : record.Fields) valid = valid && IsValidUtf8(f);
    if (!valid && decoding == Decoding::MustBeUtf8) {
      log.Fail(Place{name, "line " + std::to_string(record.Line), ""}, "bytes that are not UTF-8");
      return false;
    }
    if (!valid && !windows1252) {
      windows1252 = true;
      log.Note(Place{name, "line " + std::to_string(record.Line), ""},
               "not UTF-8: read as Windows-1252 from here on (--encoding names another)");
    }
    if (windows1252)
      for (std::string& f : record.Fields) f = Windows1252ToUtf8(f);
    return true;
  };

  CsvRecord first;
  const int errors = log.Count(Severity::Error);
  if (!records.Next(first)) {
    if (log.Count(Severity::Error) == errors && !undecodable()) log.Warn(whole, "no rows in the file");
    return ended(ReadEnd::Whole);
  }
  if (!decode(first)) return ended(ReadEnd::Whole);

  std::vector<ColumnRole> roles;
  bool header = false;
  for (const std::string& h : first.Fields) {
    roles.push_back(RecognizeColumn(h));
    header = header || roles.back().Kind != ColumnKind::Unknown;
  }
  std::size_t width = roles.size();
  if (!header) {
    // No known name: the book's own order, from the first row on.
    log.Warn(Place{name, "line " + std::to_string(first.Line), ""},
             "no known column name in the first row; read as Name,Street,City,State,Zip,Phone");
    constexpr ColumnKind Order[] = {ColumnKind::FullName, ColumnKind::Street, ColumnKind::City,
                                    ColumnKind::State,    ColumnKind::Zip,    ColumnKind::Phone};
    roles.clear();
    for (ColumnKind k : Order) roles.push_back(ColumnRole{k, PlainGroup, PhoneKind::Preferred, false});
    width = roles.size();
    // A file that is not text is refused before any row of it is taken:
    // the opening of what follows the first row is looked at too.
    int line = LineOfControl(first);
    if (line == 0) line = LineOfControl(in.Ahead(OpeningBytes), records.Line());
    if (line != 0) {
      ControlCharacterAt(line, name, log);
      return ended(ReadEnd::Whole);
    }
  }

  RowReader reader(roles, name);
  CsvRecord record = header ? CsvRecord{} : std::move(first);
  for (bool have = !header; have || records.Next(record); have = false) {
    if (!have && !decode(record)) return ended(ReadEnd::Whole);
    if (!header && !FitsTheBooksOrder(record, width, name, log)) return ended(ReadEnd::Whole);
    const Place at{name, "line " + std::to_string(record.Line), ""};
    bool blank = true;
    for (const std::string& f : record.Fields) blank = blank && IsBlank(f);
    if (blank) continue;  // spreadsheets write rows of empty cells
    if (record.Fields.size() > width) {
      bool extra = false;
      for (std::size_t k = width; k < record.Fields.size(); ++k) extra = extra || !IsBlank(record.Fields[k]);
      if (extra) {
        log.Fail(at, std::to_string(record.Fields.size()) + " fields where the header names " + std::to_string(width));
        continue;
      }
    }
    if (!take(reader.Read(record))) return ended(StopReading(in));
  }
  return ended(ReadEnd::Whole);
}

}  // namespace addressbook
