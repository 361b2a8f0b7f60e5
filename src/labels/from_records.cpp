#include "labels/from_records.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "addressbook/address_file.h"
#include "cues/cues.h"
#include "labels/copy_loop.h"
#include "labels/print_layouts.h"
#include "labels/quantity.h"
#include "labels/record_lines.h"
#include "labels/record_notices.h"
#include "labels/record_previews.h"
#include "platform/records.h"
#include "popup/dialogs.h"
#include "popup/popup.h"

namespace labels {

using namespace platform;
using namespace popup;
using addressbook::AddressCount;
using addressbook::AddressRecord;
using addressbook::CloseAddressFile;

namespace {

// Asks for a record number in a text-entry box centred across the page at
// row y.  The answer stays in Response for the notices that echo it.
std::int16_t AskRecordNumber(std::initializer_list<const char*> prompt, int y) {
  int k = 0;
  for (const char* line : prompt) PopupItems[++k] = line;
  AskText(-1, y);
  return ResponseNumber();
}

// The count is the only check the menu can make; the file may still not
// hold the record: no book saved yet, or an address added since the last
// save.  Such a number is read at once and refused with the answer that
// named it still in Response, and the file is closed on the way out.
bool ReadOrRefuse(RecordFile& f, bool open, std::int16_t n, AddressRecord& r) {
  if (open && addressbook::ReadAddressRecord(f, n, r)) return true;
  CloseAddressFile(f);
  cues::ShowInvalidResponse();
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
  const bool open = addressbook::OpenAddressFile(f);

  const std::int16_t r = AskRecordNumber({"           RETURN ADDRESS", "Enter Record Number for Return Address"}, 5);
  if (RefuseLargeNumber(f, r, "   '")) return;
  AddressRecord from;
  if (!ReadOrRefuse(f, open, r, from)) return;

  const std::int16_t t = AskRecordNumber({"            TO ADDRESS", "Enter Record Number For \"To\" Address"}, 8);
  if (RefuseLargeNumber(f, t, "  '")) return;
  AddressRecord to;
  if (!ReadOrRefuse(f, open, t, to)) return;
  CloseAddressFile(f);

  FillReturnLines(from);
  FillToLines(to);
  ShowLargePreview();
  AskQuantity();
  PrintCopies(LargeRecordLabel);
}

void PrintSmallFromRecord() {
  RecordFile f;
  const bool open = addressbook::OpenAddressFile(f);

  const std::int16_t n = AskRecordNumber({"Enter Record Number For Address"}, 5);
  if (n < 1 || n > AddressCount) {
    CloseAddressFile(f);
    cues::ShowInvalidResponse();
    return;
  }
  AddressRecord to;
  if (!ReadOrRefuse(f, open, n, to)) return;
  CloseAddressFile(f);

  // Lines 1 to 4 are left as they are.
  FillToLines(to);
  ShowSmallPreview();
  AskQuantity();
  PrintCopies(SmallRecordLabel);
}

}  // namespace labels
