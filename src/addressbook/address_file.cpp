#include "addressbook/address_file.h"

#include <utility>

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

namespace {

// The header of an open book into header, then its count of records into
// slots, announcing the count in between.
template <typename Announce>
int ReadBook(RecordFile& f, AddressRecord& header, AddressRecord* slots, Announce announce) {
  ReadRecord(f, &header);
  const int count = StoredAddressCount(header);
  announce(count);
  for (int n = 0; n < count; ++n) ReadRecord(f, &slots[n]);
  CloseRecords(f);
  return count;
}

}  // namespace

void LoadAddresses() {
  RecordFile f;
  if (!OpenAddressFile(f)) {
    // The slots keep what they held: only the count says what is in the book.
    PutText("New File");
    NewLine();
    AddressCount = 0;
    return;
  }
  AddressCount = static_cast<std::uint8_t>(ReadBook(f, AddressTable[0], &AddressTable[1], [](int count) {
    SetForeground(15);
    PutText("Reading ");
    PutNumber(count);
    PutText(" addresses.");
  }));
}

bool ReadAddressFile(AddressRecord& header, std::vector<AddressRecord>& addresses) {
  RecordFile f;
  if (!OpenAddressFile(f)) return false;
  std::vector<AddressRecord> read(MaxAddresses);
  read.resize(static_cast<std::size_t>(ReadBook(f, header, read.data(), [](int) {})));
  addresses = std::move(read);
  return true;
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
