// `wrenlet import` and `wrenlet export` on a real folder: the round trip,
// what other programs read back, the 201 limit, the lock, and a kill at every
// step of the import's save.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "addressbook/address_lock.h"
#include "addressbook/address_snapshot.h"
#include "addressbook/exchange/exchange_writers.h"
#include "cli/exchange_jobs.h"
#include "exchange/exchange_fixture.h"
#include "headless/address_fixture.h"
#include "platform/records.h"
#include "support/files.h"

using namespace exchange_test;
using namespace addressbook;
using namespace cli;

namespace {

using Folder = std::map<std::string, std::string>;

// What a command said on one of its streams.
class Captured {
 public:
  Captured() : file_(std::tmpfile()) {}
  Captured(const Captured&) = delete;
  Captured& operator=(const Captured&) = delete;
  ~Captured() { std::fclose(file_); }
  std::FILE* File() const { return file_; }
  std::string Text() const {
    std::fflush(file_);
    std::string out;
    std::rewind(file_);
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, file_)) > 0;) out.append(buf, n);
    return out;
  }

 private:
  std::FILE* file_;
};

struct Ran {
  int Code;
  std::string Out, Err;
};

class ExchangeCommands : public Headless {
 protected:
  Folder ReadFolder() const {
    Folder folder;
    for (const auto& e : std::filesystem::directory_iterator(m.Dir()))
      if (e.path().filename() != LockFileName)
        folder[e.path().filename().string()] = m.ReadFile(e.path().filename().string());
    return folder;
  }

  static Ran Import(std::vector<std::string> files, ImportOptions options = {}) {
    Captured out, err;
    int code = RunImport({std::move(files), std::move(options), {}}, out.File(), err.File());
    return {code, out.Text(), err.Text()};
  }
  static Ran Export(const ExportRequest& request = {}) {
    Captured out, err;
    int code = RunExport(request, out.File(), err.File());
    return {code, out.Text(), err.Text()};
  }

  // A book of count numbered addresses, and a backup of one, on disk.
  void NumberedBooks(int count) const {
    m.WriteFile("ADDRESS.DAT", book::NumberedBook(count));
    m.WriteFile("ADDRESS.BAK", book::NumberedBook(1));
  }
};

// The bytes that mean something: each field's length and its characters.
std::string Significant(const std::string& file) {
  std::string out;
  for (std::size_t at = AddressRecordSize; at + AddressRecordSize <= file.size(); at += AddressRecordSize) {
    for (const book::FieldAt& f : book::Fields) {
      auto len = static_cast<std::uint8_t>(file[at + f.Offset]);
      out += file.substr(at + f.Offset, 1 + len) + '|';
    }
    out += '\n';
  }
  return std::to_string(static_cast<std::uint8_t>(file[1])) + " addresses\n" + out;
}

// Every code page 437 byte but 0 (which the screen shows as a blank) in some
// field, with the characters each format quotes or escapes, blanks at the
// ends of fields, full fields and empty ones.
std::string TrickyBook() {
  std::vector<book::Address> addresses = {
      {"Ann \"Nan\" O'Neil, Jr.", "1 Elm St; Apt 2\\3", "Springfield", "IL", "62704", "217-555-0100"},
      {" lead and trail ", "  ", "x", "", "", ""},
      {"Full Thirty Characters Exactly", "Also Thirty Characters Exactly", "And Thirty For The City Field!",
       "Fifteen State..", "Zip 10 chr", "Phone15 chars.."},
      {"Solo", "", "", "", "", "5"},
  };
  std::string bytes;
  for (int c = 1; c < 256; ++c) bytes += static_cast<char>(c);
  for (std::size_t at = 0; at < bytes.size(); at += 30) {
    std::string chunk = bytes.substr(at, 30);
    addresses.push_back({chunk, chunk.substr(0, 30), "", chunk.substr(0, 15), chunk.substr(0, 10), ""});
  }
  std::string file = book::Header(static_cast<int>(addresses.size()));
  for (const book::Address& a : addresses) file += book::Record(a);
  return file;
}

