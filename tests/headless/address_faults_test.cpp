// A book that is there but cannot be opened for reading and writing is
// never taken for no book: the Address Data menu says so in red, naming
// the file and why, lists, views and prints what can be read of it, and
// refuses to add, edit or save.  Both files stay as they were.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "address_fixture.h"
#include "support/cases.h"
#include "support/files.h"

using namespace platform;
using namespace addressbook;

using support::ForEachCase;

namespace {

namespace fs = std::filesystem;

const std::string Book = book::NumberedBook(3);
const std::string Backup = book::NumberedBook(1);

struct Fault {
  const char* what;
  std::function<void(const fs::path& dir)> make;  // lays ADDRESS.DAT down
  // Root opens any file whatever its mode: the program runs as an ordinary
  // user for these (it is one already when the tests are not run as root).
  bool asUser;
  std::string notice;  // the first line of the notices
  bool readable;       // the book's addresses can still be listed and viewed
};

void ReadOnlyFile(const fs::path& dir, fs::perms perms) {
  support::WriteFile(dir / "ADDRESS.DAT", Book);
  fs::permissions(dir / "ADDRESS.DAT", perms);
}

const Fault Faults[] = {
    {"a book of mode 444",
     [](const fs::path& d) { ReadOnlyFile(d, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read); },
     true, "ADDRESS.DAT cannot be changed: Permission denied", true},
    {"a book nobody may read (mode 000)", [](const fs::path& d) { ReadOnlyFile(d, fs::perms::none); }, true,
     "ADDRESS.DAT cannot be read: Permission denied", false},
    {"a folder named ADDRESS.DAT", [](const fs::path& d) { fs::create_directory(d / "ADDRESS.DAT"); }, false,
     "ADDRESS.DAT cannot be read: Is a directory", false},
    {"a FIFO named ADDRESS.DAT", [](const fs::path& d) { ::mkfifo((d / "ADDRESS.DAT").c_str(), 0666); }, false,
     "ADDRESS.DAT cannot be read: not a regular file", false},
    {"a link to a book on a disk not mounted",
     [](const fs::path& d) { fs::create_symlink("/nonexistent/usb/ADDRESS.DAT", d / "ADDRESS.DAT"); }, false,
     "ADDRESS.DAT cannot be read: a link to a file that does not exist", false},
};

class AddressFaults : public AddressBook {
 protected:
  // Runs the menu on the keys script types, as an ordinary user when asked,
  // in a child process whose checks are made by check.
  void RunMenu(const Fault& f, const std::function<void()>& script, const std::function<void()>& check) {
    Again();
    script();
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (f.asUser && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(125);
      Menu();
      check();
      std::fflush(nullptr);
      ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    const bool held = ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    EXPECT_TRUE(held) << "the checks above, made in the menu's process";
  }

  // The row a line of a notice stands on, 0 when it is not on the screen.
  int RowOf(const std::string& text) const {
    for (int row = 1; row <= 25; ++row)
      if (m.Row(row).find(text) != std::string::npos) return row;
    return 0;
  }
  // Whether text stands in a red box.
  bool InRed(const std::string& text) const {
    const int row = RowOf(text);
    return row != 0 && m.Bg(static_cast<int>(m.Row(row).find(text)) + 1, row) == 4;
  }
};

TEST_F(AddressFaults, ABookThatCannotBeChangedIsReadOnlyForTheVisitAndStaysAsItWas) {
  ForEachCase(Faults, [&](const Fault& f) {
    for (const auto& e : fs::directory_iterator(m.Dir())) fs::remove_all(e.path());
    fs::permissions(m.Dir(), fs::perms::all);
    f.make(m.Dir());
    m.WriteFile("ADDRESS.BAK", Backup);

    // As the menu opens: the notice, in red, and what still works.
    RunMenu(
        f, [] {},
        [&] {
          EXPECT_TRUE(InRed(f.notice)) << f.notice;
          EXPECT_TRUE(
              ScreenHas(f.readable ? "It can be listed, viewed and printed," : "Nothing can be listed, viewed or"));
          EXPECT_TRUE(ScreenHas(f.readable ? "Reading 3 addresses." : "Reading - Cannot Read"));
          EXPECT_FALSE(ScreenHas("New File"));
        });
    // Add, Edit and Save each refuse with the same words.
    for (char op : {'A', 'E', 'S'}) {
      SCOPED_TRACE(std::string("op ") + op);
      RunMenu(
          f, [&] { m.Key(' ').Key(op); },
          [&] {
            EXPECT_TRUE(InRed(f.notice));
            EXPECT_FALSE(ScreenHas("It can be listed"));
            EXPECT_FALSE(ScreenHas("Add New address"));
            EXPECT_FALSE(ScreenHas("Edit Address"));
            EXPECT_FALSE(ScreenHas("Writing"));
          });
    }
    // What can be read is listed and viewed.
    RunMenu(
        f, [&] { m.Key(' ').Key('L'); },
        [&] {
          EXPECT_EQ(ScreenHas("1 : N1/"), f.readable);
          EXPECT_EQ(ScreenHas("3 : N3/"), f.readable);
        });
    if (f.readable) {
      RunMenu(
          f,
          [&] {
            m.Key(' ').Key('V');
            Answer("2");
          },
          [&] { EXPECT_EQ(RowText(2), "N2"); });
    }

    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(m.Dir())) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"ADDRESS.BAK", "ADDRESS.DAT"}));
    EXPECT_EQ(m.ReadFile("ADDRESS.BAK"), Backup);
    if (fs::is_regular_file(fs::path(m.Dir()) / "ADDRESS.DAT")) {
      EXPECT_EQ(m.ReadFile("ADDRESS.DAT"), Book);
    }
  });
}

}  // namespace
