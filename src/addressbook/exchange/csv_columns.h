// The meaning of a CSV header name: the columns of Google Contacts (current
// and legacy), Outlook, Thunderbird, and plain and German spreadsheets.
#pragma once

#include <string_view>

namespace addressbook {

enum class ColumnKind {
  Unknown,  // not a name this reader knows
  Unused,   // a known column the book has no field for (e-mail, notes, ...)
  FullName,
  First,
  Middle,
  Last,
  Company,
  Street,
  Street2,
  Street3,
  HouseNumber,
  Extended,
  PoBox,
  City,
  State,
  Zip,
  Country,
  AddressType,  // Google's "Address 1 - Type" or "- Label"
  Phone,
  PhoneType,  // Google's "Phone 1 - Type" or "- Label"
};

// The kinds of telephone number, in the order the book prefers them.
enum class PhoneKind { Preferred, Home, Mobile, Work, Other, Never };

// Address groups: the plain one, home, work, other, and Google's numbered
// ones from NumberedGroup on.
constexpr int PlainGroup = 0, HomeGroup = 1, WorkGroup = 2, OtherGroup = 3, NumberedGroup = 10;

struct ColumnRole {
  ColumnKind Kind = ColumnKind::Unknown;
  int Group = PlainGroup;              // for address and numbered phone columns
  PhoneKind Phone = PhoneKind::Other;  // for a phone column of a fixed kind
  bool Multivalued = false;            // Google's " ::: " between values
};

ColumnRole RecognizeColumn(std::string_view header);

// The kind a Google type names ("* Mobile", "Work Fax", "Home").
PhoneKind PhoneKindOf(std::string_view type);

}  // namespace addressbook
