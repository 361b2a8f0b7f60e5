#include "addressbook/book_read.h"

#include "addressbook/address_snapshot.h"
#include "platform/records.h"

namespace addressbook {

BookRead ReadBook(std::vector<addressbook::AddressRecord>& addresses, std::string* why) {
  bool denied = false;
  if (!addressbook::ReadAddressSnapshot(addresses, why, &denied)) return denied ? BookRead::Denied : BookRead::Failed;
  if (!addresses.empty()) return BookRead::Read;
  // The snapshot reads no book as an empty one; a batch tells them apart.
  for (const char* name : {addressbook::AddressFileName, "ADDRESS.NEW", "ADDRESS.1ST"})
    if (platform::FileFound(name)) return BookRead::Read;
  return BookRead::Missing;
}

}  // namespace addressbook
