// A save killed or failing at each of its file steps, the open after it
// killed too, and an edit killed at each file step of its saves and between
// two fields: whatever the cut, the next open finds ADDRESS.DAT and
// ADDRESS.BAK whole, as they were or as a save makes them.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "address_fixture.h"
#include "platform/records.h"
#include "support/cases.h"

using namespace platform;
using namespace popup;
using namespace shell;
using namespace addressbook;

using headless::Outcome;
using support::ForEachCase;

namespace {

// Every file of the working folder, by name.
using Folder = std::map<std::string, std::string>;

std::string Show(const Folder& folder) {
  std::string s = "{";
  for (const auto& [name, bytes] : folder) s += " " + name + ":" + std::to_string(bytes.size());
  return s + " }";
}

const std::string Older = book::NumberedBook(1);
const std::string Old = book::NumberedBook(2);
const book::Address NewBook[] = {
    {"Ann Arbor-Smith", "12 Elm Street", "Springfield", "Illinois", "62704", "217-555-0100"},
    {"Bo", "1 A St", "Rome", "NY", "13440", ""},
    {"Cy Young", "3 Oak Ave", "Gilboa", "Ohio", "45875", "419-555-0133"},
};
const std::string New = [] {
  std::string file = book::Header(3);
  for (const auto& a : NewBook) file += book::Record(a);
  return file;
}();

// The folder before a save of the three-address table and after it.
struct SaveCase {
  std::string what;
  Folder before, after;
};
const SaveCase SaveCases[] = {
    {"a book and its backup",
     {{"ADDRESS.DAT", Old}, {"ADDRESS.BAK", Older}},
     {{"ADDRESS.DAT", New}, {"ADDRESS.BAK", Old}}},
    {"a book with no backup", {{"ADDRESS.DAT", Old}}, {{"ADDRESS.DAT", New}, {"ADDRESS.BAK", Old}}},
    {"no book beside a backup, which stays", {{"ADDRESS.BAK", Older}}, {{"ADDRESS.DAT", New}, {"ADDRESS.BAK", Older}}},
    {"an empty folder", {}, {{"ADDRESS.DAT", New}}},
    {"a book and its backup in lower case",
     {{"address.dat", Old}, {"address.bak", Older}},
     {{"ADDRESS.DAT", New}, {"ADDRESS.BAK", Old}}},
};

// How a child process ended: killed by its step hook, or its run's outcome.
constexpr int Killed = 70;
int ExitCodeOf(Outcome kind) { return static_cast<int>(kind); }

void Save() { SaveAddresses(); }
void Load() { LoadAddresses(); }

class AddressCrash : public AddressBook {
 protected:
  ~AddressCrash() override { platform::SetFileStepHook(nullptr); }

  Folder ReadFolder() const {
    Folder folder;
    for (const auto& e : std::filesystem::directory_iterator(m.Dir())) {
      std::string name = e.path().filename().string();
      folder[name] = m.ReadFile(name);
    }
    return folder;
  }
  void SetFolder(const Folder& folder) const {
    std::vector<std::filesystem::path> old;
    for (const auto& e : std::filesystem::directory_iterator(m.Dir())) old.push_back(e.path());
    for (const auto& p : old) std::filesystem::remove(p);
    for (const auto& [name, bytes] : folder) m.WriteFile(name, bytes);
  }

  // The table that the save writes: three addresses, none of them in Old.
  static void FillTable() {
    AddressTable[0] = AddressRecord{};
    for (int n = 1; n <= 3; ++n) {
      std::string rec = book::Record(NewBook[n - 1]);
      std::memcpy(&AddressTable[n], rec.data(), rec.size());
    }
    AddressCount = 3;
  }

  // Runs body to its end in this process, after the keys script types,
  // and lists its file steps.
  std::vector<std::string> StepsOf(
      void (*body)(), const std::function<void()>& script = [] {}) {
    std::vector<std::string> steps;
    platform::SetFileStepHook([&](std::string_view op, std::string_view name) {
      steps.push_back(std::string(op) + " " + std::string(name));
      return 0;
    });
    Again();
    script();
    auto r = m.Run(body);
    platform::SetFileStepHook(nullptr);
    EXPECT_EQ(r, Outcome::Returned) << r.Message;
    return steps;
  }

