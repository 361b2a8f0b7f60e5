#include <functional>

#include "fixture.h"
#include "platform/console.h"
#include "shell/main_menu.h"
#include "support/cases.h"

using namespace platform;
using namespace popup;
using namespace shell;

using headless::Outcome;
using support::ForEachCase;

namespace {

class MainMenuTest : public Headless {
 protected:
  headless::Result Start() {
    return m.Run([] { StartUp(); });
  }
};

TEST_F(MainMenuTest, FirstFrameTitleAndMenu) {
  EXPECT_EQ(Start(), Outcome::InputExhausted);
  const std::string blocks34 = [] {
    std::string b;
    for (int i = 0; i < 34; ++i) b += "█";
    return b;
  }();
  const std::string lower34 = [] {
    std::string b;
    for (int i = 0; i < 34; ++i) b += "▄";
    return b;
  }();
  // clang-format off
  EXPECT_EQ(m.Picture(23, 2, 59, 8),
            std::string(37, ' ') + "\n" +                                      //
                " " + lower34 + "  \n" +                                        // row 3
                " ▌       " + "  WrenLet Label " + "         ▐█ \n" +           // row 4
                " ▌       " + " V 2.14  (c)2026" + "         ▐█ \n" +           // row 5
                " " + blocks34 + "█ \n" +                                       // row 6 and its shadow
                "  " + blocks34 + " \n" +                                       // row 7: shadow
                std::string(37, ' '));
  // clang-format on
  EXPECT_EQ(m.Fg(24, 3), 2);
  EXPECT_EQ(m.Fg(57, 6), 2);
  EXPECT_EQ(m.Fg(58, 4), 0);
  EXPECT_EQ(m.Fg(25, 7), 0);
  EXPECT_EQ(m.Fg(34, 4), 14);
  EXPECT_EQ(m.Bg(34, 4), 1);
  EXPECT_EQ(m.Bg(24, 7), 1);  // outside the shadow: the page

  EXPECT_EQ(m.Picture(29, 10, 50, 15),
            "╔════════════════════╗\n"
            "║  L = Labels        ║\n"
            "║  D = Address Data  ║\n"
            "║  S = Set Up        ║\n"
            "║  E = Exit Program  ║\n"
            "╚════════════════════╝");
  EXPECT_EQ(m.Fg(29, 10), 14);
  EXPECT_EQ(m.Bg(29, 10), 2);
  EXPECT_EQ(m.Fg(31, 12), 0);  // item text black on green
  EXPECT_EQ(m.Bg(31, 12), 2);
  for (int col = 30; col <= 49; ++col) {
    EXPECT_EQ(m.Fg(col, 11), 13);
    EXPECT_EQ(m.Bg(col, 11), 0);
  }
  EXPECT_EQ(m.Bg(51, 16), 0);  // shadow corner
  EXPECT_FALSE(m.CursorShown());
}

TEST_F(MainMenuTest, WaysToTheExitNoticeAndOut) {
  struct Case {
    const char* what;
    std::function<void(headless::Machine&)> open;
  } cases[] = {
      {"E", [](headless::Machine& m) { m.Key('E'); }},
      {"e", [](headless::Machine& m) { m.Key('e'); }},
      {"Esc", [](headless::Machine& m) { m.Key(key::Esc); }},
      {"right button", [](headless::Machine& m) { m.Click(headless::Right); }},
      {"Enter on line 4", [](headless::Machine& m) { m.Extended(scan::Up).Key(key::Enter); }},
  };
  ForEachCase(cases, [&](const auto& c) {
    headless::Machine fresh;
    fresh.Mouse(0, 0);  // keep the script non-empty before the open step
    c.open(fresh);
    fresh.Mouse(0, 40);  // movement alone does not close the notice
    ASSERT_EQ(fresh.Run([] { StartUp(); }), Outcome::InputExhausted);
    auto line = [](const std::string& text) { return "║ " + text + std::string(31 - text.size(), ' ') + "║\n"; };
    std::string border;
    for (int i = 0; i < 32; ++i) border += "═";
    std::string want = "╔" + border + "╗\n";
    for (const char* text : {" ", " ", "        Wrenlet Label        ", " ", "      V 2.14   (c) 1993-2026", " ",
                             " Press Any Key or Click Mouse ", " ", " by WrenLet Software "})
      want += line(text);
    want += "╚" + border + "╝\n";
    EXPECT_EQ(fresh.Picture(23, 7, 56, 17) + "\n", want);
    fresh.Key('x');
    auto r = fresh.Run([] { ExitProgram(); });
    // The notice was already up; this second run shows it again and ends.
    EXPECT_EQ(r, Outcome::Ended);
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(fresh.Attr(40, 12), 0x0F);
    EXPECT_EQ(fresh.Char(40, 12), ' ');
    EXPECT_FALSE(fresh.CursorBlock());
  });
}

TEST_F(MainMenuTest, ExitNoticeEndsOnAClick) {
  m.Key('E').Click(headless::Left);
  auto r = Start();
  EXPECT_EQ(r, Outcome::Ended);
  EXPECT_EQ(r.Code, 0);
}

TEST_F(MainMenuTest, ChirpFollowsEveryChoiceEvenWithSoundOff) {
  m.Extended(scan::F1);  // F1: no entry, only the chirp
  Start();
  using M = std::vector<std::pair<int, std::int64_t>>;
  M chirp = {{1000, 50}, {500, 50}, {1000, 50}};
  M click = {{200, 10}};
  M want = click;
  want.insert(want.end(), chirp.begin(), chirp.end());
  EXPECT_EQ(m.Melody(), want);

  headless::Machine quiet;
  quiet.Extended(scan::F1);
  quiet.Run([] {
    PopupInit();
    SoundOn = false;
    MenuChoice = 1;
    MainMenu();
  });
  EXPECT_EQ(quiet.Melody(), chirp);
}

TEST_F(MainMenuTest, DeleteOpensSetUpLikeS) {
  m.Extended(scan::Delete);
  EXPECT_EQ(Start(), Outcome::InputExhausted);
  EXPECT_EQ(m.Text(30, 6, 9), "S = Sound");  // the Set Up box, its top on row 5
  EXPECT_EQ(m.Char(5, 4), ' ');              // the title is gone
  EXPECT_EQ(m.Char(24, 3), ' ');
}

}  // namespace
