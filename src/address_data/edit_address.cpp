#include "address_data/edit_address.h"

#include <cstring>
#include <vector>

#include "address_data/book_refusal.h"
#include "addressbook/address_file.h"
#include "cues/cues.h"
#include "platform/console.h"
#include "popup/dialogs.h"
#include "popup/frames.h"
#include "popup/popup.h"

namespace address_data {

using namespace addressbook;

using namespace platform;
using namespace popup;

namespace {

// The book as its file holds it: what the edit changes and saves.  The
// table's addresses added and not saved are not in it, and stay in the
// table unsaved.
struct FileBook {
  AddressRecord Header;
  std::vector<AddressRecord> Addresses;
  bool Saved = false;  // this edit has saved: ADDRESS.BAK holds the book from before it
};

// Record n as changed into the book and the table, and the book saved the
// way every save is made.  The first save of the edit turns the book from
// before it into the backup; the later ones keep that backup.
void SaveChange(FileBook& book, long n, const AddressRecord& r) {
  AddressRecord& kept = book.Addresses[static_cast<std::size_t>(n - 1)];
  if (std::memcmp(&kept, &r, sizeof r) == 0) return;
  kept = r;
  AddressTable[n] = r;
  SaveAddresses(book.Header, book.Addresses, {.Announce = false, .KeepBackup = book.Saved});
  book.Saved = true;
}

// Offers one field for change.  A change is saved before the next field is
// offered.
template <std::size_t N>
void EditField(FileBook& book, long n, AddressRecord& r, PString<N>& field, const char* label, const char* question,
               const char* prompt) {
  NewLine();
  PutText(label);
  PutText(field);
  NewLine();
  PutText(question);
  std::uint8_t answer = ReadChar();
  SkipLine();
  if (UpCase(answer) != 'Y') return;
  PutText(prompt);
  ReadText(field);
  SkipLine();
  SaveChange(book, n, r);
}

void EditRecord(FileBook& book, long n) {
  AddressRecord r = book.Addresses[static_cast<std::size_t>(n - 1)];
  ClearPage();
  EditField(book, n, r, r.Name, "Name....", "Change it?   Y/N ", "New Name? ");
  EditField(book, n, r, r.Street, "Street....", "Change it?   Y/N ", "New Street?  ");
  EditField(book, n, r, r.City, "City....", "Change it?    Y/N  ", "New City  ");
  EditField(book, n, r, r.State, "State....", "Change it?    Y/N ", "New State ");
  EditField(book, n, r, r.Zip, "Zip Code....", "Change it?    Y/N  ", "New Zip Code  ");
  EditField(book, n, r, r.Phone, "Phone....", "Change it?    Y/N  ", "New Phone Number   ");
}

}  // namespace

void EditAddress() {
  if (RefuseChange()) return;
  // The menu holds the book's lock: the file is the book as this program
  // last loaded or saved it.  No book saved yet holds no record to edit.
  FileBook book;
  BookProblem problem;
  ReadAddressFile(book.Header, book.Addresses, &problem);
  ClearPage();
  DrawFrame(32, 2, 47, 5);
  SetForeground(15);
  SetBackground(2);
  PlaceCursor(34, 3);
  PutText("Edit Address");
  PlaceCursor(34, 4);
  PutNumber(AddressCount);
  PutText(" Addresses");

  std::int16_t n;
  do {
    PopupItems[1] = "Enter Record Number to Edit - (0 to Quit)";
    AskText(20, 8);
    n = ResponseNumber();
    // A number above the count, or one naming an address added and not
    // saved, is refused; the table keeps every address it holds.
    if (n > AddressCount || (n >= 1 && static_cast<std::size_t>(n) > book.Addresses.size())) {
      cues::ShowInvalidResponse();
      ClearPage();
      return;
    }
    if (n >= 1) EditRecord(book, n);
  } while (n != 0);
  ClearPage();
  cues::ShowExiting();
}

}  // namespace address_data
