// Address-book tests: books built byte by byte (support/address_book.h), and
// the shell's colours so that boxes, bars and the page differ.
#pragma once

#include <csignal>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "address_data/add_addresses.h"
#include "address_data/address_menu.h"
#include "address_data/edit_address.h"
#include "address_data/list_addresses.h"
#include "address_data/view_address.h"
#include "addressbook/address_file.h"
#include "fixture.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "shell/main_menu.h"
#include "support/address_book.h"

namespace book = support::book;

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
  headless::Result Menu() {
    return m.Run([] { address_data::AddressDataMenu(); });
  }

  // Keys for the six fields of the add screen.
  void TypeAddress(const book::Address& a) {
    for (const std::string* f : {&a.Name, &a.Street, &a.City, &a.State, &a.Zip, &a.Phone})
      m.Type(*f).Key(platform::key::Enter);
  }
  // A number typed into a text-entry box.
  void Answer(std::string_view text) { m.Type(text).Key(platform::key::Enter); }
  bool ScreenHas(std::string_view text) const { return m.ScreenHas(text); }
  std::string RowText(int row) const { return m.RowText(row); }
};
