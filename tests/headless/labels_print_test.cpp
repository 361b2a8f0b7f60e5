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
    for (int k = 1; k <= LabelLineCount; ++k) LabelLines[k] = "L" + std::to_string(k);
  }
};

TEST_F(LabelPrint, EachLayoutLineByLine) {
  struct Case {
    const char* what;
    void (*print)();
    std::string want;
  } cases[] = {
      {"return block", PrintReturnBlock, Lines({"", "", "", "L1", "L2", "L3", "      L4", "", ""})},
      {"to block", PrintToBlock,
       Lines({"", "            L5", "            L6", "            L7", "                    L8", ""})},
      {"feed", PrintFeed, "\r\n\r\n\r\n"},
      {"small free style", PrintSmallFreeStyle, Lines({"", "L11", "L12", "L13", "L14", ""})},
      {"large free style", PrintLargeFreeStyle,
       Lines({"", "L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9", "L10", "L11", "L12", "L13", "L14", "L15",
              "L16", ""})},
      {"large address label", PrintLargeAddressLabel,
       Lines({"", "", "", "L1", "L2", "L3", "      L4", "", "", "", "            L5", "            L6",
              "            L7", "                    L8", "", "", "", ""})},
  };
  ForEachCase(cases, [&](const auto& c) {
    headless::Machine fresh;
    NumberLines();
    ASSERT_EQ(fresh.Run(c.print), Outcome::Returned);
    EXPECT_EQ(fresh.Printed(), c.want);
  });
}

TEST_F(LabelPrint, NothingIsTrimmedOrCut) {
  const std::string zipWithBlanks = std::string(57, 'Z') + "   ";
  LabelLines[8] = zipWithBlanks;
  LabelLines[1] = "  lead and trail  ";
  LabelLines[4] = "";
  m.Run([] {
    PrintReturnBlock();
    PrintToBlock();
  });
  const std::string printed = m.Printed();
  const std::string line8 = Blanks(20) + std::string(57, 'Z') + "   \r\n";
  EXPECT_EQ(line8.size(), 82u);
  EXPECT_NE(printed.find("\r\n" + line8), std::string::npos);
  EXPECT_NE(printed.find("\r\n  lead and trail  \r\n"), std::string::npos);
  EXPECT_NE(printed.find("\r\n      \r\n"), std::string::npos);  // an empty zip still gets its six blanks
  EXPECT_EQ(printed.find('\f'), std::string::npos);
  EXPECT_EQ(CountLines(printed), 15);
}

TEST_F(LabelPrint, EmptyLinesStillTakeTheirPlace) {
  for (auto& l : LabelLines) l = "";
  m.Run(PrintLargeFreeStyle);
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
    fresh.Run([] { PrintCopies(PrintSmallFreeStyle); });
    EXPECT_EQ(fresh.Printed(), Times(c.copies, Lines({"", "L11", "L12", "L13", "L14", ""}))) << c.answer;
  }
}

// The break key in the middle of a run stops it once the line being printed
// is out, not when the run ends.
TEST_F(LabelPrint, TheBreakKeyStopsARunAfterTheCurrentLine) {
  const std::string label = Lines({"", "L11", "L12", "L13", "L14", ""});
  for (int at : {1, 6, 7, 20}) {
    SCOPED_TRACE(at);
    headless::Machine fresh;
    NumberLines();
    Response = "300";
    fresh.BreakDuringWrite(at);
    headless::Result r = fresh.Run([] { PrintCopies(PrintSmallFreeStyle); });
    EXPECT_EQ(r, Outcome::Stopped);
    EXPECT_EQ(r.Code, BreakExitCode);
    EXPECT_EQ(CountLines(fresh.Printed()), at);
    EXPECT_EQ(Times(300, label).compare(0, fresh.Printed().size(), fresh.Printed()), 0);
  }
}

TEST_F(LabelPrint, TopQuantityEndsAfterItsLastCopy) {
  Response = "32767";
  static int copies;
  copies = 0;
  PrintCopies([] { ++copies; });
  EXPECT_EQ(copies, 32767);
}

}  // namespace