  // Runs body in a child process that ends right before its file step
  // number `at` (from 0) the way a killed program does: at once, with no
  // destructor run and nothing closed.  Returns Killed or the outcome of a
  // body that got past its last step.
  int RunKilledAt(
      void (*body)(), std::size_t at, const std::function<void()>& script = [] {}) {
    Again();
    script();
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
      std::size_t step = 0;
      platform::SetFileStepHook([&](std::string_view, std::string_view) {
        if (step++ == at) ::_exit(Killed);
        return 0;
      });
      ::_exit(ExitCodeOf(m.Run(body).Kind));
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

  // The next start of the program opens the book: the folder it leaves.
  Folder Reopen() {
    Again();
    auto r = m.Run(Load);
    EXPECT_EQ(r, Outcome::Returned) << r.Message;
    return ReadFolder();
  }

  // The count that the open read from the book it found.
  static int CountIn(const Folder& folder) {
    for (const auto& [name, bytes] : folder)
      if (name == "ADDRESS.DAT" || name == "address.dat") return static_cast<std::uint8_t>(bytes[1]);
    return 0;
  }
};

TEST_F(AddressCrash, ASaveKilledAtAnyStepLeavesTheOldFilesOrTheNewOnes) {
  ForEachCase(SaveCases, [&](const SaveCase& s) {
    SetFolder(s.before);
    FillTable();
    const std::vector<std::string> steps = StepsOf(Save);
    ASSERT_EQ(ReadFolder(), s.after) << "the save run to its end";

    bool committed = false;  // once the new files win, every later cut keeps them
    for (std::size_t k = 0; k <= steps.size(); ++k) {
      const std::string at = k < steps.size() ? "killed before " + steps[k] : "not killed";
      SetFolder(s.before);
      FillTable();
      ASSERT_EQ(RunKilledAt(Save, k), k < steps.size() ? Killed : ExitCodeOf(Outcome::Returned)) << at;
      const Folder cut = ReadFolder();

      const Folder opened = Reopen();
      if (opened == s.after) {
        committed = true;
      } else {
        EXPECT_EQ(opened, s.before) << at << ": " << Show(cut) << " opened as " << Show(opened);
        EXPECT_FALSE(committed) << at << ": the old files came back after a later cut had kept the new ones";
      }
      EXPECT_EQ(AddressCount, CountIn(opened)) << at;

      // The open that puts things right is killed at each of its steps too;
      // the open after it comes to the same files.
      SetFolder(cut);
      const std::vector<std::string> recovery = StepsOf(Load);
      EXPECT_EQ(ReadFolder(), opened) << at;
      for (std::size_t j = 0; j < recovery.size(); ++j) {
        SetFolder(cut);
        ASSERT_EQ(RunKilledAt(Load, j), Killed) << at;
        EXPECT_EQ(Reopen(), opened) << at << ", then the open killed before " << recovery[j];
      }
    }
    EXPECT_TRUE(committed);
  });
}

// A step that fails with a disk error, one step at a time.  The save stops
// with the run-time error, except where the step is the backup's: a backup
// that cannot be made does not keep the new book from being saved.
TEST_F(AddressCrash, ASaveFailingAtAnyStepStopsAndLeavesTheOldFilesOrTheNewOnes) {
  ForEachCase(SaveCases, [&](const SaveCase& s) {
    if (s.before.contains("address.dat")) return;  // the cases of names are the kills' to test
    SetFolder(s.before);
    FillTable();
    const std::vector<std::string> steps = StepsOf(Save);

    bool committed = false;
    for (std::size_t k = 0; k < steps.size(); ++k) {
      const std::string at = steps[k] + " failing";
      SetFolder(s.before);
      FillTable();
      Again();
      std::size_t step = 0;
      platform::SetFileStepHook([&](std::string_view, std::string_view) { return step++ == k ? EIO : 0; });
      auto r = m.Run(Save);
      platform::SetFileStepHook(nullptr);
      const Folder stopped = ReadFolder();
      const Folder opened = Reopen();

      if (steps[k] == "replace ADDRESS.DAT") {
        EXPECT_EQ(r, Outcome::Returned) << at << ": " << r.Message;
        Folder want = s.after;
        want.erase("ADDRESS.BAK");
        if (s.before.contains("ADDRESS.BAK")) want["ADDRESS.BAK"] = s.before.at("ADDRESS.BAK");
        EXPECT_EQ(stopped, want) << at << ": " << Show(stopped);
        EXPECT_EQ(opened, want) << at;
        continue;
      }
      EXPECT_EQ(r, Outcome::Stopped) << at;
      EXPECT_EQ(r.Code, 101) << at;
      EXPECT_EQ(r.Message.rfind("Runtime error 101: disk write error ", 0), 0u) << at << ": " << r.Message;
      EXPECT_TRUE(r.Message.ends_with(" ADDRESS.DAT")) << at << ": " << r.Message;
      if (stopped == s.before) {
        // Before the point of no return the stop leaves nothing behind.
        EXPECT_FALSE(committed) << at;
        EXPECT_EQ(opened, s.before) << at;
      } else {
        committed = true;
        EXPECT_EQ(opened, s.after) << at << ": " << Show(stopped) << " opened as " << Show(opened);
      }
    }
    EXPECT_TRUE(committed);
  });
}

// A book copied in lower case whose backup cannot be made: the new book
// takes the name the old one had, so no second book is left beside it.
TEST_F(AddressCrash, ALowerCaseBookThatCannotBecomeTheBackupIsReplacedUnderItsName) {
  SetFolder({{"address.dat", Old}});
  FillTable();
  platform::SetFileStepHook(
      [](std::string_view op, std::string_view name) { return op == "replace" && name == "address.dat" ? EACCES : 0; });
  ASSERT_EQ(m.Run(Save), Outcome::Returned);
  platform::SetFileStepHook(nullptr);
  EXPECT_EQ(ReadFolder(), (Folder{{"address.dat", New}}));
}

// Five addresses; the second, the one edited, has old characters behind
// every field and a Reserved byte that is not 0.
const book::Address Second{"Bobby Long-Name", "7 Main St", "Dover", "Delaware", "19901", "302-555-0199"};
const std::string EditBook = [] {
  std::string file = book::Header(5);
  for (int n = 1; n <= 5; ++n) file += n == 2 ? book::Record(Second, '~', 'R') : book::Record(book::Numbered(n));
  return file;
}();

TEST_F(AddressCrash, AnEditKilledBetweenTwoFieldsKeepsEveryFieldAnsweredBefore) {
  using book::City, book::Name, book::Phone, book::State, book::Street, book::Zip;
  struct Case {
    const char* what;
    std::vector<std::string> lines;  // after the record number, each ended with Enter
    std::string typing;              // then typed, with no Enter
    std::vector<std::pair<book::FieldAt, std::string>> kept;
  } cases[] = {
      {"at the first question", {}, "", {}},
      {"after a new name", {"y", "Al"}, "", {{Name, "Al"}}},
      {"after a kept name and a new street", {"n", "Y", "Elm"}, "", {{Street, "Elm"}}},
      {"while the new city is typed", {"y", "Al", "n", "y"}, "Nom", {{Name, "Al"}}},
      {"after three new values and a kept state",
       {"y", "Al", "y", "Elm", "Yes", "Nome", "q"},
       "",
       {{Name, "Al"}, {Street, "Elm"}, {City, "Nome"}}},
      {"at the phone, the last question",
       {"y", "Al", "y", "Elm", "y", "Nome", "y", "Ohio", "y", "12345"},
       "",
       {{Name, "Al"}, {Street, "Elm"}, {City, "Nome"}, {State, "Ohio"}, {Zip, "12345"}}},
      {"at the next record number, after six new values",
       {"y", "Al", "y", "Elm", "y", "Nome", "y", "Ohio", "y", "12345", "y", ""},
       "",
       {{Name, "Al"}, {Street, "Elm"}, {City, "Nome"}, {State, "Ohio"}, {Zip, "12345"}, {Phone, ""}}},
  };
  ForEachCase(cases, [&](const auto& c) {
    m.WriteFile("ADDRESS.DAT", EditBook);
    AddressCount = 5;
    Again();
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
      m.Key('E');
      Answer("2");
      for (const auto& line : c.lines) m.Type(line).Key(key::Enter);
      m.Type(c.typing);
      // The program waits for the next key: the end of the script is where
      // it dies, with nothing closed.
      ::_exit(ExitCodeOf(Menu().Kind));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), ExitCodeOf(Outcome::InputExhausted));

    std::string rec = book::Slice(EditBook, 2);
    for (const auto& [field, value] : c.kept) book::Put(rec, field, value);
    std::string want = EditBook;
    want.replace(2 * 137, 137, rec);
    EXPECT_EQ(m.ReadFile("ADDRESS.DAT"), want);
    // The first change saved made the book from before the edit the backup.
    EXPECT_EQ(m.FileExists("ADDRESS.BAK"), !c.kept.empty());
    if (!c.kept.empty()) {
      EXPECT_EQ(m.ReadFile("ADDRESS.BAK"), EditBook);
    }
  });
}