TEST_F(ExchangeCommands, ExportThenImportWithReplaceGivesTheSameBook) {
  const std::string original = TrickyBook();
  for (ExchangeFormat format : {ExchangeFormat::Csv, ExchangeFormat::VCard}) {
    const char* name = format == ExchangeFormat::Csv ? "book.csv" : "book.vcf";
    m.WriteFile("ADDRESS.DAT", original);
    Ran exported = Export({format, name, false});
    ASSERT_EQ(exported.Code, 0) << exported.Err;
    m.WriteFile("ADDRESS.DAT", book::NumberedBook(3));
    ImportOptions replace;
    replace.Replace = true;
    Ran imported = Import({name}, replace);
    ASSERT_EQ(imported.Code, 0) << name << "\n" << imported.Err;
    EXPECT_EQ(Significant(m.ReadFile("ADDRESS.DAT")), Significant(original)) << name << "\n" << imported.Err;
    EXPECT_EQ(m.ReadFile("ADDRESS.BAK"), book::NumberedBook(3)) << name;
  }
}

// What the export writes, read by Python's csv module and by python3-vobject.
TEST_F(ExchangeCommands, OtherProgramsReadTheExportBackToTheSameFields) {
  m.WriteFile("ADDRESS.DAT", TrickyBook());
  std::vector<AddressRecord> book;
  std::string why;
  ASSERT_TRUE(ReadAddressSnapshot(book, &why)) << why;
  std::string want = "[";
  for (const AddressRecord& r : book) {
    Fields f = Of(r);
    std::string row;
    for (const std::string* s : {&f.Name, &f.Street, &f.City, &f.State, &f.Zip, &f.Phone}) {
      if (!row.empty()) row += ", ";
      row += '"';
      for (char c : *s) row += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
      row += '"';
    }
    want += (want.size() > 1 ? ", [" : "[") + row + "]";
  }
  want += "]";
  for (const char* kind : {"csv", "vcard"}) {
    std::string file = std::string("book.") + kind;
    ASSERT_EQ(Export({std::string(kind) == "csv" ? ExchangeFormat::Csv : ExchangeFormat::VCard, file, false}).Code, 0);
    std::string command = std::string("/usr/bin/python3 ") + WRENLET_READ_BACK + " " + kind + " " + file;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string got;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) got.append(buf, n);
    EXPECT_EQ(::pclose(pipe), 0) << kind;
    EXPECT_EQ(got, want) << kind;
  }
}

TEST_F(ExchangeCommands, TheCsvExportIsExactlyTheLayoutOfTheHeader) {
  // Köln's ö is the code page's 0x94 in the record.
  m.WriteFile("ADDRESS.DAT", book::Header(2) + book::Record({"Ann, Jr.", "1 \"A\" St", "K\x94ln", "", "", ""}) +
                                 book::Record({"Bo", "", "", "", "", "5"}));
  EXPECT_EQ(Export().Out,
            "Name,Street,City,State,Zip,Phone\r\n\"Ann, Jr.\",\"1 \"\"A\"\" St\",K\xC3\xB6ln,,,\r\nBo,,,,,5\r\n");
  EXPECT_EQ(Export({ExchangeFormat::Csv, "", true}).Out.substr(0, 8), "\xEF\xBB\xBFName,");
}

TEST_F(ExchangeCommands, TheBooksLimitRefusesAndChangesNothingOrTakesWhatFits) {
  std::string three = "Name,Street,Zip\nA,1 A St,1\nB,2 B St,2\nC,3 C St,3\n";
  m.WriteFile("three.csv", three);
  NumberedBooks(199);
  const Folder before = ReadFolder();
  Ran refused = Import({"three.csv"});
  EXPECT_EQ(refused.Code, 65);
  EXPECT_NE(refused.Err.find("error: more new addresses than fit: the book holds 199 of 201, so 2 more fit, and line "
                             "4 'C' of three.csv is one too many (--partial imports the first 2)"),
            std::string::npos)
      << refused.Err;
  EXPECT_NE(refused.Err.find("import refused: nothing was changed; the book holds 199 of 201"), std::string::npos)
      << refused.Err;
  EXPECT_EQ(ReadFolder(), before);

  ImportOptions partial;
  partial.Partial = true;
  Ran taken = Import({"three.csv"}, partial);
  EXPECT_EQ(taken.Code, 0) << taken.Err;
  EXPECT_EQ(
      taken.Err,
      "the book is full: the files were read up to line 3 'B' of three.csv, and the rest is left out\n"
      "imported 2, skipped 0 repeats, 0 cut, 0 transliterated, the rest left out; the book now holds 201 of 201\n");
  const std::string saved = m.ReadFile("ADDRESS.DAT");
  EXPECT_EQ(static_cast<std::uint8_t>(saved[1]), 201);
  EXPECT_EQ(saved.size(), AddressRecordSize * 202);
  EXPECT_EQ(m.ReadFile("ADDRESS.BAK"), before.at("ADDRESS.DAT"));
  EXPECT_EQ(Of(Record("B", "2 B St", "", "", "2")), Of(std::vector<AddressRecord>{[&] {
              AddressRecord r;
              std::memcpy(static_cast<void*>(&r), saved.data() + AddressRecordSize * 201, AddressRecordSize);
              return r;
            }()})[0]);
}

