// The address book on disk and in memory: the 137-byte record of
// ADDRESS.DAT, the table it is loaded into, and moving the whole book
// between the two.  Viewing, editing and printing from records read single
// records by number with the helpers at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/pstring.h"
#include "platform/records.h"

namespace addressbook {

// One address exactly as it lies on disk.  Record 0 (slot 0) is the header,
// whose byte at offset 1 is the address count.
struct AddressRecord {
  std::uint8_t Reserved = 0;  // never looked at; kept as read
  platform::String30 Name;
  platform::String30 Street;
  platform::String30 City;
  platform::String15 State;
  platform::String10 Zip;
  platform::String15 Phone;
};

static_assert(sizeof(AddressRecord) == 137);
static_assert(offsetof(AddressRecord, Reserved) == 0);
static_assert(offsetof(AddressRecord, Name) == 1);
static_assert(offsetof(AddressRecord, Street) == 32);
static_assert(offsetof(AddressRecord, City) == 63);
static_assert(offsetof(AddressRecord, State) == 94);
static_assert(offsetof(AddressRecord, Zip) == 110);
static_assert(offsetof(AddressRecord, Phone) == 121);

constexpr int MaxAddresses = 201;
constexpr std::size_t AddressRecordSize = sizeof(AddressRecord);
inline constexpr const char* AddressFileName = "ADDRESS.DAT";
inline constexpr const char* BackupFileName = "ADDRESS.BAK";

// Slot 0 is the header's buffer; slots 1 to AddressCount are the book.
extern AddressRecord AddressTable[MaxAddresses + 1];
extern std::uint8_t AddressCount;

// The count a header record holds: the low byte at offset 1, a count above
// 201 (never written by this program) cut to the table's size.
std::uint8_t StoredAddressCount(const AddressRecord& header);

// Empties the table: every slot as a new record, the count 0; lets the
// book's lock go when this program holds it.
void ResetState();

// Replaces the count and slots 0 to count with ADDRESS.DAT, writing
// "New File" or "Reading N addresses." at the cursor.  A missing or
// unopenable file is an empty book; a file shorter than its header says
// stops the program with error 100.  Never fills a slot past 201.
void LoadAddresses();

// Reads ADDRESS.DAT as a change to it sees it (after RecoverAddressFiles),
// without the table or the screen: the header as stored and the
// addresses.  False, leaving both as they were, when the file cannot be
// opened; a file shorter than its header says stops the program with
// error 100.
bool ReadAddressFile(AddressRecord& header, std::vector<AddressRecord>& addresses);

// Writes `header` (its count set from addresses) and `addresses` as the new
// ADDRESS.DAT, keeping the previous one as ADDRESS.BAK, with "Writing N
// address(es)." at the cursor.  The new book is on disk before the old one
// is touched.  A save that fails stops the program; killed or failing at
// any step, it leaves both files as they were or both as it makes them,
// once RecoverAddressFiles has run.  At most MaxAddresses addresses.
void SaveAddresses(const AddressRecord& header, std::span<const AddressRecord> addresses);
// The Address Data menu's save: slot 0 and slots 1 to the count.
void SaveAddresses();

// Finishes a save that was cut short after its new book was complete, and
// drops one cut short before.  Every open of the book runs it first.  A
// failure to finish stops the program and keeps the new book for next time.
void RecoverAddressFiles();

// ---- single records by number --------------------------------------------

// Opens ADDRESS.DAT (any case of the name) for reading and writing, after
// RecoverAddressFiles; false, with f left closed, when it cannot be opened.
bool OpenAddressFile(platform::RecordFile& f);
// Reads record n into r; false when the file does not hold it whole (the
// record was never saved).  Any other failure stops the program.
bool ReadAddressRecord(platform::RecordFile& f, long n, AddressRecord& r);
// Closes f when it is open; a closed f is left alone.
void CloseAddressFile(platform::RecordFile& f);

}  // namespace addressbook