void EditMenu() { address_data::AddressDataMenu(); }

// The folder without the lock file a killed menu leaves behind.
Folder Books(Folder folder) {
  folder.erase("ADDRESS.LCK");
  return folder;
}

// Record 2's name and city changed in one edit, then the edit and the menu
// left: two saves, the first making the backup, the second keeping it.
class EditCrash : public AddressCrash {
 protected:
  void Script() {
    m.Key('E');
    Answer("2");
    for (const char* line : {"y", "Al", "n", "y", "Nome", "n", "n", "n"}) m.Type(line).Key(key::Enter);
    Answer("0");
    m.Key(' ').Key(key::Esc);
  }
  static std::string Edited(std::initializer_list<std::pair<book::FieldAt, std::string>> values) {
    std::string rec = book::Slice(EditBook, 2);
    for (const auto& [field, value] : values) book::Put(rec, field, value);
    std::string file = EditBook;
    file.replace(2 * 137, 137, rec);
    return file;
  }
  const Folder before{{"ADDRESS.DAT", EditBook}, {"ADDRESS.BAK", Older}};
  // What the open after a cut may find, in the order the edit makes them.
  const std::vector<Folder> states{
      before,
      {{"ADDRESS.DAT", Edited({{book::Name, "Al"}})}, {"ADDRESS.BAK", EditBook}},
      {{"ADDRESS.DAT", Edited({{book::Name, "Al"}, {book::City, "Nome"}})}, {"ADDRESS.BAK", EditBook}},
  };
  int StateOf(const Folder& folder) const {
    for (std::size_t n = 0; n < states.size(); ++n)
      if (states[n] == folder) return static_cast<int>(n);
    return -1;
  }
};

