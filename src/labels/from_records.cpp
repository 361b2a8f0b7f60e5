#include "labels/from_records.h"

#include <cstdint>
#include <string_view>

#include "addressbook/file/address_file.h"
#include "labels/copy_loop.h"
#include "labels/print_layouts.h"
#include "labels/quantity.h"
#include "labels/record_lines.h"
#include "labels/record_notices.h"
#include "labels/record_previews.h"
#include "platform/records.h"
#include "popup/dialogs.h"
#include "popup/popup.h"
#include "shell/cues/cues.h"

namespace {

// The count is the only check the menu can make; the file may still not
// hold the record: no book saved yet, or an address added since the last
// save.  Such a number is read at once and refused with the answer that
// named it still in Response, and the file is closed on the way out.
bool ReadOrRefuse(RecordFile& f, bool open, std::int16_t n, AddressRecord& r) {
  if (open && ReadAddressRecord(f, n, r)) return true;
  CloseAddressFile(f);
  ShowInvalidResponse();
  return false;
}

// A number that is not from 1 to the count is refused: above the count with
// the echo notice, 0, negative or no number with the zero notice.
bool RefuseLargeNumber(RecordFile& f, std::int16_t n, std::string_view echoLead) {
  if (n > AddressCount) {
    ShowRecordEchoNotice(echoLead);
  } else if (n < 1) {
    ShowRecordZeroNotice();
  } else {
    return false;
  }
  CloseAddressFile(f);
  return true;
}

}  // namespace

void PrintLargeFromRecords() {
  RecordFile f;
  const bool open = OpenAddressFile(f);

  PopupItems[1] = "           RETURN ADDRESS";
  PopupItems[2] = "Enter Record Number for Return Address";
  AskText(-1, 5);
  const std::int16_t r = ResponseNumber();
  if (RefuseLargeNumber(f, r, "   '")) return;
  AddressRecord from;
  if (!ReadOrRefuse(f, open, r, from)) return;

  PopupItems[1] = "            TO ADDRESS";
  PopupItems[2] = "Enter Record Number For \"To\" Address";
  AskText(-1, 8);
  const std::int16_t t = ResponseNumber();
  if (RefuseLargeNumber(f, t, "  '")) return;
  AddressRecord to;
  if (!ReadOrRefuse(f, open, t, to)) return;
  CloseAddressFile(f);

  FillReturnLines(from);
  FillToLines(to);
  ShowLargePreview();
  AskQuantity();
  PrintCopies(PrintLargeAddressLabel);
}

void PrintSmallFromRecord() {
  RecordFile f;
  const bool open = OpenAddressFile(f);

  PopupItems[1] = "Enter Record Number For Address";
  AskText(-1, 5);
  const std::int16_t n = ResponseNumber();
  if (n < 1 || n > AddressCount) {
    CloseAddressFile(f);
    ShowInvalidResponse();
    return;
  }
  AddressRecord to;
  if (!ReadOrRefuse(f, open, n, to)) return;
  CloseAddressFile(f);

  // Lines 1 to 4 are left as they are.
  FillToLines(to);
  ShowSmallPreview();
  AskQuantity();
  PrintCopies(PrintToBlock);
}
