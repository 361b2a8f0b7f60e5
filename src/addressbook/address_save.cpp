// Saving never leaves the book half-made: whether a save runs to its end,
// fails or is killed at any step, ADDRESS.DAT and ADDRESS.BAK are, once the
// book is next opened, either both as they were or both as the save makes
// them.  The steps:
//   1. The whole new book is written as ADDRESS.TMP, forced to the disk and
//      closed.  The old files are not touched yet; a stray ADDRESS.TMP is a
//      save that never got anywhere, and goes.
//   2. ADDRESS.TMP is renamed to ADDRESS.NEW, or to ADDRESS.1ST when no
//      book is to become the backup (there is none yet, or the save keeps
//      the backup as it is).  This is the point of no return: from here on
//      the save is finished, by itself or by the next open.
//   3. For ADDRESS.NEW: ADDRESS.DAT becomes ADDRESS.BAK, replacing the old
//      backup in one step, and ADDRESS.NEW becomes ADDRESS.DAT.  For
//      ADDRESS.1ST: ADDRESS.1ST becomes ADDRESS.DAT, and ADDRESS.BAK stays
//      as it is.
// The two names of step 2 are what makes step 3 resumable: a folder holding
// the new book and an ADDRESS.DAT is either a save that is still to turn the
// book into the backup or one that is to replace it without a backup; only
// the name tells.  An ADDRESS.BAK without an ADDRESS.DAT is never erased:
// it may be the last copy of a book whose main file was lost.
#include <stdexcept>
#include <string>

#include "addressbook/address_file.h"
#include "platform/console.h"
#include "platform/runtime.h"

namespace addressbook {

using namespace platform;

namespace {

constexpr const char* TempFileName = "ADDRESS.TMP";
constexpr const char* NewFileName = "ADDRESS.NEW";
constexpr const char* FirstFileName = "ADDRESS.1ST";

// Stops with the error of the failed step; the half-written new book goes.
[[noreturn]] void GiveUp(RecordFile& f, const std::string& path, int error, const char* verb) {
  {
    TestedIo tested;
    if (f.Fd >= 0) CloseRecords(f);
    TakeIoError();
    EraseFile(path);
    TakeIoError();
  }
  RunError(error, std::string(verb) + " " + AddressFileName);
}

// Past the point of no return a failure keeps the new book for the next
// open to finish with.
[[noreturn]] void StopCommitted(int error) { RunError(error, std::string("on ") + AddressFileName); }

// The header as written: offset 0 is 0, offsets 1 and 2 the count (low
// byte first), the rest as it stood.
AddressRecord HeaderFor(const AddressRecord& stored, std::size_t count) {
  AddressRecord header = stored;
  auto* bytes = reinterpret_cast<std::uint8_t*>(&header);
  bytes[0] = 0;
  bytes[1] = static_cast<std::uint8_t>(count);
  bytes[2] = 0;
  return header;
}

// Step 3 for ADDRESS.NEW, from its start: run again after any cut, it comes
// to the same end.  Returns the error of a failed step, 0 when done.
int InstallBackingUp() {
  TestedIo tested;
  if (FileFound(AddressFileName)) {
    // A backup under another case would stay beside the new one.
    std::string oldBackup = FindFileAnyCase(BackupFileName);
    if (oldBackup != BackupFileName) EraseFile(oldBackup);
    TakeIoError();
    ReplaceFile(AddressFileName, BackupFileName);
    // As on DOS, a backup that cannot be made is no reason not to save.
    TakeIoError();
  }
  // The name found is the one replaced, so that a book which could not
  // become the backup is not left beside the new one under another case.
  ReplaceFile(NewFileName, FindFileAnyCase(AddressFileName));
  SyncFolder();
  return TakeIoError();
}

// Step 3 for ADDRESS.1ST.
int InstallLeavingBackup() {
  TestedIo tested;
  ReplaceFile(FirstFileName, FindFileAnyCase(AddressFileName));
  SyncFolder();
  return TakeIoError();
}

}  // namespace

void RecoverAddressFiles() {
  {
    TestedIo tested;
    if (FileFound(TempFileName)) EraseFile(TempFileName);
    TakeIoError();  // harmless where it stays; the next save truncates it
  }
  int error = 0;
  if (FileFound(NewFileName)) {
    error = InstallBackingUp();
  } else if (FileFound(FirstFileName)) {
    error = InstallLeavingBackup();
  }
  if (error) StopCommitted(error);
}

void SaveAddresses() { SaveAddresses(AddressTable[0], {AddressTable + 1, AddressCount}); }

void SaveAddresses(const AddressRecord& header, std::span<const AddressRecord> addresses, SaveOptions options) {
  if (addresses.size() > MaxAddresses) throw std::invalid_argument("a book of more than 201 addresses");
  // A save cut short before this run is finished first, so that at most one
  // new book waits at any time.
  RecoverAddressFiles();
  const AddressRecord written = HeaderFor(header, addresses.size());
  RecordFile f;
  std::string path = FindFileAnyCase(TempFileName);
  {
    TestedIo tested;
    CreateRecords(f, path, AddressRecordSize);
    if (int error = TakeIoError()) GiveUp(f, path, error, "of");
  }

  if (options.Announce) {
    PutText("Writing ");
    PutNumber(static_cast<long>(addresses.size()));
    PutText(" address(es).");
    NewLine();
  }

  const bool backUpOldBook = !options.KeepBackup && FileFound(AddressFileName);
  {
    TestedIo tested;
    WriteRecord(f, &written);
    for (const AddressRecord& r : addresses) WriteRecord(f, &r);
    FlushRecords(f);
    if (int error = TakeIoError()) GiveUp(f, path, error, "on");
    CloseRecords(f);
    if (int error = TakeIoError()) GiveUp(f, path, error, "on");
    ReplaceFile(path, backUpOldBook ? NewFileName : FirstFileName);
    if (int error = TakeIoError()) GiveUp(f, path, error, "on");
    SyncFolder();
    if (int error = TakeIoError()) StopCommitted(error);
  }
  int error = backUpOldBook ? InstallBackingUp() : InstallLeavingBackup();
  if (error) StopCommitted(error);
}

}  // namespace addressbook