// The folder as the faults leave it: each file's kind, and the bytes of the
// regular ones (a FIFO is never opened here).
Folder Kinds(const std::string& dir) {
  Folder folder;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name == LockFileName) continue;
    const auto status = std::filesystem::symlink_status(e.path());
    folder[name] = std::filesystem::is_regular_file(status) ? support::ReadFile(e.path())
                   : std::filesystem::is_directory(status)  ? "<folder>"
                   : std::filesystem::is_symlink(status)    ? "<link>"
                                                            : "<other>";
  }
  return folder;
}

// Each way an import lost the book or said it had done what it had not:
// now the clear refusal, and the book and its backup as they were.
TEST_F(ExchangeCommands, FaultsAreRefusedAndLeaveTheBookAsItWas) {
  namespace fs = std::filesystem;
  struct Fault {
    const char* what;
    std::function<void(const fs::path& dir)> make;  // the fault, beside a book of 3 and its backup
    std::string file;                               // imported
    bool replace = false, dryRun = false;
    // Root opens any file whatever its mode: the import runs as an
    // ordinary user for these (it is one already when the tests are not
    // run as root).
    bool asUser = false;
    int code;
    std::string said;  // a line of standard error
  };
  auto csv = [](const std::string& bytes) {
    return [bytes](const fs::path& d) { support::WriteFile(d / "in.csv", bytes); };
  };
  auto readOnly = [](const fs::path& d) {
    support::WriteFile(d / "in.csv", "Name\nZed\n");
    fs::permissions(d / "ADDRESS.DAT", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  };
  auto instead = [](const std::function<void(const fs::path&)>& make) {
    return [make](const fs::path& d) {
      support::WriteFile(d / "in.csv", "Name\nZed\n");
      fs::remove(d / "ADDRESS.DAT");
      make(d / "ADDRESS.DAT");
    };
  };
  const std::string longLine(3 << 20, 'a');
  const Fault faults[] = {
      {"a book of mode 444", readOnly, "in.csv", false, false, true, 77,
       "wrenlet import: cannot change ADDRESS.DAT: Permission denied; nothing was imported"},
      {"a dry run on a book of mode 444", readOnly, "in.csv", false, true, true, 77,
       "wrenlet import: cannot change ADDRESS.DAT: Permission denied; nothing was imported"},
      {"a folder named ADDRESS.DAT", instead([](const fs::path& p) { fs::create_directory(p); }), "in.csv", false,
       false, false, 74, "wrenlet import: cannot change ADDRESS.DAT: Is a directory; nothing was imported"},
      {"a FIFO named ADDRESS.DAT", instead([](const fs::path& p) { ::mkfifo(p.c_str(), 0666); }), "in.csv", false,
       false, false, 74, "wrenlet import: cannot change ADDRESS.DAT: not a regular file; nothing was imported"},
      {"a link to a book on a disk not mounted",
       instead([](const fs::path& p) { fs::create_symlink("/nonexistent/usb/ADDRESS.DAT", p); }), "in.csv", false,
       false, false, 74,
       "wrenlet import: cannot change ADDRESS.DAT: a link to a file that does not exist; nothing was imported"},
      {"an empty file, --replace", csv(""), "in.csv", true, false, false, 65, "in.csv: error: no contacts in the file"},
      {"a header line only, --replace", csv("Name,Street\n"), "in.csv", true, false, false, 65,
       "in.csv: error: no contacts in the file"},
      {"a vCard file of empty cards, --replace", csv("BEGIN:VCARD\nVERSION:3.0\nEND:VCARD\n"), "in.csv", true, false,
       false, 65, "in.csv: error: no contacts in the file"},
      {"nothing but repeats of the book", csv("Name,Street,Zip\nN1,S1,Z1\n"), "in.csv", false, false, false, 0,
       "imported 0, skipped 1 repeat, 0 cut, 0 transliterated; the book now holds 3 of 201"},
      {"the book itself, --replace",
       csv("Name,Street,City,State,Zip,Phone\nN1,S1,C1,ST,Z1,P1\nN2,S2,C2,ST,Z2,P2\n"
           "N3,S3,C3,ST,Z3,P3\n"),
       "in.csv", true, false, false, 0,
       "imported 3, skipped 0 repeats, 0 cut, 0 transliterated; the book now holds 3 of 201"},
      {"endless zeros", [](const fs::path&) {}, "/dev/zero", false, false, false, 65,
       "/dev/zero: line 1: error: a NUL byte: this is neither a CSV nor a vCard file; nothing of it is read"},
      {"a picture", csv(std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)), "in.csv", false, false, false, 65,
       "in.csv: line 3: error: a NUL byte: this is neither a CSV nor a vCard file; nothing of it is read"},
      {"a row longer than 1 MiB", csv("Name\n" + longLine + "\n"), "in.csv", false, false, false, 65,
       "in.csv: line 2: error: a row longer than 1 MiB: this is no address list; nothing more of it is read"},
      {"a vCard name longer than 1 MiB", csv("BEGIN:VCARD\nFN:" + longLine + "\nEND:VCARD\n"), "in.csv", false, false,
       false, 65,
       "in.csv: line 2: error: a line longer than 1 MiB: this is not a vCard file; nothing more of it is read"},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.what);
    for (const auto& e : fs::directory_iterator(m.Dir())) fs::remove_all(e.path());
    fs::permissions(m.Dir(), fs::perms::all);
    NumberedBooks(3);
    f.make(m.Dir());
    const Folder before = Kinds(m.Dir());
    ImportOptions options;
    options.Replace = f.replace;
    options.DryRun = f.dryRun;
    Captured out, err;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (f.asUser && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(125);
      const int code = RunImport({{f.file}, options, {}}, out.File(), err.File());
      std::fflush(nullptr);
      ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), f.code) << err.Text();
    EXPECT_NE(err.Text().find(f.said + "\n"), std::string::npos) << err.Text();
    EXPECT_EQ(Kinds(m.Dir()), before);
  }
}

