#include "addressbook/address_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "addressbook/address_lock.h"
#include "platform/console.h"
#include "platform/runtime.h"

namespace addressbook {

using namespace platform;

AddressRecord AddressTable[MaxAddresses + 1];
std::uint8_t AddressCount = 0;
BookProblem ReadOnlyBook;

void ResetState() {
  for (auto& slot : AddressTable) slot = AddressRecord{};
  AddressCount = 0;
  ReadOnlyBook = {};
  UnlockAddressBook();
}

std::uint8_t StoredAddressCount(const AddressRecord& header) {
  // Only the low byte of the stored count is read.
  const std::uint8_t stored = reinterpret_cast<const std::uint8_t*>(&header)[1];
  return stored > MaxAddresses ? MaxAddresses : stored;
}

namespace {

// Opens name as the book is opened, for reading and writing or for reading
// alone, into fd.  Only a name that leads nowhere at all is Missing: a link
// to a file that does not exist may be a book on a disk not mounted.  A
// FIFO or a device is never waited on: it is not a regular file.
BookOpened OpenBookFile(const std::string& name, bool writing, int& fd, BookProblem* problem) {
  fd = ::open(name.c_str(), (writing ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  const int err = fd < 0 ? errno : 0;
  struct stat st {};
  std::string reason;
  if (fd < 0) {
    if (err == ENOENT && ::lstat(name.c_str(), &st) != 0) return BookOpened::Missing;
    reason = err == ENOENT ? "a link to a file that does not exist" : std::strerror(err);
  } else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    reason = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file";
    ::close(fd);
    fd = -1;
  } else {
    // Reads and writes of a regular file wait for the disk as ever.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return BookOpened::Yes;
  }
  *problem = {name, reason, err == EACCES || err == EPERM};
  return BookOpened::Failed;
}

// ADDRESS.DAT in any case of its name, after RecoverAddressFiles, into f.
BookOpened OpenBook(RecordFile& f, bool writing, BookProblem* problem) {
  RecoverAddressFiles();
  const std::string name = FindFileAnyCase(AddressFileName);
  int fd = -1;
  const BookOpened opened = OpenBookFile(name, writing, fd, problem);
  if (opened == BookOpened::Yes) AdoptRecords(f, fd, AddressFileName, AddressRecordSize);
  return opened;
}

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
  ReadOnlyBook = {};
  RecordFile f;
  BookProblem problem;
  const BookOpened opened = OpenBook(f, true, &problem);
  if (opened == BookOpened::Failed) {
    // Nothing may change it, but what it holds can still be listed, viewed
    // and printed when it can be read.
    ReadOnlyBook = problem;
    BookProblem ignored;
    ReadOnlyBook.Readable = OpenBook(f, false, &ignored) == BookOpened::Yes;
  }
  if (opened == BookOpened::Missing || (opened == BookOpened::Failed && !ReadOnlyBook.Readable)) {
    // The slots keep what they held: only the count says what is in the book.
    PutText(opened == BookOpened::Missing ? "New File" : "Cannot Read");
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

BookOpened ReadAddressFile(AddressRecord& header, std::vector<AddressRecord>& addresses, BookProblem* problem) {
  RecordFile f;
  const BookOpened opened = OpenBook(f, true, problem);
  if (opened != BookOpened::Yes) return opened;
  std::vector<AddressRecord> read(MaxAddresses);
  read.resize(static_cast<std::size_t>(ReadBook(f, header, read.data(), [](int) {})));
  addresses = std::move(read);
  return opened;
}

bool BookChangeable(BookProblem* problem) {
  int fd = -1;
  const BookOpened opened = OpenBookFile(FindFileAnyCase(AddressFileName), true, fd, problem);
  if (fd >= 0) ::close(fd);
  return opened != BookOpened::Failed;
}

bool OpenAddressFile(RecordFile& f) {
  BookProblem ignored;
  return OpenBook(f, false, &ignored) == BookOpened::Yes;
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
