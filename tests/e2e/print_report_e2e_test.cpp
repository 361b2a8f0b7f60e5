// After the program has given the terminal back, one line says where the
// labels went: the file and why it was not a printer, or the CUPS printer
// and its jobs.  Said once, after the exit notice and after Ctrl-C alike.
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/hardening_support.h"
#include "system/cups_server.h"

namespace {

namespace fs = std::filesystem;
using namespace hardening;
using namespace std::chrono_literals;
using cupstest::ByteSink;
using cupstest::PrivateCups;
using cupstest::TempDir;

constexpr int LinesALargeLabel = 18;

// Back from the Labels menu to the main menu, then out the way the case
// says; the exit code comes back.
struct WayOut {
  const char* what;
  int code;
  std::string toldFirst;  // what the program says before the printing's line
  void (*leave)(e2e::Session& s);
};

void ThroughTheNotice(e2e::Session& s) {
  s.Send("Q");
  ASSERT_TRUE(WaitBar(s, 1)) << s.Screen();
  s.Send("E");
  ASSERT_TRUE(WaitText(s, ExitNotice)) << s.Screen();
  s.Send("x");
}

void ByCtrlC(e2e::Session& s) { s.Send("\x03"); }

const WayOut WaysOut[] = {{"the exit notice", 0, "", ThroughTheNotice}, {"Ctrl-C", 255, "^C\n", ByCtrlC}};

std::string Leave(e2e::Session& s, const WayOut& way) {
  way.leave(s);
  auto exit = s.WaitExit(ExitWait);
  if (!exit) {
    ADD_FAILURE() << "the program did not end:\n" << s.Screen();
    return {};
  }
  EXPECT_EQ(*exit, way.code);
  ExpectRestored(s);
  return AfterRestore(s);
}

void BackAtTheLabelsMenu(e2e::Session& s) {
  ASSERT_TRUE(WaitText(s, "A = 3 7/8 by 2 7/8 Address Label")) << s.Screen();
}

TEST(WhereTheLabelsWent, FileWithoutCupsIsNamedWithItsLines) {
  for (const WayOut& way : WaysOut) {
    SCOPED_TRACE(way.what);
    e2e::Options o;
    WithoutCups(o);
    auto s = Start(o);
    PrintLargeLabels(*s, 1, true);
    BackAtTheLabelsMenu(*s);
    PrintLargeLabels(*s, 1, false);
    BackAtTheLabelsMenu(*s);
    if (testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(Leave(*s, way),
              way.toldFirst + "wrenlet: 36 lines of labels were written to LPT1.PRN (no CUPS printer found)\n");
    EXPECT_EQ(ReadFile(fs::path(s->Dir()) / "LPT1.PRN"), LargeLabels(2));
  }
}

TEST(WhereTheLabelsWent, NothingPrintedSaysNothing) {
  for (const WayOut& way : WaysOut) {
    SCOPED_TRACE(way.what);
    e2e::Options o;
    WithoutCups(o);
    auto s = Start(o);
    ASSERT_TRUE(WaitBar(*s, 1)) << s->Screen();
    s->Send("L");
    BackAtTheLabelsMenu(*s);
    if (testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(Leave(*s, way), way.toldFirst);
    EXPECT_TRUE(Listing(s->Dir()).empty());
  }
}

// Two runs are two jobs; the line names both as the server knows them.
TEST(WhereTheLabelsWent, CupsJobsAreNamedAsTheServerKnowsThem) {
  TempDir dir;
  PrivateCups cups(dir.Path());
  ByteSink sink;
  std::string why, out;
  ASSERT_TRUE(cups.Start(&why)) << why;
  ASSERT_TRUE(cups.AddRawQueue("labels", sink.Port(), &out)) << out;
  ASSERT_TRUE(cups.Admin({"lpadmin", "-d", "labels"}, &out)) << out;

  for (const WayOut& way : WaysOut) {
    SCOPED_TRACE(way.what);
    e2e::Options o;
    WithoutCups(o);
    o.Env.push_back({"CUPS_SERVER", cups.Socket()});
    auto s = Start(o);
    std::size_t before = sink.Jobs().size();
    PrintLargeLabels(*s, 2, true);
    BackAtTheLabelsMenu(*s);
    PrintLargeLabels(*s, 1, false);
    BackAtTheLabelsMenu(*s);
    if (testing::Test::HasFatalFailure()) return;
    std::string told = Leave(*s, way);
    ASSERT_EQ(sink.WaitForJobs(before + 2, 30s).size(), before + 2) << cups.ErrorLog();

    // The server's names of the two newest jobs, oldest first.
    ASSERT_TRUE(cups.Admin({"lpstat", "-W", "all", "-o", "labels"}, &out)) << out;
    std::vector<int> ids;
    std::istringstream lines(out);
    for (std::string word; lines >> word;)
      if (word.rfind("labels-", 0) == 0) ids.push_back(std::stoi(word.substr(7)));
    std::sort(ids.begin(), ids.end());
    ASSERT_GE(ids.size(), 2u) << out;
    const std::string first = "labels-" + std::to_string(ids[ids.size() - 2]);
    const std::string second = "labels-" + std::to_string(ids.back());
    std::string want = way.toldFirst;
    want += "wrenlet: " + std::to_string(3 * LinesALargeLabel);
    want += " lines of labels were sent to the CUPS printer labels as jobs ";
    want += first;
    want += " and ";
    want += second;
    want += "\n";
    EXPECT_EQ(told, want);
    EXPECT_TRUE(Listing(s->Dir()).empty()) << "the labels went to a file";
  }
}

}  // namespace
