// After the program has given the terminal back, one line says where the
// labels went: the file and why it was not a printer, or the CUPS printer
// and its jobs.  Said once, after the exit notice and after Ctrl-C alike.
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/hardening_support.h"
#include "support/cases.h"
#include "system/cups_server.h"

namespace {

namespace fs = std::filesystem;
using namespace hardening;
using namespace std::chrono_literals;
using cupstest::ByteSink;
using cupstest::PrivateCups;
using cupstest::TempDir;
using support::ForEachCase;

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
  ForEachCase(WaysOut, [&](const WayOut& way) {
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
  });
}

// A file the user named instead of a printer: the PDF is replaced by each
// run, so the line counts the last run only and says how the labels were
// rendered; raw bytes are appended, as to LPT1.PRN, and every run counts.
TEST(WhereTheLabelsWent, AFileTheUserNamedIsToldAsItIsLeft) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::optional<std::string>>> env;
    const char* file;
    std::string told;
    std::string starts;  // how the file begins
  };
  const Case cases[] = {
      {"a PDF of label pages",
       {{"WRENLET_PRINT_FILE", "labels.pdf"}},
       "labels.pdf",
       "wrenlet: 18 lines of labels were written to labels.pdf, as label pages\n",
       "%PDF-"},
      {"raw bytes",
       {{"WRENLET_PRINT_FILE", "labels.prn"}, {"WRENLET_JOB", "raw"}},
       "labels.prn",
       "wrenlet: 54 lines of labels were written to labels.prn\n",
       LargeLabels(3)},
  };
  ForEachCase(cases, [&](const Case& c) {
    e2e::Options o;
    WithoutCups(o);
    for (const auto& e : c.env) o.Env.push_back(e);
    auto s = Start(o);
    PrintLargeLabels(*s, 2, true);
    BackAtTheLabelsMenu(*s);
    PrintLargeLabels(*s, 1, false);
    BackAtTheLabelsMenu(*s);
    if (testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(Leave(*s, WaysOut[0]), c.told);
    EXPECT_EQ(ReadFile(fs::path(s->Dir()) / c.file).rfind(c.starts, 0), 0u);
  });
}

TEST(WhereTheLabelsWent, NothingPrintedSaysNothing) {
  ForEachCase(WaysOut, [&](const WayOut& way) {
    e2e::Options o;
    WithoutCups(o);
    auto s = Start(o);
    ASSERT_TRUE(WaitBar(*s, 1)) << s->Screen();
    s->Send("L");
    BackAtTheLabelsMenu(*s);
    if (testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(Leave(*s, way), way.toldFirst);
    EXPECT_TRUE(Listing(s->Dir()).empty());
  });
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

  ForEachCase(WaysOut, [&](const WayOut& way) {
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
  });
}

}  // namespace
