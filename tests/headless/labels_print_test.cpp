#include <string>

#include "labels/copy_loop.h"
#include "labels/print_layouts.h"
#include "labels_fixture.h"
#include "platform/runtime.h"
#include "popup/popup.h"
#include "support/cases.h"

using namespace platform;
using namespace popup;
using namespace shell;
using namespace labels;

using headless::Outcome;
using labels_test::Blanks;
using labels_test::CountLines;
using labels_test::LabelFixture;
using labels_test::Lines;
using labels_test::Times;
using support::ForEachCase;

namespace {

class LabelPrint : public LabelFixture {
 protected:
  LabelPrint() { NumberLines(); }
  // Line k reads "Lk".  A fresh machine starts the program over, so each
  // one needs them again.
  static void NumberLines() {
    for (int k = 1; k <= LabelLineCount; ++k) LabelLines[k] = std::string("L").append(std::to_string(k));
  }
};

// Prints one label of the layout on the machine's printer.
void PrintOne(print::Label (*layout)()) { print::PrintLabel(layout()); }

TEST_F(LabelPrint, EachLayoutLineByLine) {
  struct Case {
    const char* what;
    print::Label (*layout)();
    print::LabelStock stock;
    std::string want;
  } cases[] = {
      {"small address label (the to block)", SmallAddressLabel, print::LabelStock::Small,
       Lines({"", "            L5", "            L6", "            L7", "                    L8", ""})},
      {"small free style", SmallFreeStyleLabel, print::LabelStock::Small, Lines({"", "L11", "L12", "L13", "L14", ""})},
      {"large free style", LargeFreeStyleLabel, print::LabelStock::Large,
       Lines({"", "L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9", "L10", "L11", "L12", "L13", "L14", "L15", "L16",
              ""})},
      // The return block (9 lines), the to block (6) and the feed (3).
      {"large address label", LargeAddressLabel, print::LabelStock::Large,
       Lines({"", "", "", "L1", "L2", "L3", "      L4", "", "", "", "            L5", "            L6",
              "            L7", "                    L8", "", "", "", ""})},
  };
  ForEachCase(cases, [&](const auto& c) {
    headless::Machine fresh;
    NumberLines();
    EXPECT_EQ(c.layout().Stock, c.stock);
    ASSERT_EQ(fresh.Run([&] { PrintOne(c.layout); }), Outcome::Returned);
    EXPECT_EQ(fresh.Printed(), c.want);
  });
}

TEST_F(LabelPrint, NothingIsTrimmedOrCut) {
  const std::string zipWithBlanks = std::string(57, 'Z') + "   ";
  LabelLines[8] = zipWithBlanks;
  LabelLines[1] = "  lead and trail  ";
  LabelLines[4] = "";
  m.Run([] { PrintOne(LargeAddressLabel); });
  const std::string printed = m.Printed();
  const std::string line8 = Blanks(20) + std::string(57, 'Z') + "   \r\n";
  EXPECT_EQ(line8.size(), 82u);
  EXPECT_NE(printed.find("\r\n" + line8), std::string::npos);
  EXPECT_NE(printed.find("\r\n  lead and trail  \r\n"), std::string::npos);
  EXPECT_NE(printed.find("\r\n      \r\n"), std::string::npos);  // an empty zip still gets its six blanks
  EXPECT_EQ(printed.find('\f'), std::string::npos);
  EXPECT_EQ(CountLines(printed), 18);
}

TEST_F(LabelPrint, EmptyLinesStillTakeTheirPlace) {
  for (auto& l : LabelLines) l = "";
  m.Run([] { PrintOne(LargeFreeStyleLabel); });
  EXPECT_EQ(m.Printed(), Times(18, "\r\n"));
}

TEST_F(LabelPrint, CopyLoopRunsOnlyForOneOrMore) {
  struct Case {
    const char* answer;
    int copies;
  } cases[] = {{"3", 3}, {"1", 1}, {"0", 0}, {"-3", 0}, {"-32768", 0}, {"abc", 0}, {"", 0}, {"300", 300}};
  for (const auto& c : cases) {
    headless::Machine fresh;
    NumberLines();
    Response = c.answer;
    fresh.Run([] { PrintCopies(SmallFreeStyleLabel); });
    EXPECT_EQ(fresh.Printed(), Times(c.copies, Lines({"", "L11", "L12", "L13", "L14", ""}))) << c.answer;
  }
}

// The break key in the middle of a run stops it once the label being
// printed is out, not when the run ends: whole labels only.
TEST_F(LabelPrint, TheBreakKeyStopsARunAfterTheCurrentLabel) {
  const std::string label = Lines({"", "L11", "L12", "L13", "L14", ""});
  for (int at : {1, 2, 7, 20}) {
    SCOPED_TRACE(at);
    headless::Machine fresh;
    NumberLines();
    Response = "300";
    fresh.BreakDuringWrite(at);
    headless::Result r = fresh.Run([] { PrintCopies(SmallFreeStyleLabel); });
    EXPECT_EQ(r, Outcome::Stopped);
    EXPECT_EQ(r.Code, BreakExitCode);
    EXPECT_EQ(fresh.Printed(), Times(at, label));
  }
}

TEST_F(LabelPrint, TopQuantityEndsAfterItsLastCopy) {
  Response = "32767";
  ASSERT_EQ(m.Run([] { PrintCopies(SmallFreeStyleLabel); }), Outcome::Returned);
  EXPECT_EQ(CountLines(m.Printed()), 32767 * 6);
}

}  // namespace