// The export only reads the book: one it cannot read is said so, 77 when
// its mode or owner forbid it, 74 otherwise, and never exported as empty.
TEST_F(ExchangeCommands, AnExportOfABookThatCannotBeReadSaysWhy) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<void(const fs::path& book)> make;
    int code;
    std::string said;
  } cases[] = {
      {"a book nobody may read (mode 000)",
       [](const fs::path& p) {
         support::WriteFile(p, book::NumberedBook(2));
         fs::permissions(p, fs::perms::none);
       },
       77, "wrenlet export: cannot open ADDRESS.DAT: Permission denied\n"},
      {"a folder named ADDRESS.DAT", [](const fs::path& p) { fs::create_directory(p); }, 74,
       "wrenlet export: cannot open ADDRESS.DAT: Is a directory\n"},
      {"a FIFO named ADDRESS.DAT", [](const fs::path& p) { ::mkfifo(p.c_str(), 0666); }, 74,
       "wrenlet export: cannot open ADDRESS.DAT: not a regular file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(m.Dir())) fs::remove_all(e.path());
    fs::permissions(m.Dir(), fs::perms::all);
    c.make(fs::path(m.Dir()) / "ADDRESS.DAT");
    Captured out, err;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      // Root reads any file whatever its mode.
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(125);
      const int code = RunExport({}, out.File(), err.File());
      std::fflush(nullptr);
      ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.code);
    EXPECT_EQ(err.Text(), c.said);
    EXPECT_EQ(out.Text(), "");
  }
}

