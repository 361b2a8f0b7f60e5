// Saving writes the whole new book beside the old one and forces it to the
// disk before the old file is turned into the backup, so a disk that fills
// up half-way costs neither ADDRESS.DAT nor ADDRESS.BAK.
#include <cerrno>
#include <cstdio>
#include <string>

#include "addressbook/file/address_file.h"
#include "platform/console.h"
#include "platform/runtime.h"

namespace {

constexpr const char* TempFileName = "ADDRESS.TMP";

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

void SetHeader() {
  auto* header = reinterpret_cast<std::uint8_t*>(&AddressTable[0]);
  header[0] = 0;
  header[1] = AddressCount;
  header[2] = 0;
}

// The old book becomes the backup; when that cannot be done the new book
// replaces ADDRESS.DAT without a new backup.
void Rotate(RecordFile& f, const std::string& path) {
  bool madeBackup = false;
  {
    TestedIo tested;
    EraseFile(BackupFileName);
    TakeIoError();
    RenameFile(AddressFileName, BackupFileName);
    madeBackup = TakeIoError() == 0;
  }
  // rename(2) replaces an existing ADDRESS.DAT in one step; the name found
  // in any case is the one replaced, so no second book is left beside it.
  std::string target = FindFileAnyCase(AddressFileName);
  if (std::rename(path.c_str(), target.c_str()) != 0) {
    int error = DosErrorFromErrno(errno, false);
    if (madeBackup) {
      TestedIo tested;
      RenameFile(BackupFileName, AddressFileName);
      TakeIoError();
    }
    GiveUp(f, path, error, "on");
  }
}

}  // namespace

void SaveAddresses() {
  SetHeader();
  RecordFile f;
  std::string path = FindFileAnyCase(TempFileName);
  {
    TestedIo tested;
    CreateRecords(f, path, AddressRecordSize);
    if (int error = TakeIoError()) GiveUp(f, path, error, "of");
  }

  PutText("Writing ");
  PutNumber(AddressCount);
  PutText(" address(es).");
  NewLine();

  {
    TestedIo tested;
    for (int n = 0; n <= AddressCount; ++n) WriteRecord(f, &AddressTable[n]);
    FlushRecords(f);
    if (int error = TakeIoError()) GiveUp(f, path, error, "on");
    CloseRecords(f);
    if (int error = TakeIoError()) GiveUp(f, path, error, "on");
  }
  Rotate(f, path);
}
