#include "address_data/edit_address.h"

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

// Offers one field for change.  A change goes into the file, the whole
// record, before the next field is offered.
template <std::size_t N>
void EditField(RecordFile& f, long n, AddressRecord& r, PString<N>& field, const char* label, const char* question,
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
  SeekRecord(f, n);
  WriteRecord(f, &r);
  FlushRecords(f);
}

void EditRecord(RecordFile& f, long n, AddressRecord& r) {
  ClearPage();
  EditField(f, n, r, r.Name, "Name....", "Change it?   Y/N ", "New Name? ");
  EditField(f, n, r, r.Street, "Street....", "Change it?   Y/N ", "New Street?  ");
  EditField(f, n, r, r.City, "City....", "Change it?    Y/N  ", "New City  ");
  EditField(f, n, r, r.State, "State....", "Change it?    Y/N ", "New State ");
  EditField(f, n, r, r.Zip, "Zip Code....", "Change it?    Y/N  ", "New Zip Code  ");
  EditField(f, n, r, r.Phone, "Phone....", "Change it?    Y/N  ", "New Phone Number   ");
}

}  // namespace

void EditAddress() {
  RecordFile f;
  bool open = OpenAddressFile(f);
  ClearPage();
  DrawFrame(32, 2, 47, 5);
  SetForeground(15);
  SetBackground(2);
  PlaceCursor(34, 3);
  PutText("Edit Address");
  PlaceCursor(34, 4);
  PutNumber(AddressCount);
  PutText(" Addresses");

  AddressRecord r;
  std::int16_t n;
  do {
    PopupItems[1] = "Enter Record Number to Edit - (0 to Quit)";
    AskText(20, 8);
    n = ResponseNumber();
    if (n > AddressCount) {
      CloseAddressFile(f);
      cues::ShowInvalidResponse();
      ClearPage();
      LoadAddresses();
      return;
    }
    if (n >= 1) {
      // A record the file does not hold (never saved) is refused, and the
      // table keeps its unsaved addresses: there was nothing to reload.
      if (!open || !ReadAddressRecord(f, n, r)) {
        CloseAddressFile(f);
        cues::ShowInvalidResponse();
        ClearPage();
        return;
      }
      EditRecord(f, n, r);
    }
  } while (n != 0);
  ClearPage();
  CloseAddressFile(f);
  LoadAddresses();
  cues::ShowExiting();
}

}  // namespace address_data