// Another program holds the book (its Address Data menu is open): the import
// is refused and leaves every file as it was; a dry run, which writes
// nothing, and the export still work.
TEST_F(ExchangeCommands, AnImportWhileAnotherProgramHoldsTheBookIsRefused) {
  NumberedBooks(2);
  m.WriteFile("one.csv", "Name,Street\nZed,9 Z St\n");
  const Folder before = ReadFolder();
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  pid_t holder = ::fork();
  if (holder == 0) {
    char taken = LockAddressBook() == LockResult::Taken ? 'T' : 'x';
    if (::write(pipeFds[1], &taken, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  char taken = 0;
  ASSERT_EQ(::read(pipeFds[0], &taken, 1), 1);
  ASSERT_EQ(taken, 'T');

  Ran refused = Import({"one.csv"});
  ImportOptions dry;
  dry.DryRun = true;
  Ran dryRun = Import({"one.csv"}, dry);
  Ran exported = Export();
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);

  EXPECT_EQ(refused.Code, 75);
  EXPECT_EQ(refused.Err,
            "wrenlet import: the address book is held by another WrenLet; nothing was imported (try again when it "
            "has let it go)\n");
  EXPECT_EQ(ReadFolder(), before);
  EXPECT_EQ(dryRun.Code, 0) << dryRun.Err;
  EXPECT_EQ(dryRun.Out, "Name,Street,City,State,Zip,Phone\r\nZed,9 Z St,,,,\r\n");
  EXPECT_EQ(exported.Code, 0);
  EXPECT_EQ(exported.Out.substr(0, 34), "Name,Street,City,State,Zip,Phone\r\n");

  // Once that program is gone, the same import goes in.
  Ran after = Import({"one.csv"});
  EXPECT_EQ(after.Code, 0) << after.Err;
  EXPECT_EQ(static_cast<std::uint8_t>(m.ReadFile("ADDRESS.DAT")[1]), 3);
}

// The import holds the book from reading it to saving it: another program
// finds it busy in between, and free afterwards.
TEST_F(ExchangeCommands, TheImportHoldsTheBookWhileItSaves) {
  NumberedBooks(1);
  m.WriteFile("one.csv", "Name\nZed\n");
  bool busyDuringSave = false;
  platform::SetFileStepHook([&](std::string_view, std::string_view) {
    int fd = ::open(LockFileName, O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
      busyDuringSave = busyDuringSave || ::flock(fd, LOCK_EX | LOCK_NB) != 0;
      ::close(fd);
    }
    return 0;
  });
  Ran ran = Import({"one.csv"});
  platform::SetFileStepHook(nullptr);
  EXPECT_EQ(ran.Code, 0) << ran.Err;
  EXPECT_TRUE(busyDuringSave);
  EXPECT_FALSE(AddressBookLocked());
}

// Killed before each file step of the import's save, the way a killed program
// ends: the next open finds the old pair of files or the new pair.
TEST_F(ExchangeCommands, AnImportKilledAtAnyStepLeavesTheOldPairOrTheNew) {
  m.WriteFile("two.csv", "Name,Street\nYves,1 Y St\nZed,9 Z St\n");
  const Folder old = {{"ADDRESS.DAT", book::NumberedBook(2)}, {"ADDRESS.BAK", book::NumberedBook(1)}};
  auto setFolder = [&](const Folder& folder) {
    for (const auto& e : std::filesystem::directory_iterator(m.Dir()))
      if (e.path().filename() != "two.csv") std::filesystem::remove(e.path());
    for (const auto& [name, bytes] : folder) m.WriteFile(name, bytes);
  };
  auto books = [&] {
    Folder f = ReadFolder();
    f.erase("two.csv");
    return f;
  };

  setFolder(old);
  int steps = 0;
  platform::SetFileStepHook([&](std::string_view, std::string_view) { return ++steps, 0; });
  ASSERT_EQ(Import({"two.csv"}).Code, 0);
  platform::SetFileStepHook(nullptr);
  const Folder fresh = books();
  ASSERT_EQ(fresh.at("ADDRESS.BAK"), old.at("ADDRESS.DAT"));
  ASSERT_EQ(static_cast<std::uint8_t>(fresh.at("ADDRESS.DAT")[1]), 4);
  ASSERT_GT(steps, 3);

  bool committed = false;
  for (int k = 0; k < steps; ++k) {
    setFolder(old);
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
      int step = 0;
      platform::SetFileStepHook([&](std::string_view, std::string_view) {
        if (step++ == k) ::_exit(70);
        return 0;
      });
      Captured out, err;
      ::_exit(RunImport({{"two.csv"}, {}, {}}, out.File(), err.File()));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 70) << "step " << k;
    // The next program to open the book finishes or drops the cut save.
    RecoverAddressFiles();
    const Folder opened = books();
    if (opened == fresh) {
      committed = true;
    } else {
      EXPECT_EQ(opened, old) << "killed before step " << k;
      EXPECT_FALSE(committed) << "killed before step " << k << ": the old pair came back after the new one";
    }
  }
  EXPECT_TRUE(committed);
}

TEST_F(ExchangeCommands, AnExportToAFileIsWholeOrNotThere) {
  NumberedBooks(2);
  Ran ran = Export({ExchangeFormat::Detect, "out.vcf", false});
  EXPECT_EQ(ran.Code, 0) << ran.Err;
  EXPECT_EQ(m.ReadFile("out.vcf").substr(0, 26), "BEGIN:VCARD\r\nVERSION:3.0\r\n");
  Ran failed = Export({ExchangeFormat::Csv, "no/such/folder/out.csv", false});
  EXPECT_EQ(failed.Code, 73);
  EXPECT_EQ(failed.Err, "wrenlet export: cannot make 'no/such/folder/out.csv': No such file or directory\n");
  Folder left = ReadFolder();
  EXPECT_EQ(left.size(), 3U);  // the two books and out.vcf, no temporary file
}

TEST_F(ExchangeCommands, AFileThatCannotBeOpenedImportsNothing) {
  NumberedBooks(2);
  const Folder before = ReadFolder();
  Ran ran = Import({"missing.vcf"});
  EXPECT_EQ(ran.Code, 66);
  EXPECT_EQ(ran.Err, "wrenlet import: cannot open 'missing.vcf': No such file or directory; nothing was imported\n");
  EXPECT_EQ(ReadFolder(), before);
}

TEST_F(ExchangeCommands, StandardInputIsTheFileNamedDash) {
  m.WriteFile("in.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ida\r\nEND:VCARD\r\n");
  int saved = ::dup(STDIN_FILENO);
  int fd = ::open("in.vcf", O_RDONLY);
  ASSERT_GE(fd, 0);
  ::dup2(fd, STDIN_FILENO);
  ::close(fd);
  Ran ran = Import({"-"});
  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
  EXPECT_EQ(ran.Code, 0) << ran.Err;
  EXPECT_EQ(ran.Err, "imported 1, skipped 0 repeats, 0 cut, 0 transliterated; the book now holds 1 of 201\n");
}

}  // namespace

