#include <string>

#include "fixture.h"
#include "platform/console.h"
#include "support/cases.h"

using namespace platform;
using namespace popup;

using headless::Outcome;
using support::ForEachCase;

namespace {

class PopupCore : public Headless {};

TEST_F(PopupCore, MenuBoxGeometryShadowAndBar) {
  FourLines();
  MenuChoice = 2;
  auto r = m.Run([] { ShowMenu(-1, 10); });
  // The box stays up while the menu waits: read it at the moment input ran out.
  EXPECT_EQ(r, Outcome::InputExhausted);
  EXPECT_EQ(BoxX, 29);
  EXPECT_EQ(BoxY, 10);
  EXPECT_EQ(m.Picture(28, 9, 52, 16),
            "                         \n"
            " ╔════════════════════╗  \n"
            " ║  L = Labels        ║  \n"
            " ║  D = Address Data  ║  \n"
            " ║  S = Set Up        ║  \n"
            " ║  E = Exit Program  ║  \n"
            " ╚════════════════════╝  \n"
            "                         ");
  // The toolkit's own colours: black frame on green.
  EXPECT_EQ(m.Fg(29, 10), 0);
  EXPECT_EQ(m.Bg(29, 10), 2);
  // Highlight bar over columns 30 to 49 of the chosen row only.
  for (int col = 30; col <= 49; ++col) {
    EXPECT_EQ(m.Bg(col, 12), 7) << col;  // BarBg 15 shows as 7
    EXPECT_EQ(m.Fg(col, 12), 0) << col;
    EXPECT_EQ(m.Bg(col, 11), 2) << col;
  }
  EXPECT_EQ(m.Bg(29, 12), 2);
  EXPECT_EQ(m.Bg(50, 12), 2);
  // Shadow: column 51, rows 11 to 16; row 16, columns 30 to 51.
  for (int row = 11; row <= 16; ++row) EXPECT_EQ(m.Bg(51, row), 0) << row;
  for (int col = 30; col <= 51; ++col) EXPECT_EQ(m.Bg(col, 16), 0) << col;
  EXPECT_EQ(m.Bg(51, 10), 1);
  EXPECT_EQ(m.Bg(29, 16), 1);
  EXPECT_EQ(m.Bg(52, 12), 1);
  EXPECT_FALSE(m.CursorShown());
}

TEST_F(PopupCore, EmptyMenuIsOneBlankLineInASmallBox) {
  m.Key(key::Enter);
  ASSERT_EQ(m.Run([] { ShowMenu(5, 5); }), Outcome::Returned);
  MenuChoice = 0;
  m.ClearScript();
  m.Run([] { ShowMenu(5, 5); });
  EXPECT_EQ(PopupCount, 1);
  EXPECT_EQ(PopupWidth, 0);
  EXPECT_EQ(m.Picture(5, 5, 8, 7), "╔══╗\n║  ║\n╚══╝");
  EXPECT_EQ(m.Bg(6, 6), 7);
  EXPECT_EQ(m.Bg(7, 6), 7);
  EXPECT_EQ(m.Bg(8, 6), 2);
}

TEST_F(PopupCore, EmptyLinesInsideCountAndTrailingOnesDoNot) {
  PopupItems[1] = "one";
  PopupItems[3] = "three";
  MeasureItems();
  EXPECT_EQ(PopupCount, 3);
  EXPECT_EQ(PopupWidth, 5);
  PopupItems[3].Clear();
  MeasureItems();
  EXPECT_EQ(PopupCount, 1);
}

TEST_F(PopupCore, PlaceBoxCentresOnlyNegativeAxes) {
  struct Case {
    int x, y, width, count, wantX, wantY;
  } cases[] = {
      {-1, 10, 18, 4, 29, 10}, {-1, -1, 30, 9, 23, 7}, {5, -3, 75, 21, 5, 1}, {-1, 0, 1, 1, 38, 0}, {0, 3, 7, 2, 0, 3},
  };
  for (const auto& c : cases) {
    BoxX = static_cast<std::int16_t>(c.x);
    BoxY = static_cast<std::int16_t>(c.y);
    PopupWidth = static_cast<std::int16_t>(c.width);
    PopupCount = static_cast<std::uint8_t>(c.count);
    PlaceBox();
    EXPECT_EQ(BoxX, c.wantX) << c.x << "," << c.y;
    EXPECT_EQ(BoxY, c.wantY) << c.x << "," << c.y;
  }
}

TEST_F(PopupCore, ArrowsWrapAroundBothWays) {
  struct Case {
    int start;
    std::uint8_t scan;
    int want;
  } cases[] = {{4, scan::Down, 1}, {1, scan::Up, 4},   {2, scan::Down, 3},
               {3, scan::Up, 2},   {2, scan::Left, 2}, {2, scan::Right, 2}};
  for (const auto& c : cases) {
    FourLines();
    MenuChoice = static_cast<std::uint8_t>(c.start);
    m.ClearScript();
    m.Extended(c.scan).Key(key::Enter);
    ASSERT_EQ(m.Run([] { ShowMenu(-1, 10); }), Outcome::Returned);
    EXPECT_EQ(MenuChoice, c.want) << "from " << c.start << " scan " << int(c.scan);
    EXPECT_EQ(LastKey, key::Enter);
  }
}

TEST_F(PopupCore, OneLineMenuStaysOnItsLine) {
  PopupItems[1] = "only";
  MenuChoice = 1;
  m.Extended(scan::Down).Extended(scan::Up).Key(key::Enter);
  m.Run([] { ShowMenu(-1, -1); });
  EXPECT_EQ(MenuChoice, 1);
}

TEST_F(PopupCore, MenuChoiceOutOfRangeStartsOnLineOne) {
  for (int start : {0, 5, 200}) {
    FourLines();
    MenuChoice = static_cast<std::uint8_t>(start);
    m.ClearScript();
    m.Key(key::Enter);
    m.Run([] { ShowMenu(-1, 10); });
    EXPECT_EQ(MenuChoice, 1) << start;
  }
}

TEST_F(PopupCore, WhatEndsAMenu) {
  struct Case {
    const char* what;
    std::function<void(headless::Machine&)> input;
    int key;
  } cases[] = {
      {"letter upper-cased", [](headless::Machine& m) { m.Key('x'); }, 'X'},
      {"Esc", [](headless::Machine& m) { m.Key(key::Esc); }, key::Esc},
      {"left button", [](headless::Machine& m) { m.Click(headless::Left); }, key::Enter},
      {"right button", [](headless::Machine& m) { m.Click(headless::Right); }, key::Esc},
      {"Delete's scan code", [](headless::Machine& m) { m.Extended(scan::Delete); }, scan::Delete},
      {"F10's scan code", [](headless::Machine& m) { m.Extended(scan::F10); }, scan::F10},
      {"digit", [](headless::Machine& m) { m.Key('7'); }, '7'},
  };
  ForEachCase(cases, [&](const auto& c) {
    FourLines();
    MenuChoice = 3;
    m.ClearScript();
    c.input(m);
    ASSERT_EQ(m.Run([] { ShowMenu(-1, 10); }), Outcome::Returned);
    EXPECT_EQ(LastKey, c.key);
    EXPECT_EQ(MenuChoice, 3);
    EXPECT_EQ(PopupCount, 0);
    EXPECT_TRUE(PopupItems[1].empty());
  });
}

TEST_F(PopupCore, MenuRestoresTheScreenAndCursor) {
  SetForeground(14);
  PlaceCursor(3, 4);
  PutText("behind");
  std::string before = m.Picture(1, 1, 80, 25);
  int col = m.CursorCol(), row = m.CursorRow();
  FourLines();
  m.Key('q');
  m.Run([] { ShowMenu(-1, 2); });
  EXPECT_EQ(m.Picture(1, 1, 80, 25), before);
  EXPECT_EQ(m.Fg(3, 4), 14);
  EXPECT_EQ(m.CursorCol(), col);
  EXPECT_EQ(m.CursorRow(), row);
  EXPECT_EQ(ScreenDepth, 0);
}

TEST_F(PopupCore, MouseMovesTheBarAndClicksOnlyForVerticalMovesAndKeys) {
  FourLines();
  MenuChoice = 1;
  m.Mouse(0, 20).Mouse(0, 20).Mouse(40, 0).Mouse(0, -20).Key(key::Enter);
  m.Run([] { ShowMenu(-1, 10); });
  EXPECT_EQ(MenuChoice, 2);
  // Clicks: two downs, one up and Enter; none for the sideways push.
  int clicks = 0;
  for (auto [hz, ms] : m.Melody()) {
    EXPECT_EQ(hz, 200);
    EXPECT_EQ(ms, 10);
    ++clicks;
  }
  EXPECT_EQ(clicks, 4);
}

TEST_F(PopupCore, ArrowKeysLeftAndRightClick) {
  FourLines();
  m.Extended(scan::Left).Extended(scan::Right).Key(key::Enter);
  m.Run([] { ShowMenu(-1, 10); });
  EXPECT_EQ(m.Melody().size(), 3u);
}

TEST_F(PopupCore, SilentWithSoundOff) {
  FourLines();
  SoundOn = false;
  m.Extended(scan::Down).Key(key::Enter);
  m.Run([] { ShowMenu(-1, 10); });
  EXPECT_TRUE(m.Tones().empty());
}

TEST_F(PopupCore, TypedAheadKeyIsTakenByTheMenuAtOnce) {
  FourLines();
  m.TypeAhead("d");
  ASSERT_EQ(m.Run([] { ShowMenu(-1, 10); }), Outcome::Returned);
  EXPECT_EQ(LastKey, 'D');
}

TEST_F(PopupCore, NoticeCodesAreKeptAsRead) {
  struct Case {
    const char* what;
    std::function<void(headless::Machine&)> input;
    int key;
    int keysLeft;
  } cases[] = {
      {"Enter", [](headless::Machine& m) { m.Key(key::Enter); }, 13, 0},
      {"left click", [](headless::Machine& m) { m.Click(headless::Left); }, 174, 0},
      {"right click", [](headless::Machine& m) { m.Click(headless::Right); }, 175, 0},
      {"q not upper-cased", [](headless::Machine& m) { m.Key('q'); }, 'q', 0},
      {"F1 leaves its scan code", [](headless::Machine& m) { m.Extended(scan::F1); }, 0, 1},
      {"movement ignored", [](headless::Machine& m) { m.Mouse(50, 0).Mouse(0, -50).Key('z'); }, 'z', 0},
  };
  ForEachCase(cases, [&](const auto& c) {
    PopupItems[1] = "notice";
    m.ClearScript();
    c.input(m);
    ASSERT_EQ(m.Run([] { ShowNotice(-1, -1); }), Outcome::Returned);
    EXPECT_EQ(LastKey, c.key);
    EXPECT_EQ(machine::PendingKeyCount(), c.keysLeft);
    if (c.keysLeft) {
      EXPECT_EQ(GetKey(), 59);
    }
  });
}

TEST_F(PopupCore, NoticeIgnoresTypeAheadAndAHeldButton) {
  PopupItems[1] = "notice";
  m.TypeAhead("abc");
  machine::DeliverMouse(0, 0, headless::Left);
  MouseState();  // the button from the previous dialog is still down
  m.Release().Key('k');
  ASSERT_EQ(m.Run([] { ShowNotice(-1, -1); }), Outcome::Returned);
  EXPECT_EQ(LastKey, 'k');
}

TEST_F(PopupCore, ScreenStackKeepsTenAndReplacesTheNewest) {
  std::string screens[12];
  for (int i = 0; i < 12; ++i) {
    PlaceCursor(1, 1);
    PutNumber(i);
    screens[i] = m.Picture(1, 1, 80, 25);
    SaveScreen();
  }
  EXPECT_EQ(ScreenDepth, 10);
  PutText("later");
  CloseBox();  // level 10 holds the newest copy (screen 11)
  EXPECT_EQ(m.Picture(1, 1, 80, 25), screens[11]);
  CloseBox();
  EXPECT_EQ(m.Picture(1, 1, 80, 25), screens[8]);
  ClearPage();
  EXPECT_EQ(ScreenDepth, 0);
  PopupItems[2] = "x";
  CloseBox();  // nothing saved: still empties the lines
  EXPECT_EQ(PopupCount, 0);
  EXPECT_TRUE(PopupItems[2].empty());
}

TEST_F(PopupCore, ClearPageAndCloseDown) {
  ScreenBg = 4;
  SaveScreen();
  ClearPage();
  EXPECT_EQ(ScreenDepth, 0);
  EXPECT_EQ(m.CursorCol(), 1);
  EXPECT_EQ(m.CursorRow(), 1);
  for (int row : {1, 25})
    for (int col : {1, 80}) EXPECT_EQ(m.Bg(col, row), 4);
  auto r = m.Run([] { CloseDown(); });
  EXPECT_EQ(r, Outcome::Ended);
  EXPECT_EQ(r.Code, 0);
  EXPECT_EQ(m.Attr(40, 12), 0x0F);
}

TEST_F(PopupCore, CursorShapesFollowTheVideoMode) {
  CursorBig();
  EXPECT_EQ(machine::Cursor.StartLine, 0);
  EXPECT_EQ(machine::Cursor.EndLine, 7);
  CursorNormal();
  EXPECT_EQ(machine::Cursor.StartLine, 6);
  EXPECT_EQ(machine::Cursor.EndLine, 7);
  machine::SetVideoMode(7);
  CursorBig();
  EXPECT_EQ(machine::Cursor.EndLine, 13);
  CursorNormal();
  EXPECT_EQ(machine::Cursor.StartLine, 12);
  HideCursor();
  EXPECT_EQ(m.CursorRow(), 26);
  EXPECT_FALSE(m.CursorShown());
}

TEST_F(PopupCore, LongItemKeepsSeventySixCharacters) {
  PopupItems[1] = std::string(90, 'a');
  EXPECT_EQ(PopupItems[1].size(), 76u);
}

}  // namespace
