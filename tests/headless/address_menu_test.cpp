#include <functional>
#include <string>

#include "address_fixture.h"
#include "shell/main_menu.h"
#include "support/cases.h"

using namespace platform;
using namespace popup;
using namespace shell;
using namespace addressbook;

using headless::Outcome;
using support::ForEachCase;

namespace {

class AddressMenu : public AddressBook {
 protected:
  AddressMenu() { m.WriteFile("ADDRESS.DAT", book::NumberedBook(2)); }
};

TEST_F(AddressMenu, FrameStatusAndTheEightLines) {
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  EXPECT_EQ(m.Picture(18, 2, 61, 7),
            "╔═════════════════════════════════════════╗ \n"
            "║                                         ║ \n"
            "║      Reading - Reading 2 addresses.     ║ \n"
            "║                                         ║ \n"
            "╚═════════════════════════════════════════╝ \n"
            "                                            ");
  EXPECT_EQ(m.Bg(61, 3), 0);  // the frame's shadow
  EXPECT_EQ(m.Fg(35, 4), 15);
  EXPECT_EQ(m.Picture(16, 9, 63, 18),
            "╔══════════════════════════════════════════════╗\n"
            "║  A = Add Record                              ║\n"
            "║  L = List Record                             ║\n"
            "║  V = View Record                             ║\n"
            "║  E = Edit Record                             ║\n"
            "║  S = Save Record                             ║\n"
            "║  P = Print 3 7/8 X 2 7/8 label using Record  ║\n"
            "║  R = pRint 3 1/2 X 15/16 label using Record  ║\n"
            "║  Q = Quit                                    ║\n"
            "╚══════════════════════════════════════════════╝");
  EXPECT_EQ(m.Fg(18, 10), 13);  // the bar on line 1
  EXPECT_EQ(m.Bg(18, 10), 0);
}

// How each way of choosing ends up.  "Saved" is seen as the status line that
// the save writes; "listed" as the first list line; "viewing" as the view's
// heading; "left" as the menu returning.
TEST_F(AddressMenu, LettersLinesAndTheKeyThatClosedTheLastNotice) {
  enum Want { Left, Saved, Listed, Viewing, MenuAgain };
  struct Case {
    const char* what;
    std::function<void(headless::Machine&)> keys;
    Want want;
  } cases[] = {
      {"Q", [](headless::Machine& m) { m.Key('Q'); }, Left},
      {"q", [](headless::Machine& m) { m.Key('q'); }, Left},
      {"Esc", [](headless::Machine& m) { m.Key(key::Esc); }, Left},
      {"cancel button", [](headless::Machine& m) { m.Click(headless::Right); }, Left},
      {"line 8 by Up and Enter", [](headless::Machine& m) { m.Extended(scan::Up).Key(key::Enter); }, Left},
      {"PgDn is Q", [](headless::Machine& m) { m.Extended(scan::PgDn); }, Left},
      {"S", [](headless::Machine& m) { m.Key('S'); }, Saved},
      {"s", [](headless::Machine& m) { m.Key('s'); }, Saved},
      {"Del is S", [](headless::Machine& m) { m.Extended(scan::Delete); }, Saved},
      {"line 5 by Enter",
       [](headless::Machine& m) {
         m.Extended(scan::Down).Extended(scan::Down).Extended(scan::Down).Extended(scan::Down).Key(key::Enter);
       },
       Saved},
      {"line 5 by the select button",
       [](headless::Machine& m) {
         m.Extended(scan::Down).Extended(scan::Down).Extended(scan::Down).Extended(scan::Down).Click(headless::Left);
       },
       Saved},
      {"l", [](headless::Machine& m) { m.Key('l'); }, Listed},
      {"line 2", [](headless::Machine& m) { m.Extended(scan::Down).Key(key::Enter); }, Listed},
      {"line 2, notice closed with v", [](headless::Machine& m) { m.Extended(scan::Down).Key(key::Enter).Key('v'); },
       Viewing},
      {"L, notice closed with v", [](headless::Machine& m) { m.Key('L').Key('v'); }, MenuAgain},
      {"line 2, notice closed with Q", [](headless::Machine& m) { m.Extended(scan::Down).Key(key::Enter).Key('Q'); },
       Left},
      {"line 2, notice closed with Esc",
       [](headless::Machine& m) { m.Extended(scan::Down).Key(key::Enter).Key(key::Esc); }, Left},
      {"L, notice closed with Q", [](headless::Machine& m) { m.Key('L').Key('Q'); }, MenuAgain},
      {"L, notice closed by the cancel button", [](headless::Machine& m) { m.Key('L').Click(headless::Right); }, Left},
      {"A, answers leave Y and N",
       [](headless::Machine& m) {
         m.Key('A');
         for (int i = 0; i < 6; ++i) m.Key(key::Enter);
         m.Key('N').Key('N');
       },
       MenuAgain},
  };
  ForEachCase(cases, [&](const auto& c) {
    m.WriteFile("ADDRESS.DAT", book::NumberedBook(2));
    Again();
    c.keys(m);
    auto r = Menu();
    if (c.want == Left) {
      EXPECT_EQ(r, Outcome::Returned);
      EXPECT_EQ(LastKey, EvCancel);
      return;
    }
    EXPECT_EQ(r, Outcome::InputExhausted);
    switch (c.want) {
      case Saved: EXPECT_TRUE(ScreenHas("Writing 2 address(es).")); break;
      case Listed: EXPECT_EQ(RowText(1), "1 : N1/S1/C1/ST/Z1/P1"); break;
      case Viewing: EXPECT_EQ(RowText(2), "View Address"); break;
      default: break;
    }
    if (c.want == Saved || c.want == MenuAgain) {
      EXPECT_TRUE(ScreenHas(" Q = Quit "));
    }
    if (c.want == MenuAgain) {
      EXPECT_FALSE(ScreenHas("View Address"));
    }
  });
}

TEST_F(AddressMenu, TheHighlightStaysOnTheLineLastChosen) {
  m.Extended(scan::Down).Key(key::Enter).Key(' ');  // list, close its notice
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  EXPECT_EQ(m.Bg(18, 11), 0);  // line 2 lit
  EXPECT_EQ(m.Bg(18, 10), 2);
  EXPECT_EQ(m.Fg(18, 11), 13);
}

TEST_F(AddressMenu, ReachedFromTheMainMenuAndBackToIt) {
  struct Case {
    const char* what;
    std::function<void(headless::Machine&)> open;
  } cases[] = {
      {"D", [](headless::Machine& m) { m.Key('D'); }},
      {"d", [](headless::Machine& m) { m.Key('d'); }},
      {"F10", [](headless::Machine& m) { m.Extended(scan::F10); }},
      {"line 2", [](headless::Machine& m) { m.Extended(scan::Down).Key(key::Enter); }},
  };
  ForEachCase(cases, [&](const auto& c) {
    Again();
    c.open(m);
    ASSERT_EQ(m.Run([] { StartUp(); }), Outcome::InputExhausted);
    EXPECT_EQ(m.Text(25, 4, 30), "Reading - Reading 2 addresses.");
    EXPECT_TRUE(ScreenHas(" A = Add Record "));

    Again();
    c.open(m);
    m.Key(key::Esc);  // leaves the Address Data menu only
    ASSERT_EQ(m.Run([] { StartUp(); }), Outcome::InputExhausted);
    EXPECT_FALSE(ScreenHas(" A = Add Record "));
    EXPECT_TRUE(ScreenHas(" D = Address Data "));
  });
}

}  // namespace
