#include "addressbook/address_file.h"

#include "addressbook/address_lock.h"
#include "platform/console.h"
#include "platform/runtime.h"

namespace addressbook {

using namespace platform;

AddressRecord AddressTable[MaxAddresses + 1];
std::uint8_t AddressCount = 0;

void ResetState() {
  for (auto& slot : AddressTable) slot = AddressRecord{};
  AddressCount = 0;
  UnlockAddressBook();
}

std::uint8_t StoredAddressCount(const AddressRecord& header) {
  // Only the low byte of the stored count is read.
  const std::uint8_t stored = reinterpret_cast<const std::uint8_t*>(&header)[1];
  return stored > MaxAddresses ? MaxAddresses : stored;
}

void LoadAddresses() {
  RecordFile f;
  if (!OpenAddressFile(f)) {
    // The slots keep what they held: only the count says what is in the book.
    PutText("New File");
    NewLine();
    AddressCount = 0;
    return;
  }
  ReadRecord(f, &AddressTable[0]);
  AddressCount = StoredAddressCount(AddressTable[0]);
  SetForeground(15);
  PutText("Reading ");
  PutNumber(AddressCount);
  PutText(" addresses.");
  for (int n = 1; n <= AddressCount; ++n) ReadRecord(f, &AddressTable[n]);
  CloseRecords(f);
}

bool OpenAddressFile(RecordFile& f) {
  RecoverAddressFiles();
  TestedIo tested;
  OpenRecords(f, AddressFileName, AddressRecordSize);
  return TakeIoError() == 0;
}

bool ReadAddressRecord(RecordFile& f, long n, AddressRecord& r) {
  // Read aside, so that a record cut short by the end of the file leaves r
  // as it was.
  AddressRecord got = r;
  int error = 0;
  {
    TestedIo tested;
    SeekRecord(f, n);
    ReadRecord(f, &got);
    error = TakeIoError();
  }
  if (error == IoErr::ReadPastEnd) return false;
  if (error != 0) RunError(error, "of " + f.Name);
  r = got;
  return true;
}

void CloseAddressFile(RecordFile& f) {
  if (f.Fd >= 0) CloseRecords(f);
}

}  // namespace addressbook
