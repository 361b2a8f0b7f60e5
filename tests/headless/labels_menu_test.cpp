#include <functional>
#include <string>
#include <vector>

#include "labels/labels_menu.h"
#include "labels_fixture.h"
#include "platform/console.h"
#include "shell/main_menu.h"
#include "support/cases.h"

using namespace platform;
using namespace popup;
using namespace shell;
using namespace labels;

using headless::Outcome;
using labels_test::CountLines;
using labels_test::LabelFixture;
using labels_test::LargeAddress;
using labels_test::Lines;
using labels_test::SmallAddress;
using labels_test::Times;
using support::ForEachCase;

namespace {

const std::vector<std::string> Ret = {"Ann Lee", "12 Oak St", "Dover DE", "19901"};
const std::vector<std::string> To = {"Bob Roe", "9 Elm Rd", "Erie  PA", "16501"};

std::vector<std::string> Numbered(const std::string& prefix, int n) {
  std::vector<std::string> out;
  for (int k = 1; k <= n; ++k) out.push_back(prefix + std::to_string(k));
  return out;
}

class LabelsMenuTest : public LabelFixture {
 protected:
  // What the entry screen of each kind is answered with.
  void Enter(char kind) {
    auto type = [&](const std::vector<std::string>& lines) {
      for (const auto& l : lines) m.Type(l).Key(key::Enter);
    };
    // clang-format off
    switch (kind) {
      case 'A': type(Ret); type(To); break;
      case 'B': type(To); break;
      case 'C': type(Numbered("free ", 16)); break;
      case 'D': type(Numbered("small ", 4)); break;
    }
    // clang-format on
  }
  // One copy of each kind, as those answers print it.
  static std::string OneCopy(char kind) {
    switch (kind) {
      case 'A': return LargeAddress(Ret, To);
      case 'B': return SmallAddress(To);
      case 'C': {
        std::string out = "\r\n";
        for (const auto& l : Numbered("free ", 16)) out += l + "\r\n";
        return out + "\r\n";
      }
      default: return Lines({"", "small 1", "small 2", "small 3", "small 4", ""});
    }
  }
  // A quantity answered and its notice closed with Enter.
  void Quantity(const std::string& typed) { m.Type(typed).Key(key::Enter).Key(key::Enter); }

  headless::Result Run() { return m.Run(LabelsMenu); }

