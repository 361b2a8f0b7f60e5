// The file printer failing in the real program, with no CUPS server set up:
// LPT1.PRN that cannot be opened, and a disk that fills in the middle of a
// 300-label run.  Each ends in the run-time error stop: the terminal given
// back first, then the one-line message, the error number as exit code, and
// every line printed before the failure still in the file.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/hardening_support.h"
#include "support/cases.h"

namespace {

namespace fs = std::filesystem;
using namespace hardening;
using support::ForEachCase;

// The stop as the user sees it once the program has ended.
void ExpectErrorStop(e2e::Session& s, int code, const std::string& message) {
  auto exit = s.WaitExit(ExitWait);
  ASSERT_TRUE(exit) << "the program did not end:\n" << s.Screen();
  EXPECT_EQ(*exit, code);
  ExpectRestored(s);
  EXPECT_EQ(AfterRestore(s), message + "\n");
  EXPECT_TRUE(s.Find(message)) << s.Screen();
}

// The printer fails at its first line: nothing of the label is anywhere,
// and what LPT1.PRN was stays as it was.
TEST(HardeningFilePrinter, LptFileThatCannotBeOpenedStopsAtTheFirstLine) {
  struct Case {
    const char* what;
    const char* reason;
    void (*prepare)(const std::string& dir);
    void (*inChild)();
    void (*expectAfter)(const fs::path& lpt);
  };
  const Case cases[] = {
      {"a folder named LPT1.PRN", "Is a directory",
       [](const std::string& dir) { fs::create_directory(fs::path(dir) / "LPT1.PRN"); }, nullptr,
       [](const fs::path& lpt) {
         EXPECT_TRUE(fs::is_directory(lpt));
         EXPECT_TRUE(fs::is_empty(lpt));
       }},
      // Root writes to any file whatever its mode, so the program runs as an
      // ordinary user for this one (it is one already when the tests are not
      // run as root).
      {"a read-only LPT1.PRN", "Permission denied",
       [](const std::string& dir) {
         fs::permissions(dir, fs::perms::all);
         WriteFile(fs::path(dir) / "LPT1.PRN", "earlier\r\n");
         fs::permissions(fs::path(dir) / "LPT1.PRN",
                         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       [] {
         if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(125);
       },
       [](const fs::path& lpt) { EXPECT_EQ(ReadFile(lpt), "earlier\r\n"); }},
  };
  ForEachCase(cases, [&](const Case& c) {
    e2e::Options o;
    WithoutCups(o);
    o.Prepare = c.prepare;
    o.InChild = c.inChild;
    auto s = Start(o);
    PrintLargeLabels(*s, 3);
    ExpectErrorStop(*s, 160,
                    std::string("Runtime error 160: device write fault on printer LPT1.PRN (") + c.reason + ")");
    c.expectAfter(fs::path(s->Dir()) / "LPT1.PRN");
    EXPECT_EQ(Listing(s->Dir()), std::vector<std::string>{"LPT1.PRN"});
  });
}

// The message is the program's standard error, not its screen output: sent
// elsewhere, it is all there, and the terminal gets none of it.
TEST(HardeningFilePrinter, TheStopMessageGoesToStandardError) {
  char where[] = "/tmp/wrenlet-stderr-XXXXXX";
  int fd = mkstemp(where);
  ASSERT_GE(fd, 0);
  close(fd);
  const std::string path = where;
  e2e::Options o;
  WithoutCups(o);
  o.Prepare = [](const std::string& dir) { fs::create_directory(fs::path(dir) / "LPT1.PRN"); };
  o.InChild = [path] {
    int err = open(path.c_str(), O_WRONLY | O_TRUNC);
    if (err < 0 || dup2(err, 2) < 0) _exit(125);
  };
  auto s = Start(o);
  PrintLargeLabels(*s, 1);
  auto exit = s->WaitExit(ExitWait);
  ASSERT_TRUE(exit) << s->Screen();
  EXPECT_EQ(*exit, 160);
  ExpectRestored(*s);
  EXPECT_EQ(AfterRestore(*s), "");
  EXPECT_EQ(ReadFile(path), "Runtime error 160: device write fault on printer LPT1.PRN (Is a directory)\n");
  fs::remove(path);
}

// The disk fills while the copies go out (a file size limit stands in for
// the full disk): the run stops at the label that does not fit, and every
// label before it is in LPT1.PRN, whole and in order.
TEST(HardeningFilePrinter, DiskFullInTheMiddleOfTheRunKeepsTheLabelsPrinted) {
  constexpr rlim_t Limit = 20000;  // some 70 labels of the 300, in the middle of one
  e2e::Options o;
  WithoutCups(o);
  o.InChild = [] {
    rlimit r{Limit, Limit};
    if (setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(125);
  };
  auto s = Start(o);
  PrintLargeLabels(*s, 300);
  ExpectErrorStop(*s, 160, "Runtime error 160: device write fault on printer LPT1.PRN (File too large)");

  const std::string label = LargeLabels(1);
  std::string all;
  for (int i = 0; i < 300; ++i) all += label;
  std::string printed = ReadFile(fs::path(s->Dir()) / "LPT1.PRN");
  ASSERT_LE(printed.size(), Limit);
  ASSERT_GT(printed.size(), Limit - label.size()) << "the run stopped long before the disk was full";
  EXPECT_EQ(all.compare(0, printed.size(), printed), 0) << "LPT1.PRN is not what was printed";
  // The label that did not fit is not there in part.
  EXPECT_EQ(printed.size() % label.size(), 0u);
  EXPECT_EQ(Listing(s->Dir()), std::vector<std::string>{"LPT1.PRN"});
}

}  // namespace