TEST_F(EditCrash, AnEditKilledAtAnyStepOfItsSavesLeavesABookItMade) {
  auto script = [&] { Script(); };
  SetFolder(before);
  const std::vector<std::string> steps = StepsOf(EditMenu, script);
  ASSERT_EQ(Books(ReadFolder()), states.back()) << "the edit run to its end";

  int reached = 0;  // a later cut never finds an earlier book
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const std::string at = "killed before " + steps[k];
    SetFolder(before);
    ASSERT_EQ(RunKilledAt(EditMenu, k, script), Killed) << at;
    const Folder cut = ReadFolder();
    const Folder opened = Books(Reopen());
    const int state = StateOf(opened);
    EXPECT_GE(state, reached) << at << ": " << Show(cut) << " opened as " << Show(opened);
    reached = std::max(reached, state);

    // The open after the cut, killed at each of its steps too.
    SetFolder(cut);
    const std::vector<std::string> recovery = StepsOf(Load);
    for (std::size_t j = 0; j < recovery.size(); ++j) {
      SetFolder(cut);
      ASSERT_EQ(RunKilledAt(Load, j), Killed) << at;
      EXPECT_EQ(Books(Reopen()), opened) << at << ", then the open killed before " << recovery[j];
    }
  }
  EXPECT_EQ(reached, 2);
}

// A step of the edit's saves failing with a disk error stops the program
// with it, and the open after finds a book the edit made; only a backup that
// cannot be made lets the edit go on, without it.
TEST_F(EditCrash, AnEditFailingAtAnyStepOfItsSavesStopsWithABookItMade) {
  SetFolder(before);
  const std::vector<std::string> steps = StepsOf(EditMenu, [&] { Script(); });
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const std::string at = steps[k] + " failing";
    SetFolder(before);
    Again();
    Script();
    std::size_t step = 0;
    platform::SetFileStepHook([&](std::string_view, std::string_view) { return step++ == k ? EIO : 0; });
    auto r = m.Run(EditMenu);
    platform::SetFileStepHook(nullptr);
    const Folder opened = Books(Reopen());
    if (r == Outcome::Returned) {
      EXPECT_EQ(steps[k], "replace ADDRESS.DAT") << at;
      EXPECT_EQ(opened, (Folder{{"ADDRESS.DAT", states.back().at("ADDRESS.DAT")}, {"ADDRESS.BAK", Older}})) << at;
      continue;
    }
    EXPECT_EQ(r, Outcome::Stopped) << at;
    EXPECT_EQ(r.Message.rfind("Runtime error 101: disk write error ", 0), 0u) << at << ": " << r.Message;
    EXPECT_GE(StateOf(opened), 0) << at << ": " << Show(opened);
  }
}

}  // namespace
