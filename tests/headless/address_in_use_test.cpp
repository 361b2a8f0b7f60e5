// The Address Data menu and the book's lock: held from the load to the
// menu's end and let go then, file and all; a book another program holds is
// refused with a red notice, and the menu is not opened.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "address_fixture.h"
#include "addressbook/address_lock.h"
#include "platform/records.h"

using namespace platform;
using namespace popup;
using namespace addressbook;

using headless::Outcome;

namespace {

// Another program's hold on the book: its own open of the lock file, locked.
class OtherProgram {
 public:
  // True when it could take the book now.
  bool Take() {
    fd_ = open(LockFileName, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
    LetGo();
    return false;
  }
  void LetGo() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  ~OtherProgram() { LetGo(); }

 private:
  int fd_ = -1;
};

class AddressInUse : public AddressBook {
 protected:
  AddressInUse() { m.WriteFile("ADDRESS.DAT", book::NumberedBook(2)); }
  ~AddressInUse() override { SetFileStepHook(nullptr); }
};

TEST_F(AddressInUse, HeldFromTheLoadToTheMenusEndThenGoneFileAndAll) {
  bool otherCouldTake = true;
  bool saved = false;
  SetFileStepHook([&](std::string_view op, std::string_view) {
    if (op == "create" && !saved) {
      saved = true;
      OtherProgram other;
      otherCouldTake = other.Take();
    }
    return 0;
  });
  // Viewing a record (the book opened and closed again), then the save:
  // the lock outlives the reads.
  m.Key('V');
  Answer("1");
  Answer("");
  m.Key(' ').Key('S').Key('Q');
  ASSERT_EQ(Menu(), Outcome::Returned);
  ASSERT_TRUE(saved);
  EXPECT_FALSE(otherCouldTake) << "another program could take the book while this one saved it";
  EXPECT_EQ(LastKey, EvCancel);
  EXPECT_FALSE(m.FileExists(LockFileName));
  OtherProgram other;
  EXPECT_TRUE(other.Take());
}

TEST_F(AddressInUse, ABookAnotherProgramHoldsIsRefusedAndNotLoaded) {
  OtherProgram other;
  ASSERT_TRUE(other.Take());
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  const std::string line = "The address file is in use by another WrenLet";
  ASSERT_TRUE(ScreenHas(line)) << m.Picture(1, 1, 80, 25);
  int row = 1;
  while (m.Row(row).find(line) == std::string::npos) ++row;
  EXPECT_EQ(m.Bg(static_cast<int>(m.Row(row).find(line)) + 1, row), 4);  // red
  EXPECT_FALSE(ScreenHas("Reading")) << "the book was read";
  EXPECT_FALSE(ScreenHas("A = Add Record"));

  // Any key closes it, and the menu is left as Quit leaves it.
  Again();
  m.Key(' ');
  ASSERT_EQ(Menu(), Outcome::Returned);
  EXPECT_EQ(LastKey, EvCancel);
  EXPECT_EQ(AddressCount, 0);
  EXPECT_FALSE(AddressBookLocked());

  // Once the other program has let go, the book opens.
  other.LetGo();
  Again();
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  EXPECT_TRUE(ScreenHas("Reading 2 addresses."));
  EXPECT_EQ(AddressCount, 2);
}

// Where no lock file can be made (here a folder has its name), no program
// can hold the book against another: the menu opens as it always has.
TEST_F(AddressInUse, NoLockFileToBeMadeOpensTheMenuAsBefore) {
  ASSERT_TRUE(std::filesystem::create_directory(std::filesystem::path(m.Dir()) / LockFileName));
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  EXPECT_TRUE(ScreenHas("Reading 2 addresses."));
  EXPECT_TRUE(ScreenHas("A = Add Record"));
  EXPECT_FALSE(ScreenHas("The address file is in use by another WrenLet"));
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(m.Dir()) / LockFileName));
}

}  // namespace
