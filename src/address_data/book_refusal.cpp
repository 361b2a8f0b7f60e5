#include "address_data/book_refusal.h"

#include <string>

#include "addressbook/address_file.h"
#include "cues/cues.h"
#include "popup/popup.h"

namespace address_data {

using addressbook::ReadOnlyBook;
using popup::PopupItems;

namespace {

// "ADDRESS.DAT cannot be changed: Permission denied"
std::string WhatIsWrong() {
  return ReadOnlyBook.Name + (ReadOnlyBook.Readable ? " cannot be changed: " : " cannot be read: ") +
         ReadOnlyBook.Reason;
}

}  // namespace

void ShowReadOnlyBook() {
  if (!ReadOnlyBook) return;
  PopupItems[1] = WhatIsWrong();
  PopupItems[2] =
      ReadOnlyBook.Readable ? "  It can be listed, viewed and printed," : "  Nothing can be listed, viewed or";
  PopupItems[3] = ReadOnlyBook.Readable ? "  but not added to, edited or saved." : "  printed from it, added or saved.";
  PopupItems[4] = "       Press Any Key To Continue...";
  cues::ShowRefusal(-1, 10);
}

bool RefuseChange() {
  if (!ReadOnlyBook) return false;
  PopupItems[1] = WhatIsWrong();
  PopupItems[2] = "       Press Any Key To Continue...";
  cues::ShowRefusal(-1, 10);
  return true;
}

}  // namespace address_data