namespace {

// The book's own read stops with its run-time error, as in the menus, and
// nothing is written.
TEST_F(ExchangeCommands, ADamagedBookStopsTheImportWithItsError) {
  const std::string shortBook = book::NumberedBook(2).substr(0, AddressRecordSize * 2 + 40);
  m.WriteFile("ADDRESS.DAT", shortBook);
  m.WriteFile("one.csv", "Name\nZed\n");
  Ran ran = Import({"one.csv"});
  EXPECT_EQ(ran.Code, 100);
  EXPECT_EQ(ran.Err, "Runtime error 100: read past end of ADDRESS.DAT\n");
  EXPECT_EQ(m.ReadFile("ADDRESS.DAT"), shortBook);
  EXPECT_FALSE(AddressBookLocked());
}

// The country of the locale is the one dropped without a word.
TEST(ExchangeLocale, TheLocalesCountryByItsNames) {
  struct Case {
    const char* LcAll;
    const char* Lang;
    std::vector<std::string> Names;
  };
  const Case cases[] = {
      {"de_DE.UTF-8", "en_US.UTF-8", {"Germany", "Deutschland", "BRD", "DEU", "DE"}},
      {"",
       "en_GB.UTF-8",
       {"United Kingdom", "UK", "U.K.", "Great Britain", "England", "Scotland", "Wales", "Northern Ireland", "GBR",
        "GB"}},
      {"", "xx_ZZ", {"ZZ"}},
      {"C", "de_DE.UTF-8", {}},
      {"", "", {}},
  };
  const char* oldAll = std::getenv("LC_ALL");
  const char* oldAddress = std::getenv("LC_ADDRESS");
  const char* oldLang = std::getenv("LANG");
  const std::string savedAll = oldAll ? oldAll : "", savedAddress = oldAddress ? oldAddress : "",
                    savedLang = oldLang ? oldLang : "";
  ::unsetenv("LC_ADDRESS");
  for (const Case& c : cases) {
    ::setenv("LC_ALL", c.LcAll, 1);
    ::setenv("LANG", c.Lang, 1);
    EXPECT_EQ(LocaleCountryNames(), c.Names) << c.LcAll << " " << c.Lang;
  }
  auto restore = [](const char* name, const char* old, const std::string& saved) {
    if (old) ::setenv(name, saved.c_str(), 1);
    else ::unsetenv(name);
  };
  restore("LC_ALL", oldAll, savedAll);
  restore("LC_ADDRESS", oldAddress, savedAddress);
  restore("LANG", oldLang, savedLang);
}

}  // namespace
