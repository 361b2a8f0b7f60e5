// The book's lock: one program at a time, never stuck after a program dies,
// never kept by a program this one starts.
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "addressbook/address_file.h"
#include "addressbook/address_lock.h"
#include "fixture.h"

using namespace addressbook;

namespace {

class AddressLock : public Headless {
 protected:
  ~AddressLock() override { UnlockAddressBook(); }
};

// What another program finds: true when it could take the lock file now.
bool OtherCanLock() {
  int fd = open(LockFileName, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool taken = flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return taken;
}

// A child that takes the lock through the program's own call, says so on a
// pipe and then waits to be killed.
pid_t ChildHolding() {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    char result = LockAddressBook() == LockResult::Taken ? 'T' : 'x';
    if (write(pipeFds[1], &result, 1) != 1) _exit(1);
    for (;;) pause();
  }
  close(pipeFds[1]);
  char result = 0;
  bool ok = read(pipeFds[0], &result, 1) == 1 && result == 'T';
  close(pipeFds[0]);
  if (!ok && pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

TEST_F(AddressLock, OneHolderAtATimeAndTakingAgainKeepsIt) {
  EXPECT_FALSE(AddressBookLocked());
  ASSERT_EQ(LockAddressBook(), LockResult::Taken);
  EXPECT_TRUE(AddressBookLocked());
  EXPECT_FALSE(OtherCanLock());
  EXPECT_EQ(LockAddressBook(), LockResult::Taken);  // held already: still held, once
  UnlockAddressBook();
  EXPECT_FALSE(AddressBookLocked());
  EXPECT_TRUE(OtherCanLock());
  UnlockAddressBook();  // not held: nothing happens
  EXPECT_FALSE(AddressBookLocked());
}

TEST_F(AddressLock, BusyWhileAnotherProgramHoldsItFreeOnceThatProgramIsKilled) {
  pid_t holder = ChildHolding();
  ASSERT_GT(holder, 0);
  EXPECT_EQ(LockAddressBook(), LockResult::Busy);
  EXPECT_FALSE(AddressBookLocked());
  // Killed without a chance to let go: the kernel drops the lock, the file stays.
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  struct stat st;
  EXPECT_EQ(stat(LockFileName, &st), 0);
  EXPECT_EQ(LockAddressBook(), LockResult::Taken);
}

// A program that holds the book starts another (a printer filter, say) and
// dies; the one it started lives on and must not hold the book.
TEST_F(AddressLock, AProgramStartedWhileHoldingItDoesNotKeepIt) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  pid_t holder = fork();
  if (holder == 0) {
    close(pipeFds[0]);
    pid_t sleeper = -1;
    char arg0[] = "sleep", arg1[] = "30";
    char* argv[] = {arg0, arg1, nullptr};
    if (LockAddressBook() != LockResult::Taken || posix_spawnp(&sleeper, "sleep", nullptr, nullptr, argv, environ) != 0)
      sleeper = -1;
    if (write(pipeFds[1], &sleeper, sizeof sleeper) != sizeof sleeper) _exit(1);
    _exit(0);  // no unlock: the kernel closes what this held
  }
  close(pipeFds[1]);
  pid_t sleeper = -1;
  ASSERT_EQ(read(pipeFds[0], &sleeper, sizeof sleeper), static_cast<ssize_t>(sizeof sleeper));
  close(pipeFds[0]);
  waitpid(holder, nullptr, 0);
  ASSERT_GT(sleeper, 0);
  bool free = OtherCanLock();
  kill(sleeper, SIGKILL);
  EXPECT_TRUE(free);
}

TEST_F(AddressLock, UnavailableWhereNoLockFileCanBeMade) {
  ASSERT_EQ(mkdir(LockFileName, 0755), 0);  // a folder where the file would be
  EXPECT_EQ(LockAddressBook(), LockResult::Unavailable);
  EXPECT_FALSE(AddressBookLocked());
}

TEST_F(AddressLock, TheProgramsResetLetsItGo) {
  ASSERT_EQ(LockAddressBook(), LockResult::Taken);
  addressbook::ResetState();
  EXPECT_FALSE(AddressBookLocked());
  EXPECT_TRUE(OtherCanLock());
}

}  // namespace
