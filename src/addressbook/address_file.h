// The address book on disk and in memory: the 137-byte record of
// ADDRESS.DAT, the table it is loaded into, and moving the whole book
// between the two.  Viewing, editing and printing from records read single
// records by number with the helpers at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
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

// Why ADDRESS.DAT cannot be opened as it is to be used: only a book that
// does not exist at all starts a new one.  Anything else that keeps it from
// opening (its mode or owner, a read-only file system, a folder or another
// file that is not a regular file of that name, a link to nothing) is a
// problem, and the book is left as it is.
struct BookProblem {
  std::string Name;           // the name found, "ADDRESS.DAT" or "address.dat"
  std::string Reason;         // "Permission denied", "not a regular file"
  bool NoPermission = false;  // the file's mode or owner: EACCES or EPERM
  bool Readable = false;      // LoadAddresses: it could still be opened for reading

  explicit operator bool() const { return !Reason.empty(); }
};

// Set by LoadAddresses when the book exists but cannot be opened for
// reading and writing: the table then holds what could be read of it, and
// the Address Data menu lets nothing change it for that visit.
extern BookProblem ReadOnlyBook;

// Empties the table: every slot as a new record, the count 0, the book not
// read-only; lets the book's lock go when this program holds it.
void ResetState();

// Replaces the count and slots 0 to count with ADDRESS.DAT, writing
// "New File", "Reading N addresses." or "Cannot Read" at the cursor.  Only
// a missing file is a new, empty book.  A book that cannot be opened for
// reading and writing is read for reading alone when it can be (else it
// is an empty book), and ReadOnlyBook says why.  A file shorter than its
// header says stops the program with error 100.  Never fills a slot past
// 201.
void LoadAddresses();

enum class BookOpened {
  Yes,
  Missing,  // no file of the name, in any case: a new book
  Failed,   // it is there but cannot be opened as asked; the problem says why
};

// Reads ADDRESS.DAT as a change to it sees it (after RecoverAddressFiles),
// opened for reading and writing, without the table or the screen: the
// header as stored and the addresses.  Missing and Failed leave both as
// they were.  A file shorter than its header says stops the program with
// error 100.
BookOpened ReadAddressFile(AddressRecord& header, std::vector<AddressRecord>& addresses, BookProblem* problem);

// Whether ADDRESS.DAT could be opened for reading and writing, without
// touching any file (no recovery runs): true for a book that is missing.
bool BookChangeable(BookProblem* problem);

struct SaveOptions {
  bool Announce = true;     // "Writing N address(es)." at the cursor
  bool KeepBackup = false;  // ADDRESS.BAK stays as it is, instead of becoming the book replaced
};

// Writes `header` (its count set from addresses) and `addresses` as the new
// ADDRESS.DAT, keeping the previous one as ADDRESS.BAK (unless the options
// keep the backup as it is).  Without an ADDRESS.DAT there is no book to
// keep, and an ADDRESS.BAK stays as it is.  The new book is on disk before
// the old one is touched.  A save that fails stops the program; killed or
// failing at any step, it leaves both files as they were or both as it
// makes them, once RecoverAddressFiles has run.  At most MaxAddresses
// addresses.
void SaveAddresses(const AddressRecord& header, std::span<const AddressRecord> addresses, SaveOptions options = {});
// The Address Data menu's save: slot 0 and slots 1 to the count.
void SaveAddresses();

// Finishes a save that was cut short after its new book was complete, and
// drops one cut short before.  Every open of the book runs it first.  A
// failure to finish stops the program and keeps the new book for next time.
void RecoverAddressFiles();

// ---- single records by number --------------------------------------------

// Opens ADDRESS.DAT (any case of the name) for reading, after
// RecoverAddressFiles; false, with f left closed, when it cannot be opened.
bool OpenAddressFile(platform::RecordFile& f);
// Reads record n into r; false when the file does not hold it whole (the
// record was never saved).  Any other failure stops the program.
bool ReadAddressRecord(platform::RecordFile& f, long n, AddressRecord& r);
// Closes f when it is open; a closed f is left alone.
void CloseAddressFile(platform::RecordFile& f);

}  // namespace addressbook
