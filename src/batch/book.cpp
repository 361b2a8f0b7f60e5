#include "batch/book.h"

#include "platform/records.h"
#include "platform/runtime.h"

namespace batch {

using addressbook::AddressRecord;

bool ReadBook(std::vector<AddressRecord>& addresses) {
  addresses.clear();
  platform::RecordFile f;
  if (!addressbook::OpenAddressFile(f)) return false;
  AddressRecord header;
  if (!addressbook::ReadAddressRecord(f, 0, header)) platform::RunError(platform::IoErr::ReadPastEnd, "of " + f.Name);
  const int count = addressbook::StoredAddressCount(header);
  addresses.resize(static_cast<std::size_t>(count));
  for (int n = 1; n <= count; ++n)
    if (!addressbook::ReadAddressRecord(f, n, addresses[static_cast<std::size_t>(n - 1)]))
      platform::RunError(platform::IoErr::ReadPastEnd, "of " + f.Name);
  addressbook::CloseAddressFile(f);
  return true;
}

}  // namespace batch
