#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"
#include "platform/console.h"
#include "shell/main_menu.h"
#include "shell/settings.h"
#include "support/cases.h"

using namespace platform;
using namespace popup;
using namespace shell;

using headless::Outcome;
using support::ForEachCase;
using Script = std::function<void(headless::Machine&)>;
using M = std::vector<std::pair<int, std::int64_t>>;

namespace {

const M Confirm = {{1000, 80}, {2000, 80}, {4000, 80}};

class SetUpMenu : public Headless {
 protected:
  SetUpMenu() {
    // The shell's scheme, as the program runs the menu.
    SetShellColours();
    ClearPage();
  }
  headless::Result Run() {
    return m.Run([] { SettingsMenu(); });
  }
  // The bar covers the interior of the menu box on one row.
  bool BarOnRow(int row) const {
    for (int col = 29; col <= 50; ++col)
      if (m.Bg(col, row) != 0 || m.Fg(col, row) != 13) return false;
    return true;
  }
  static bool OnlyClicks(const M& melody) {
    for (auto [hz, ms] : melody)
      if (hz != 200 || ms != 10) return false;
    return true;
  }
};

TEST_F(SetUpMenu, BoxCentredWithItsTopOnRowFiveOnAClearedPage) {
  PlaceCursor(3, 3);
  PutText("the page before");
  MenuChoice = 3;
  ASSERT_EQ(Run(), Outcome::InputExhausted);
  EXPECT_EQ(BoxX, 28);
  EXPECT_EQ(BoxY, 5);
  EXPECT_EQ(m.Picture(28, 5, 51, 11),
            "╔══════════════════════╗\n"
            "║ S = Sound            ║\n"
            "║ C = Cursor           ║\n"
            "║ B = Background Color ║\n"
            "║ P = Printer          ║\n"
            "║ Q = Quit             ║\n"
            "╚══════════════════════╝");
  EXPECT_EQ(m.Text(3, 3, 15), std::string(15, ' '));
  EXPECT_EQ(m.Bg(3, 3), 1);
  // Entering the menu starts on line 1, whatever MenuChoice held.
  EXPECT_EQ(MenuChoice, 1);
  EXPECT_TRUE(BarOnRow(6));
  EXPECT_FALSE(BarOnRow(7));
}

TEST_F(SetUpMenu, WaysOut) {
  struct Case {
    const char* what;
    Script input;
  } cases[] = {
      {"Q", [](headless::Machine& m) { m.Key('Q'); }},
      {"q", [](headless::Machine& m) { m.Key('q'); }},
      {"Esc", [](headless::Machine& m) { m.Key(key::Esc); }},
      {"right button", [](headless::Machine& m) { m.Click(headless::Right); }},
      {"Enter on the Quit line from above", [](headless::Machine& m) { m.Extended(scan::Up).Key(key::Enter); }},
      {"Enter on the Quit line from below",
       [](headless::Machine& m) {
         m.Extended(scan::Down).Extended(scan::Down).Extended(scan::Down).Extended(scan::Down).Key(key::Enter);
       }},
      {"left button on the Quit line", [](headless::Machine& m) { m.Extended(scan::Up).Click(headless::Left); }},
      {"Page Down's scan code is Q", [](headless::Machine& m) { m.Extended(scan::PgDn); }},
  };
  ForEachCase(cases, [&](const auto& c) {
    headless::Machine fresh;
    PopupInit();
    c.input(fresh);
    ASSERT_EQ(fresh.Run([] { SettingsMenu(); }), Outcome::Returned);
    EXPECT_EQ(LastKey, EvCancel);
    EXPECT_TRUE(OnlyClicks(fresh.Melody()));  // no question, no tune
    EXPECT_EQ(ScreenDepth, 0);
  });
}

// The main menu shows its line MenuChoice: from the Quit line, and from
// the Printer line above it, that is Exit Program; from another line, that
// line.
TEST_F(SetUpMenu, LeavingPutsTheMainMenuBarOnExitFromTheLastTwoLines) {
  struct Case {
    const char* what;
    Script input;
    int choice;
  } cases[] = {
      {"Enter on the Quit line", [](headless::Machine& m) { m.Extended(scan::Up).Key(key::Enter); }, 4},
      {"Esc on the Quit line", [](headless::Machine& m) { m.Extended(scan::Up).Key(key::Esc); }, 4},
      {"Q on the Printer line", [](headless::Machine& m) { m.Extended(scan::Up).Extended(scan::Up).Key('Q'); }, 4},
      {"Q on the Cursor line", [](headless::Machine& m) { m.Extended(scan::Down).Key('Q'); }, 2},
  };
  ForEachCase(cases, [&](const auto& c) {
    headless::Machine fresh;
    PopupInit();
    c.input(fresh);
    ASSERT_EQ(fresh.Run([] { SettingsMenu(); }), Outcome::Returned);
    EXPECT_EQ(MenuChoice, c.choice);
  });
}

TEST_F(SetUpMenu, WhatAsksWhichQuestion) {
  const std::string sound = "Do you want Sound (Y/N)";
  const std::string cursor = "Do you want a big Cursor (Y/N)";
  const std::string background = "Do you want the Back Ground Color off (Y/N)";
  struct Case {
    const char* what;
    Script input;
    const std::string& prompt;
    int boxX;
  } cases[] = {
      {"S", [](headless::Machine& m) { m.Key('S'); }, sound, 27},
      {"s", [](headless::Machine& m) { m.Key('s'); }, sound, 27},
      {"c", [](headless::Machine& m) { m.Key('c'); }, cursor, 23},
      {"b", [](headless::Machine& m) { m.Key('b'); }, background, 17},
      {"Delete is S", [](headless::Machine& m) { m.Extended(scan::Delete); }, sound, 27},
      {"F9 is C", [](headless::Machine& m) { m.Extended(scan::F9); }, cursor, 23},
      {"F8 is B", [](headless::Machine& m) { m.Extended(scan::F8); }, background, 17},
      {"Enter on line 1", [](headless::Machine& m) { m.Key(key::Enter); }, sound, 27},
      {"left button on line 1", [](headless::Machine& m) { m.Click(headless::Left); }, sound, 27},
      {"Enter on line 2", [](headless::Machine& m) { m.Extended(scan::Down).Key(key::Enter); }, cursor, 23},
      {"Enter on line 3",
       [](headless::Machine& m) { m.Extended(scan::Up).Extended(scan::Up).Extended(scan::Up).Key(key::Enter); },
       background, 17},
  };
  ForEachCase(cases, [&](const auto& c) {
    headless::Machine fresh;
    PopupInit();
    c.input(fresh);
    ASSERT_EQ(fresh.Run([] { SettingsMenu(); }), Outcome::InputExhausted);
    EXPECT_EQ(BoxY, 5);
    EXPECT_EQ(BoxX, c.boxX);
    EXPECT_EQ(fresh.Text(c.boxX + 2, 6, static_cast<int>(c.prompt.size())), c.prompt);
    EXPECT_EQ(fresh.Char(c.boxX, 7), 200);  // a one-line box
  });
}

TEST_F(SetUpMenu, ALineChosenWithEnterAsksOnceAndTheBarStaysThere) {
  // Line 2 with Enter, answered; then B by letter, answered.
  m.Extended(scan::Down).Key(key::Enter).Key('n').Key('B').Key('n');
  ASSERT_EQ(Run(), Outcome::InputExhausted);
  // Back in the menu, not in a second question, with the bar on line 2.
  EXPECT_EQ(m.Text(30, 6, 9), "S = Sound");
  EXPECT_EQ(MenuChoice, 2);
  EXPECT_TRUE(BarOnRow(7));
  EXPECT_FALSE(BarOnRow(6));
  EXPECT_FALSE(BarOnRow(8));
}

TEST_F(SetUpMenu, BackgroundAnswerRepaintsThePageAtOnce) {
  struct Case {
    const char* what;
    int before;
    Script answer;
    int want;
  } cases[] = {
      {"y", 1, [](headless::Machine& m) { m.Key('y'); }, 0},
      {"Y", 1, [](headless::Machine& m) { m.Key('Y'); }, 0},
      {"left button", 1, [](headless::Machine& m) { m.Click(headless::Left); }, 0},
      {"n turns black to blue", 0, [](headless::Machine& m) { m.Key('n'); }, 1},
      {"right button", 0, [](headless::Machine& m) { m.Click(headless::Right); }, 1},
      {"N keeps blue", 1, [](headless::Machine& m) { m.Key('N'); }, 1},
  };
  ForEachCase(cases, [&](const auto& c) {
    ScreenBg = static_cast<std::uint8_t>(c.before);
    ClearPage();
    PlaceCursor(10, 12);
    PutText("old text");
    m.ClearScript();
    c.answer(m);
    const std::size_t tonesBefore = m.Tones().size();
    ASSERT_EQ(m.Run([] { AskBackground(); }), Outcome::Returned);
    EXPECT_EQ(ScreenBg, c.want);
    for (auto [col, row] : {std::pair{1, 1}, {80, 25}, {10, 12}, {40, 6}})
      EXPECT_EQ(m.Bg(col, row), c.want) << "at " << col << "," << row;
    EXPECT_EQ(m.Text(10, 12, 8), std::string(8, ' '));
    EXPECT_EQ(ScreenDepth, 0);
    // The tune follows the repaint, and nothing else sounds.
    std::vector<int> hz;
    for (std::size_t i = tonesBefore; i < m.Tones().size(); ++i) hz.push_back(m.Tones()[i].Hz);
    EXPECT_EQ(hz, (std::vector<int>{1000, 2000, 4000, 0}));
  });
}

TEST_F(SetUpMenu, MenuIsDrawnOnTheBlackPage) {
  m.Key('B').Key('y');
  ASSERT_EQ(Run(), Outcome::InputExhausted);
  EXPECT_EQ(ScreenBg, 0);
  EXPECT_EQ(m.Bg(1, 1), 0);
  EXPECT_EQ(m.Bg(80, 25), 0);
  EXPECT_EQ(m.Bg(27, 7), 0);
  EXPECT_EQ(m.Char(28, 5), 201);
  EXPECT_EQ(m.Bg(30, 7), 2);
  EXPECT_TRUE(BarOnRow(6));
}

TEST_F(SetUpMenu, CursorAnswerSetsTheShape) {
  struct Case {
    const char* what;
    Script answer;
    bool block;
  } cases[] = {
      {"y", [](headless::Machine& m) { m.Key('y'); }, true},
      {"n", [](headless::Machine& m) { m.Key('n'); }, false},
      {"left button", [](headless::Machine& m) { m.Click(headless::Left); }, true},
      {"right button", [](headless::Machine& m) { m.Click(headless::Right); }, false},
  };
  for (bool startBig : {false, true}) {
    ForEachCase(cases, [&](const auto& c) {
      if (startBig) CursorBig();
      else CursorNormal();
      m.ClearScript();
      c.answer(m);
      ASSERT_EQ(m.Run([] { AskCursor(); }), Outcome::Returned);
      EXPECT_EQ(m.CursorBlock(), c.block) << "from big " << startBig;
    });
  }
}

TEST_F(SetUpMenu, CursorThroughTheMenu) {
  m.Key('c').Key('y');
  ASSERT_EQ(Run(), Outcome::InputExhausted);
  EXPECT_TRUE(m.CursorBlock());
  const M melody = m.Melody();
  ASSERT_GE(melody.size(), 3u);
  EXPECT_EQ(M(melody.end() - 3, melody.end()), Confirm);
}

TEST_F(SetUpMenu, SoundOnIsConfirmedAndSoundOffIsSilent) {
  m.Key('n');
  ASSERT_EQ(m.Run([] { AskSound(); }), Outcome::Returned);
  EXPECT_FALSE(SoundOn);
  EXPECT_TRUE(m.Tones().empty());

  m.ClearScript();
  m.Key('y');
  ASSERT_EQ(m.Run([] { AskSound(); }), Outcome::Returned);
  EXPECT_TRUE(SoundOn);
  EXPECT_EQ(m.Melody(), Confirm);
}

TEST_F(SetUpMenu, WithSoundOffTheOtherQuestionsHaveNoTune) {
  m.Key('S').Key('n').Key('C').Key('y').Key('B').Key('y').Key('Q');
  ASSERT_EQ(Run(), Outcome::Returned);
  EXPECT_FALSE(SoundOn);
  EXPECT_TRUE(m.CursorBlock());
  EXPECT_EQ(ScreenBg, 0);
  // Only the menu's click for S, heard before sound went off.
  EXPECT_EQ(m.Melody(), (M{{200, 10}}));
}

TEST_F(SetUpMenu, EachAnswerWithSoundOnIsClickedAndConfirmed) {
  m.Key('S').Key('y').Key('Q');
  ASSERT_EQ(Run(), Outcome::Returned);
  M want = {{200, 10}};
  want.insert(want.end(), Confirm.begin(), Confirm.end());
  want.push_back({200, 10});
  EXPECT_EQ(m.Melody(), want);
}

TEST(SetUpThroughTheMainMenu, LeavingByTheQuitLinePutsTheMainMenuBarOnExit) {
  headless::Machine m;
  m.Key('S').Extended(scan::Up).Key(key::Enter);
  ASSERT_EQ(m.Run([] { StartUp(); }), Outcome::InputExhausted);
  EXPECT_EQ(MenuChoice, 4);
  EXPECT_EQ(m.Char(29, 10), 201);  // the main menu box is back
  EXPECT_EQ(m.Text(31, 14, 18), " E = Exit Program ");
  for (int col = 30; col <= 49; ++col) {
    EXPECT_EQ(m.Fg(col, 14), 13) << col;
    EXPECT_EQ(m.Bg(col, 14), 0) << col;
    EXPECT_EQ(m.Bg(col, 11), 2) << col;
  }
  EXPECT_EQ(m.Char(24, 3), ' ');  // drawn on the page Set Up left, no title

  // Enter there now takes the exit.
  m.Key(key::Enter).Key('x');
  EXPECT_EQ(m.Run([] { MainMenu(); }), Outcome::Ended);
}

}  // namespace
