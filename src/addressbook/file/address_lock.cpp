#include "addressbook/file/address_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace addressbook {
namespace {

int LockFd = -1;

}  // namespace

LockResult LockAddressBook() {
  if (LockFd >= 0) return LockResult::Taken;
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
  LockFd = fd;
  return LockResult::Taken;
}

void UnlockAddressBook() {
  if (LockFd < 0) return;
  // The file stays: removing it would let a program that opened it just
  // before lock a file nobody else can find.
  flock(LockFd, LOCK_UN);
  close(LockFd);
  LockFd = -1;
}

bool AddressBookLocked() { return LockFd >= 0; }

}  // namespace addressbook
