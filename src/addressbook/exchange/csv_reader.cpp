#include "addressbook/exchange/csv_reader.h"

#include <map>
#include <tuple>

#include "addressbook/exchange/contact_parts.h"
#include "addressbook/exchange/csv_columns.h"
#include "addressbook/exchange/csv_parser.h"
#include "addressbook/exchange/text_codec.h"
#include "platform/utf8.h"

namespace addressbook {

using platform::IsValidUtf8;
namespace {

// The whole file as UTF-8 text, without a byte order mark.
bool DecodeFile(std::string_view bytes, const CsvOptions& options, const Place& whole, MessageLog& log,
                std::string& text) {
  std::string why;
  if (!options.Encoding.empty()) {
    if (!ConvertToUtf8(bytes, options.Encoding, text, &why)) {
      log.Fail(whole, why);
      return false;
    }
  } else if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
    // What spreadsheets save as "Unicode text".
    if (!ConvertToUtf8(bytes, "UTF-16", text, &why)) {
      log.Fail(whole, why);
      return false;
    }
  } else if (IsValidUtf8(bytes)) {
    text = std::string(bytes);
  } else {
    text = Windows1252ToUtf8(bytes);
    log.Note(whole, "not UTF-8: read as Windows-1252 (--encoding names another)");
  }
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.erase(0, 3);
  return true;
}

// The line of the first control character other than a tab or a line end
// (only NUL when nulOnly), 0 when there is none.
int LineOfControl(std::string_view text, bool nulOnly) {
  int line = 1;
  for (char c : text) {
    if (c == '\n') ++line;
    const auto b = static_cast<unsigned char>(c);
    if (b == 0 || (!nulOnly && (b < 0x20 || b == 0x7F) && c != '\t' && c != '\r' && c != '\n')) return line;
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

}  // namespace

std::vector<Contact> ReadCsv(std::string_view file, std::string_view bytes, const CsvOptions& options,
                             MessageLog& log) {
  const std::string name(file);
  const Place whole{name, "", ""};
  std::vector<Contact> contacts;
  std::string text;
  if (!DecodeFile(bytes, options, whole, log, text)) return contacts;
  // No program writes NUL into a CSV file: this one is something else.
  if (int line = LineOfControl(text, true)) {
    log.Fail(Place{name, "line " + std::to_string(line), ""},
             "a NUL byte: this is neither a CSV nor a vCard file; nothing of it is read");
    return contacts;
  }
  char delimiter = options.Delimiter ? options.Delimiter : DetectDelimiter(text);
  std::vector<CsvRecord> records = ParseCsv(text, delimiter, name, log);
  if (records.empty()) {
    log.Warn(whole, "no rows in the file");
    return contacts;
  }

  std::vector<ColumnRole> roles;
  bool header = false;
  for (const std::string& h : records[0].Fields) {
    roles.push_back(RecognizeColumn(h));
    header = header || roles.back().Kind != ColumnKind::Unknown;
  }
  std::size_t firstData = 1;
  std::size_t width = roles.size();
  if (!header) {
    // No known name: the book's own order, from the first row on.
    log.Warn(Place{name, "line " + std::to_string(records[0].Line), ""},
             "no known column name in the first row; read as Name,Street,City,State,Zip,Phone");
    constexpr ColumnKind Order[] = {ColumnKind::FullName, ColumnKind::Street, ColumnKind::City,
                                    ColumnKind::State,    ColumnKind::Zip,    ColumnKind::Phone};
    roles.clear();
    for (ColumnKind k : Order) roles.push_back(ColumnRole{k, PlainGroup, PhoneKind::Preferred, false});
    firstData = 0;
    width = roles.size();
  }

  if (!header) {
    // Nor does any other control character fit a file of plain text fields.
    if (int line = LineOfControl(text, false)) {
      log.Fail(Place{name, "line " + std::to_string(line), ""},
               "a control character, and no header line naming the columns: this is neither a CSV nor a vCard "
               "file; nothing of it is read");
      return contacts;
    }
    // A file without a header line is only read in the book's order when
    // every row fits it: an e-mail address, or more fields than the book
    // has, shows another program's layout, and reading it in this order
    // would put the wrong text into the fields.
    for (const CsvRecord& record : records) {
      bool mail = false;
      for (const std::string& f : record.Fields) mail = mail || LooksLikeEmail(f);
      bool extra = false;
      for (std::size_t k = width; k < record.Fields.size(); ++k) extra = extra || !IsBlank(record.Fields[k]);
      if (mail || extra) {
        log.Fail(Place{name, "line " + std::to_string(record.Line), ""},
                 std::string(mail ? "an e-mail address" : std::to_string(record.Fields.size()) + " fields") +
                     " where Name,Street,City,State,Zip,Phone has none: the file is not in the book's order and "
                     "has no header line naming its columns; nothing of it is read");
        return contacts;
      }
    }
  }

  RowReader reader(roles, name);
  for (std::size_t r = firstData; r < records.size(); ++r) {
    const CsvRecord& record = records[r];
    const Place at{name, "line " + std::to_string(record.Line), ""};
    bool blank = true;
    for (const std::string& f : record.Fields) blank = blank && IsBlank(f);
    if (blank) continue;  // spreadsheets write rows of empty cells
    if (record.Fields.size() > width) {
      bool extra = false;
      for (std::size_t k = width; k < record.Fields.size(); ++k) extra = extra || !IsBlank(record.Fields[k]);
      if (extra) {
        log.Fail(at, std::to_string(record.Fields.size()) + " fields where the " +
                         (header ? "header names " : "book's order has ") + std::to_string(width));
        continue;
      }
    }
    contacts.push_back(reader.Read(record));
  }
  return contacts;
}

}  // namespace addressbook
