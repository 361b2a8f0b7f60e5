#include "labels/from_records.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "addressbook/address_file.h"
#include "addressbook/record_selection.h"
#include "cues/cues.h"
#include "labels/copy_loop.h"
#include "labels/print_layouts.h"
#include "labels/quantity.h"
#include "labels/record_lines.h"
#include "labels/record_notices.h"
#include "labels/record_previews.h"
#include "platform/console.h"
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

// An answer that names several records, "1-20,35" or "40-", as the print
// command's --records takes them, rather than one number ("-5" is one).
bool NamesSeveral(std::string_view answer) {
  return answer.find(',') != std::string_view::npos || answer.find('-', 1) != std::string_view::npos;
}

enum class Listed { Read, NoList, BeyondCount, NotInFile };

// The records a list names, read from the file in the order named.
Listed ReadListed(RecordFile& f, bool open, std::string_view answer, std::vector<AddressRecord>& to) {
  std::vector<addressbook::RecordRange> ranges;
  std::vector<int> numbers;
  std::string why;
  if (!addressbook::ParseSelection(answer, ranges, &why)) return Listed::NoList;
  if (!addressbook::SelectRecords(ranges, AddressCount, numbers, &why)) return Listed::BeyondCount;
  to.assign(numbers.size(), AddressRecord{});
  for (std::size_t i = 0; i < numbers.size(); ++i)
    if (!open || !addressbook::ReadAddressRecord(f, numbers[i], to[i])) return Listed::NotInFile;
  return Listed::Read;
}

// Under the preview of the first address: how many more the run prints.
void ShowMoreAddresses(std::size_t count) {
  if (count < 2) return;
  PutText("          and " + std::to_string(count - 1) + (count == 2 ? " more address" : " more addresses") +
          ", records " + Response.Str());
  NewLine();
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
  std::vector<AddressRecord> to(1);
  if (NamesSeveral(Response.Str())) {
    switch (ReadListed(f, open, Response.Str(), to)) {
      case Listed::Read: break;
      case Listed::NoList: ShowRecordZeroNotice(); return CloseAddressFile(f);
      case Listed::BeyondCount: ShowRecordEchoNotice("  '"); return CloseAddressFile(f);
      case Listed::NotInFile: CloseAddressFile(f); return cues::ShowInvalidResponse();
    }
  } else {
    if (RefuseLargeNumber(f, t, "  '")) return;
    if (!ReadOrRefuse(f, open, t, to[0])) return;
  }
  CloseAddressFile(f);

  FillReturnLines(from);
  FillToLines(to[0]);
  ShowLargePreview();
  ShowMoreAddresses(to.size());
  AskQuantity();
  PrintCopiesOfEach(to, LargeRecordLabel);
}

void PrintSmallFromRecord() {
  RecordFile f;
  const bool open = addressbook::OpenAddressFile(f);

  const std::int16_t n = AskRecordNumber({"Enter Record Number For Address"}, 5);
  std::vector<AddressRecord> to(1);
  if (NamesSeveral(Response.Str())) {
    if (ReadListed(f, open, Response.Str(), to) != Listed::Read) {
      CloseAddressFile(f);
      return cues::ShowInvalidResponse();
    }
  } else {
    if (n < 1 || n > AddressCount) {
      CloseAddressFile(f);
      cues::ShowInvalidResponse();
      return;
    }
    if (!ReadOrRefuse(f, open, n, to[0])) return;
  }
  CloseAddressFile(f);

  // Lines 1 to 4 are left as they are.
  FillToLines(to[0]);
  ShowSmallPreview();
  ShowMoreAddresses(to.size());
  AskQuantity();
  PrintCopiesOfEach(to, SmallRecordLabel);
}

}  // namespace labels
