// Address-book tests: books built byte by byte, and the shell's colours so
// that boxes, bars and the page differ.
#pragma once

#include <csignal>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "addressbook/add_addresses.h"
#include "addressbook/address_menu.h"
#include "addressbook/edit_address.h"
#include "addressbook/file/address_file.h"
#include "addressbook/list_addresses.h"
#include "addressbook/view_address.h"
#include "fixture.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "shell/main_menu.h"

namespace book {

// Field offsets and sizes of a 137-byte record.
struct FieldAt {
  int Offset;
  int Max;
};
constexpr FieldAt Name{1, 30}, Street{32, 30}, City{63, 30}, State{94, 15}, Zip{110, 10}, Phone{121, 15};
constexpr FieldAt Fields[] = {Name, Street, City, State, Zip, Phone};

struct Address {
  std::string Name, Street, City, State, Zip, Phone;
};

// Writes a length byte and the text; the bytes behind it are left alone.
inline void Put(std::string& rec, FieldAt f, std::string_view text) {
  rec[f.Offset] = static_cast<char>(text.size());
  rec.replace(f.Offset + 1, text.size(), text);
}

// A record whose every byte behind a field's text is tail (old characters).
inline std::string Record(const Address& a, char tail = '\0', char reserved = '\0') {
  std::string rec(137, tail);
  rec[0] = reserved;
  Put(rec, Name, a.Name);
  Put(rec, Street, a.Street);
  Put(rec, City, a.City);
  Put(rec, State, a.State);
  Put(rec, Zip, a.Zip);
  Put(rec, Phone, a.Phone);
  return rec;
}

inline std::string Header(int count, char fill = '\0', char byte2 = '\0') {
  std::string rec(137, fill);
  rec[0] = 0;
  rec[1] = static_cast<char>(count);
  rec[2] = byte2;
  return rec;
}

// The short numbered address the paging tests list: "N5/S5/C5/ST/Z5/P5".
inline Address Numbered(int n) {
  std::string k = std::to_string(n);
  return {"N" + k, "S" + k, "C" + k, "ST", "Z" + k, "P" + k};
}

// A book of count numbered addresses behind a header that says headerCount.
inline std::string NumberedBook(int count, int headerCount) {
  std::string file = Header(headerCount);
  for (int n = 1; n <= count; ++n) file += Record(Numbered(n));
  return file;
}
inline std::string NumberedBook(int count) { return NumberedBook(count, count); }

inline std::string Slice(const std::string& file, int record) { return file.substr(137 * record, 137); }

}  // namespace book

class AddressBook : public Headless {
 protected:
  AddressBook() {
    // A failed write past the file-size limit must come back as an error.
    std::signal(SIGXFSZ, SIG_IGN);
    shell::SetShellColours();
  }

  // A new run on the same machine: the files stay, the script and the
  // pending console line go.
  void Again() {
    m.ClearScript();
    platform::ResetConsole();
  }
  headless::Result Menu() { return m.Run([] { addressbook::AddressDataMenu(); }); }

  // Keys for the six fields of the add screen.
  void TypeAddress(const book::Address& a) {
    for (const std::string* f : {&a.Name, &a.Street, &a.City, &a.State, &a.Zip, &a.Phone}) m.Type(*f).Key(platform::key::Enter);
  }
  // A number typed into a text-entry box.
  void Answer(std::string_view text) { m.Type(text).Key(platform::key::Enter); }

  // Where a box's text line sits: the row holding text, trimmed at its border.
  bool ScreenHas(std::string_view text) const {
    for (int row = 1; row <= 25; ++row)
      if (m.Row(row).find(text) != std::string::npos) return true;
    return false;
  }
  std::string RowText(int row) const {
    std::string r = m.Row(row);
    return r.substr(0, r.find_last_not_of(' ') + 1);
  }
};
