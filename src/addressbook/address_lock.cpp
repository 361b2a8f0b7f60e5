#include "addressbook/address_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace addressbook {
namespace {

int LockFd = -1;

// Whether the lock file's name still leads to the file open as fd.
bool NamedBy(int fd) {
  struct stat opened, named;
  return fstat(fd, &opened) == 0 && stat(LockFileName, &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

}  // namespace

LockResult LockAddressBook() {
  if (LockFd >= 0) return LockResult::Taken;
  for (;;) {
    // Not inherited by programs this one starts: a printer filter must not
    // keep the book locked after the program is gone.
    int fd = open(LockFileName, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return LockResult::Unavailable;
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      int err = errno;
      close(fd);
      return err == EWOULDBLOCK ? LockResult::Busy : LockResult::Unavailable;
    }
    // The holder removes the file as it lets go.  A file opened just before
    // that is one nobody else can find any more: locked, it locks nothing,
    // so the lock is taken again on the file the name now gives.
    if (NamedBy(fd)) {
      LockFd = fd;
      return LockResult::Taken;
    }
    close(fd);
  }
}

void UnlockAddressBook() {
  if (LockFd < 0) return;
  // Removed while still held, so that a folder the program has left holds
  // only the book; a program killed outright leaves the file, unlocked.
  // Only this program's own file: never one another program made since.
  if (NamedBy(LockFd)) unlink(LockFileName);
  flock(LockFd, LOCK_UN);
  close(LockFd);
  LockFd = -1;
}

bool AddressBookLocked() { return LockFd >= 0; }

}  // namespace addressbook
