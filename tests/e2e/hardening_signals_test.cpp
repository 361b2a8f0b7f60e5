// SIGHUP and SIGTERM while the program waits in each kind of wait it has:
// a menu, a text entry box and the console's line input, the latter also
// with ADDRESS.DAT open for an edit.  Each ends with the terminal given back,
// exit code 128 + the signal, no message, and the address book exactly as
// the user last left it, with no other file beside it but the backup an
// edit's save made.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/hardening_support.h"
#include "support/cases.h"

namespace {

namespace fs = std::filesystem;
using namespace hardening;
using support::ForEachCase;

const std::vector<Address> Book = {
    {"Ann Archer", "1 Arrow Street", "Ashton", "AL", "35004", "205-555-0101"},
    {"Ben Baker", "22 Bread Lane", "Bakersfield", "CA", "93301", "661-555-0102"},
    {"Cy Cooper", "333 Barrel Road", "Cooperstown", "NY", "13326", "607-555-0103"},
};

// The book after Ann's name has been changed to "Zed": the length byte and
// the new characters, the old ones behind them as they were.
std::string BookWithZed() {
  std::string bytes = AddressBook(Book);
  std::size_t name = 137 * 1 + 1;
  bytes[name] = 3;
  bytes.replace(name + 1, 3, "Zed");
  return bytes;
}

struct Wait {
  const char* what;
  std::function<void(e2e::Session&)> reach;
  std::function<std::string()> bookAfter;
  bool backup = false;  // an edit was saved: ADDRESS.BAK is the book from before it
};

void Menu(e2e::Session& s) { ASSERT_TRUE(WaitBar(s, 1)) << s.Screen(); }

void AddressMenu(e2e::Session& s) {
  Menu(s);
  s.Send("D");
  ASSERT_TRUE(WaitText(s, "Reading 3 addresses.")) << s.Screen();
  ASSERT_TRUE(WaitText(s, "Q = Quit")) << s.Screen();
}

// Types text and waits until the program has echoed it.
void Type(e2e::Session& s, const std::string& text) {
  s.Send(text);
  ASSERT_TRUE(WaitText(s, text)) << s.Screen();
}

const Wait Waits[] = {
    {"the main menu", Menu, [] { return AddressBook(Book); }},
    {"the Address Data menu", AddressMenu, [] { return AddressBook(Book); }},
    {"the record number box of View, the book open",
     [](e2e::Session& s) {
       AddressMenu(s);
       s.Send("V");
       ASSERT_TRUE(WaitText(s, "Enter Record Number You")) << s.Screen();
       Type(s, "12");
     },
     [] { return AddressBook(Book); }},
    {"the quantity box",
     [](e2e::Session& s) {
       Menu(s);
       s.Send("L");
       ASSERT_TRUE(WaitText(s, "A = 3 7/8 by 2 7/8 Address Label")) << s.Screen();
       s.Send("A");
       ASSERT_TRUE(WaitText(s, "Return Address-Enter Name")) << s.Screen();
       s.Send("a\rb\rc\rd\re\rf\rg\rh\r");
       ASSERT_TRUE(WaitText(s, "How many labels do you")) << s.Screen();
       Type(s, "25");
     },
     [] { return AddressBook(Book); }},
    {"a line of the large free-style label",
     [](e2e::Session& s) {
       Menu(s);
       s.Send("L");
       ASSERT_TRUE(WaitText(s, "C = 3 7/8 by 2 7/8 Free Style")) << s.Screen();
       s.Send("C");
       ASSERT_TRUE(WaitText(s, "Input line 1")) << s.Screen();
       Type(s, "half a li");
     },
     [] { return AddressBook(Book); }},
    {"the name line of Add Record, an address half typed",
     [](e2e::Session& s) {
       AddressMenu(s);
       s.Send("A");
       ASSERT_TRUE(WaitText(s, "Name    :")) << s.Screen();
       Type(s, "Dee Half");
     },
     [] { return AddressBook(Book); }},
    {"the second question of Edit, the first change written, the book open",
     [](e2e::Session& s) {
       AddressMenu(s);
       s.Send("E");
       ASSERT_TRUE(WaitText(s, "Enter Record Number to Edit")) << s.Screen();
       s.Send("1\r");
       ASSERT_TRUE(WaitText(s, "Name....Ann Archer")) << s.Screen();
       s.Send("y\r");
       ASSERT_TRUE(WaitText(s, "New Name?")) << s.Screen();
       s.Send("Zed\r");
       ASSERT_TRUE(WaitText(s, "Street....1 Arrow Street")) << s.Screen();
       Type(s, "no way");
     },
     BookWithZed, true},
};

TEST(HardeningSignals, HangupAndTerminateInEveryKindOfWaitLeaveTerminalAndBookWhole) {
  ForEachCase(Waits, [&](const Wait& w) {
    for (int sig : {SIGHUP, SIGTERM}) {
      SCOPED_TRACE(strsignal(sig));
      e2e::Options o;
      WithoutCups(o);
      o.Prepare = [](const std::string& dir) { WriteFile(fs::path(dir) / "ADDRESS.DAT", AddressBook(Book)); };
      auto s = Start(o);
      w.reach(*s);
      if (testing::Test::HasFatalFailure()) return;
      s->Signal(sig);
      auto exit = s->WaitExit(ExitWait);
      ASSERT_TRUE(exit) << "the program did not end:\n" << s->Screen();
      EXPECT_EQ(*exit, 128 + sig);
      ExpectRestored(*s);
      EXPECT_EQ(AfterRestore(*s), "");
      EXPECT_EQ(ReadFile(fs::path(s->Dir()) / "ADDRESS.DAT"), w.bookAfter());
      if (w.backup) {
        EXPECT_EQ(ReadFile(fs::path(s->Dir()) / "ADDRESS.BAK"), AddressBook(Book));
        EXPECT_EQ(Listing(s->Dir()), (std::vector<std::string>{"ADDRESS.BAK", "ADDRESS.DAT"}));
      } else {
        EXPECT_EQ(Listing(s->Dir()), std::vector<std::string>{"ADDRESS.DAT"});
      }
    }
  });
}

}  // namespace