  // The menu box is up with its line k highlighted.
  void ExpectMenuOn(int k, const std::string& what) {
    EXPECT_EQ(m.Text(22, 9, 1), "\xC9") << what;
    EXPECT_EQ(m.Text(24, 10, 32), "A = 3 7/8 by 2 7/8 Address Label") << what;
    for (int row = 10; row <= 14; ++row) EXPECT_EQ(m.Bg(30, row), row == 9 + k ? 0 : 2) << what << " row " << row;
  }
};

TEST_F(LabelsMenuTest, CentredBoxOfFiveLinesOnACleanPage) {
  ASSERT_EQ(m.Run([] {
    PutText("the page before");
    LabelsMenu();
  }),
            Outcome::InputExhausted);
  EXPECT_EQ(BoxX, 22);
  EXPECT_EQ(BoxY, 9);
  EXPECT_EQ(m.Picture(22, 9, 57, 15),
            "╔══════════════════════════════════╗\n"
            "║ A = 3 7/8 by 2 7/8 Address Label ║\n"
            "║ B = 3 1/2 by 15/16 Address Label ║\n"
            "║ C = 3 7/8 by 2 7/8 Free Style    ║\n"
            "║ D = 3 1/2 by 15/16 Free Style    ║\n"
            "║ Q = Quit                         ║\n"
            "╚══════════════════════════════════╝");
  EXPECT_EQ(m.Text(24, 14, 8), "Q = Quit");
  EXPECT_EQ(m.Row(1), std::string(80, ' '));
  EXPECT_EQ(m.Bg(1, 1), 1);
  ExpectMenuOn(1, "fresh");
  EXPECT_EQ(m.Fg(24, 10), 13);
  EXPECT_EQ(m.Fg(24, 11), 0);
}

TEST_F(LabelsMenuTest, EveryFlowByEveryWayInPrintsItsLinesForThreeCopies) {
  struct Way {
    const char* what;
    bool movesBar;
    std::function<void(headless::Machine&, int line)> open;
  } ways[] = {
      {"capital", false, [](headless::Machine& m, int k) { m.Key(static_cast<std::uint8_t>('A' + k - 1)); }},
      {"lower case", false, [](headless::Machine& m, int k) { m.Key(static_cast<std::uint8_t>('a' + k - 1)); }},
      {"Enter on its line", true,
       [](headless::Machine& m, int k) {
         for (int i = 1; i < k; ++i) m.Extended(scan::Down);
         m.Key(key::Enter);
       }},
      {"left button on its line", true,
       [](headless::Machine& m, int k) {
         m.Mouse(0, 0);  // the menu takes a click only once it waits
         for (int i = 1; i < k; ++i) m.Extended(scan::Down);
         m.Click(headless::Left);
       }},
      {"F7 to F10", false, [](headless::Machine& m, int k) { m.Extended(static_cast<std::uint8_t>(64 + k)); }},
  };
  const int linesPerCopy[] = {18, 6, 18, 6};
  ForEachCase(ways, [&](const auto& way) {
    for (int k = 1; k <= 4; ++k) {
      const char kind = static_cast<char>('A' + k - 1);
      SCOPED_TRACE(std::string("kind ") + kind);
      Again();
      const std::size_t printedBefore = m.Printed().size();
      const std::size_t jobsBefore = m.Jobs().size();
      way.open(m, k);
      Enter(kind);
      Quantity("3");
      ASSERT_EQ(Run(), Outcome::InputExhausted);
      const std::string printed = m.Printed().substr(printedBefore);
      EXPECT_EQ(printed, Times(3, OneCopy(kind)));
      EXPECT_EQ(CountLines(printed), 3 * linesPerCopy[k - 1]);
      // One quantity run is one printer job.
      ASSERT_EQ(m.Jobs().size(), jobsBefore + 1);
      EXPECT_EQ(m.Jobs().back(), printed);
      // Back in the menu; a letter leaves the bar where it was.
      ExpectMenuOn(way.movesBar ? k : 1, std::string("kind ") + kind);
    }
  });
}

TEST_F(LabelsMenuTest, RefusedAndNegativeQuantitiesPrintNothing) {
  struct Case {
    const char* typed;
    bool red;
  } cases[] = {{"0", true}, {"abc", true}, {"", true}, {"99999", true}, {"-3", false}};
  for (const auto& c : cases) {
    Again();
    m.Key('A');
    Enter('A');
    m.Type(c.typed).Key(key::Enter);
    ASSERT_EQ(Run(), Outcome::InputExhausted) << c.typed;
    // The notice is up.
    EXPECT_EQ(BoxY, 5) << c.typed;
    EXPECT_EQ(m.Bg(BoxX, BoxY), c.red ? 4 : 2) << c.typed;
    const std::string echo =
        c.red ? std::string("      Your Response -> ") + c.typed : std::string("     Qty to print = ") + c.typed;
    EXPECT_EQ(m.Text(BoxX + 2, BoxY + 6, static_cast<int>(echo.size())), echo) << c.typed;

    // Closed, the menu comes back and nothing has gone to the printer.
    Again();
    m.Key('D');
    Enter('D');
    m.Type(c.typed).Key(key::Enter).Key(key::Enter);
    ASSERT_EQ(Run(), Outcome::InputExhausted) << c.typed;
    ExpectMenuOn(1, c.typed);
    EXPECT_EQ(m.Printed(), "") << c.typed;
    EXPECT_TRUE(m.Jobs().empty()) << c.typed;
  }
}

TEST_F(LabelsMenuTest, ThreeHundredCopiesInOneJob) {
  m.Key('A');
  Enter('A');
  Quantity("300");
  ASSERT_EQ(Run(), Outcome::InputExhausted);
  EXPECT_EQ(m.Printed(), Times(300, OneCopy('A')));
  EXPECT_EQ(CountLines(m.Printed()), 5400);
  ASSERT_EQ(m.Jobs().size(), 1u);
}

TEST_F(LabelsMenuTest, FlowBNeverPrintsOrChangesTheReturnAddress) {
  for (int k = 1; k <= 4; ++k) LabelLines[k] = "keep " + std::to_string(k);
  m.Key('B');
  Enter('B');
  Quantity("3");
  ASSERT_EQ(Run(), Outcome::InputExhausted);
  EXPECT_EQ(m.Printed(), Times(3, SmallAddress(To)));
  EXPECT_EQ(m.Printed().find("keep"), std::string::npos);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(LabelLines[k], "keep " + std::to_string(k)) << k;
  // Its page was cleared and holds only the "To" prompts, from row 1.
  EXPECT_EQ(m.Text(1, 1, 32), "To - Enter Name  *  *  * Bob Roe");
  EXPECT_EQ(m.Row(5), std::string(80, ' '));
}

TEST_F(LabelsMenuTest, MenuOpensOverTheScreenTheFlowLeft) {
  m.Key('D');
  Enter('D');
  Quantity("1");
  ASSERT_EQ(Run(), Outcome::InputExhausted);
  ExpectMenuOn(1, "after D");
  EXPECT_EQ(m.Text(2, 2, 22), "Input line 1  [small 1");
  EXPECT_EQ(m.Text(2, 5, 22), "Input line 4  [small 4");
}

TEST_F(LabelsMenuTest, TheKeyThatClosesTheNoticeActsAsAMenuLetter) {
  struct Case {
    const char* what;
    bool byLine;  // the flow was started with Enter on line 1, else with the letter A
    std::function<void(headless::Machine&)> close;
    enum { Again, Menu, Out } then;
  } cases[] = {
      {"Enter-started, closed with a", true, [](headless::Machine& m) { m.Key('a'); }, Case::Again},
      {"Enter-started, closed with F7", true, [](headless::Machine& m) { m.Extended(scan::F7); }, Case::Again},
      {"Enter-started, closed with Enter", true, [](headless::Machine& m) { m.Key(key::Enter); }, Case::Menu},
      {"Enter-started, closed with x", true, [](headless::Machine& m) { m.Key('x'); }, Case::Menu},
      {"Enter-started, closed with q", true, [](headless::Machine& m) { m.Key('q'); }, Case::Out},
      {"Enter-started, closed with Esc", true, [](headless::Machine& m) { m.Key(key::Esc); }, Case::Out},
      {"Enter-started, closed with the right button", true, [](headless::Machine& m) { m.Click(headless::Right); },
       Case::Out},
      {"letter-started, closed with a", false, [](headless::Machine& m) { m.Key('a'); }, Case::Menu},
      {"letter-started, closed with Esc", false, [](headless::Machine& m) { m.Key(key::Esc); }, Case::Menu},
      {"letter-started, closed with the right button", false, [](headless::Machine& m) { m.Click(headless::Right); },
       Case::Out},
  };
  ForEachCase(cases, [&](const auto& c) {
    Again();
    const std::size_t printedBefore = m.Printed().size();
    m.Key(c.byLine ? key::Enter : 'A');
    Enter('A');
    m.Type("1").Key(key::Enter);
    c.close(m);
    const auto r = Run();
    EXPECT_EQ(m.Printed().substr(printedBefore), OneCopy('A'));
    switch (c.then) {
      case Case::Again:
        // Flow A has started over on a cleared page: its first prompt waits.
        ASSERT_EQ(r, Outcome::InputExhausted);
        EXPECT_EQ(m.Row(1), "Return Address-Enter Name  .  .  . " + std::string(45, ' '));
        EXPECT_EQ(m.Row(7), std::string(80, ' '));
        EXPECT_EQ(m.CursorCol(), 36);
        EXPECT_EQ(m.CursorRow(), 1);
        break;
      case Case::Menu:
        ASSERT_EQ(r, Outcome::InputExhausted);
        ExpectMenuOn(1, c.what);
        break;
      case Case::Out:
        ASSERT_EQ(r, Outcome::Returned);
        EXPECT_EQ(LastKey, EvCancel);
        break;
    }
  });
}

TEST_F(LabelsMenuTest, WaysOut) {
  struct Case {
    const char* what;
    std::function<void(headless::Machine&)> keys;
    int choice;
  } cases[] = {
      {"Q", [](headless::Machine& m) { m.Key('Q'); }, 1},
      {"q", [](headless::Machine& m) { m.Key('q'); }, 1},
      {"Esc", [](headless::Machine& m) { m.Key(key::Esc); }, 1},
      {"right button", [](headless::Machine& m) { m.Mouse(0, 0).Click(headless::Right); }, 1},
      {"PgDn", [](headless::Machine& m) { m.Extended(scan::PgDn); }, 1},
      {"Enter on line 5", [](headless::Machine& m) { m.Extended(scan::Up).Key(key::Enter); }, 5},
      {"Q after moving to line 3", [](headless::Machine& m) { m.Extended(scan::Down).Extended(scan::Down).Key('Q'); },
       3},
  };
  ForEachCase(cases, [&](const auto& c) {
    Again();
    c.keys(m);
    ASSERT_EQ(Run(), Outcome::Returned);
    EXPECT_EQ(LastKey, EvCancel);
    EXPECT_EQ(MenuChoice, c.choice);
    EXPECT_EQ(m.Printed(), "");
  });
}

TEST_F(LabelsMenuTest, KeysThatAreNoLetterBringTheMenuBack) {
  m.Key('z').Key('1').Extended(scan::F1).Key(' ');
  ASSERT_EQ(Run(), Outcome::InputExhausted);
  ExpectMenuOn(1, "after z 1 F1 blank");
  EXPECT_EQ(m.Row(1), std::string(80, ' '));
}

class LabelsFromMainMenu : public LabelsMenuTest {};

TEST_F(LabelsFromMainMenu, ReachedByLineAndLetterAndBackAgain) {
  struct Case {
    const char* what;
    std::function<void(headless::Machine&)> open;
  } cases[] = {
      {"L", [](headless::Machine& m) { m.Key('L'); }},
      {"l", [](headless::Machine& m) { m.Key('l'); }},
      {"Enter on line 1", [](headless::Machine& m) { m.Key(key::Enter); }},
  };
  ForEachCase(cases, [&](const auto& c) {
    headless::Machine fresh;
    fresh.Mouse(0, 0);
    c.open(fresh);
    fresh.Key('C');
    for (int k = 1; k <= 16; ++k) fresh.Type(std::string("c").append(std::to_string(k))).Key(key::Enter);
    fresh.Type("2").Key(key::Enter).Key(key::Enter);
    ASSERT_EQ(fresh.Run([] { StartUp(); }), Outcome::InputExhausted);
    EXPECT_EQ(CountLines(fresh.Printed()), 36);
    EXPECT_EQ(fresh.Text(24, 12, 29), "C = 3 7/8 by 2 7/8 Free Style");
  });
}

TEST_F(LabelsFromMainMenu, ComingBackStartsOnLineOneOnACleanPage) {
  // Into the Labels menu, down to line 3, out with Q: the main menu keeps
  // MenuChoice 3; back in with L, the Labels menu starts on line 1 again.
  m.Mouse(0, 0).Key('L').Extended(scan::Down).Extended(scan::Down).Key('Q').Key('L');
  ASSERT_EQ(m.Run([] { StartUp(); }), Outcome::InputExhausted);
  EXPECT_EQ(BoxX, 22);
  EXPECT_EQ(BoxY, 9);
  ExpectMenuOn(1, "back in");
  EXPECT_EQ(m.Row(4), std::string(80, ' '));  // the title is gone
  EXPECT_EQ(m.Row(20), std::string(80, ' '));
}

}  // namespace