namespace {

// Ctrl-C, SIGTERM and SIGHUP while the largest run (32767 labels, 18 lines
// each) goes out to LPT1.PRN: the program stops after the label it is
// printing, not when the run ends, with the terminal given back and the usual
// exit code, and what was printed is whole labels of the run, in order.
// LPT1.PRN is a FIFO the test drains slowly, as a slow printer would: the
// run takes its bytes in blocks far faster than any device prints them.
TEST(HardeningSignals, StopsInTheMiddleOfTheLargestRunAfterTheCurrentLabel) {
  struct Stop {
    const char* what;
    std::function<void(e2e::Session&)> send;
    int code;
  } stops[] = {
      {"Ctrl-C", [](e2e::Session& s) { s.Send("\x03"); }, 255},
      {"SIGTERM", [](e2e::Session& s) { s.Signal(SIGTERM); }, 128 + SIGTERM},
      {"SIGHUP", [](e2e::Session& s) { s.Signal(SIGHUP); }, 128 + SIGHUP},
  };
  const std::string label = LargeLabels(1);
  const std::size_t wholeRun = label.size() * 32767;
  ForEachCase(stops, [&](const Stop& stop) {
    e2e::Options o;
    WithoutCups(o);
    o.Prepare = [](const std::string& dir) { ASSERT_EQ(::mkfifo((dir + "/LPT1.PRN").c_str(), 0644), 0); };
    auto s = Start(o);
    const fs::path lpt = fs::path(s->Dir()) / "LPT1.PRN";
    std::string printed;
    std::atomic<std::size_t> got{0};
    // The printer: some 4 MB a second, until the program closes the file.
    std::thread device([&] {
      const int fd = ::open(lpt.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) return;
      char buf[8192];
      for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) {
        printed.append(buf, static_cast<std::size_t>(n));
        got = printed.size();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      ::close(fd);
    });
    PrintLargeLabels(*s, 32767);
    const bool started = s->WaitFor([&] { return got.load() > 0; }, ScreenWait);
    stop.send(*s);
    auto exit = s->WaitExit(ExitWait);
    device.join();
    ASSERT_TRUE(started) << "nothing was printed:\n" << s->Screen();
    ASSERT_TRUE(exit) << "the program did not end:\n" << s->Screen();
    EXPECT_EQ(*exit, stop.code);
    ExpectRestored(*s);
    EXPECT_LT(printed.size(), wholeRun / 2) << "the run went on after the stop";
    ASSERT_GT(printed.size(), 0u);
    EXPECT_EQ(printed.size() % label.size(), 0u) << "a label printed in part";
    bool prefix = true;
    for (std::size_t at = 0; prefix && at < printed.size(); at += label.size())
      prefix = printed.compare(at, label.size(), label, 0, std::min(label.size(), printed.size() - at)) == 0;
    EXPECT_TRUE(prefix) << "LPT1.PRN is not the start of the run";
  });
}

}  // namespace

namespace {

// The signals that end the program at once give the terminal back first,
// then end it by the same signal, so that a core dump or a sanitizer still
// sees what happened.
TEST(HardeningSignals, FatalSignalsRestoreTheTerminalAndEndByTheSameSignal) {
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT}) {
    SCOPED_TRACE(strsignal(sig));
    e2e::Options o;
    WithoutCups(o);
    o.InChild = [] {
      rlimit none{0, 0};
      setrlimit(RLIMIT_CORE, &none);
    };
    auto s = Start(o);
    ASSERT_TRUE(WaitBar(*s, 1)) << s->Screen();
    s->Signal(sig);
    auto exit = s->WaitExit(ExitWait);
    ASSERT_TRUE(exit) << "the program did not end:\n" << s->Screen();
    EXPECT_EQ(*exit, 128 + sig);
    ExpectRestored(*s);
    EXPECT_EQ(AfterRestore(*s), "");
  }
}

}  // namespace
