// A pointer the user can see (a terminal's): the menus follow where it is,
// the dialogs' buttons keep their meaning wherever it is, and the driver
// still answers as before.
#include <functional>
#include <string>

#include "fixture.h"
#include "platform/console.h"
#include "popup/dialogs.h"
#include "support/cases.h"

using namespace platform;
using namespace popup;

using headless::Outcome;
using support::ForEachCase;

namespace {

// The row (11 to 14) the bar is on, 0 for none.
int BarRow(const headless::Machine& m) {
  int found = 0;
  for (int row = 11; row <= 14; ++row)
    if (m.Bg(30, row) == 7 && m.Bg(49, row) == 7) found = found ? -1 : row;
  return found;
}

class Pointer : public Headless {};

TEST_F(Pointer, TheMenuHighlightGoesWhereThePointerIs) {
  struct Case {
    const char* what;
    std::function<void(headless::Machine&)> input;
    int choice;         // MenuChoice when the menu closes
    std::uint8_t last;  // LastKey then
  } cases[] = {
      {"onto line 3, then Enter", [](headless::Machine& m) { m.PointAt(40, 13).Key(key::Enter); }, 3, key::Enter},
      {"its first report lands on line 2", [](headless::Machine& m) { m.PointAt(31, 12).Key(key::Enter); }, 2,
       key::Enter},
      {"below the box and further down moves nothing",
       [](headless::Machine& m) { m.PointAt(40, 18).PointAt(40, 19).PointAt(40, 20).PointAt(40, 21).Key(key::Enter); },
       1, key::Enter},
      {"onto line 2, then away to the right: it stays on 2",
       [](headless::Machine& m) { m.PointAt(40, 12).PointAt(60, 12).PointAt(60, 14).Key(key::Enter); }, 2, key::Enter},
      {"the frame is not a line", [](headless::Machine& m) { m.PointAt(29, 13).PointAt(50, 14).Key(key::Enter); }, 1,
       key::Enter},
      {"a left click on line 2 chooses it", [](headless::Machine& m) { m.PointAt(45, 12).Click(headless::Left); }, 2,
       key::Enter},
      {"a left click on line 4 with the pointer arriving in the same report",
       [](headless::Machine& m) { m.PointAt(60, 3).PointAt(33, 14).Click(headless::Left); }, 4, key::Enter},
      {"a left click outside is Enter on the highlighted line",
       [](headless::Machine& m) { m.Extended(scan::Up).PointAt(40, 21).Click(headless::Left); }, 4, key::Enter},
      {"a right click on a line is Esc, the highlight where it was",
       [](headless::Machine& m) {
         m.PointAt(40, 10).PointAt(40, 9).Extended(scan::Down).PointAt(70, 20).Click(headless::Right);
       },
       2, key::Esc},
      {"the wheel moves a line a notch", [](headless::Machine& m) { m.PointAt(40, 11).Wheel(2).Key(key::Enter); }, 3,
       key::Enter},
      {"the wheel up from line 1 wraps to 4", [](headless::Machine& m) { m.PointAt(70, 20).Wheel(-1).Key(key::Enter); },
       4, key::Enter},
      {"keys still move the bar from where the pointer put it",
       [](headless::Machine& m) { m.PointAt(40, 13).Extended(scan::Down).Key(key::Enter); }, 4, key::Enter},
      {"letters still choose", [](headless::Machine& m) { m.PointAt(40, 13).Key('e'); }, 3, 'E'},
  };
  ForEachCase(cases, [&](const auto& c) {
    headless::Machine fresh;
    PopupInit();
    FourLines();
    MenuChoice = 1;
    c.input(fresh);
    ASSERT_EQ(fresh.Run([] { ShowMenu(-1, 10); }), Outcome::Returned);
    EXPECT_EQ(MenuChoice, c.choice);
    EXPECT_EQ(LastKey, c.last);
  });
}

TEST_F(Pointer, TheBarIsDrawnUnderThePointerAndClicksOnlyWhenItMoves) {
  FourLines();
  MenuChoice = 1;
  m.PointAt(40, 13);
  ASSERT_EQ(m.Run([] { ShowMenu(-1, 10); }), Outcome::InputExhausted);
  EXPECT_EQ(BarRow(m), 13);
  EXPECT_EQ(m.Melody().size(), 1u);  // the key click of one move

  // Along line 3, then off the box: no move, no click.
  m.PointAt(45, 13).PointAt(49, 13).PointAt(55, 13).PointAt(55, 20);
  ASSERT_EQ(m.Run([] {
    MenuChoice = 3;
    ShowMenu(-1, 10);
  }),
            Outcome::InputExhausted);
  EXPECT_EQ(BarRow(m), 13);
  EXPECT_EQ(m.Melody().size(), 1u);

  m.PointAt(30, 11);
  ASSERT_EQ(m.Run([] {
    MenuChoice = 3;
    ShowMenu(-1, 10);
  }),
            Outcome::InputExhausted);
  EXPECT_EQ(BarRow(m), 11);
  EXPECT_EQ(m.Melody().size(), 2u);
}

TEST_F(Pointer, DialogButtonsMeanTheSameWhereverThePointerIs) {
  struct Where {
    const char* what;
    int col, row;
  } places[] = {{"inside the box", 40, 12}, {"on its frame", 30, 11}, {"far outside", 2, 24}};
  ForEachCase(places, [&](const Where& p) {
    for (int button : {headless::Left, headless::Right}) {
      SCOPED_TRACE(button == headless::Left ? "left" : "right");
      PopupItems[1] = "Are you sure?";
      m.ClearScript();
      m.PointAt(p.col, p.row).PointAt(p.col + 1, p.row).Click(button);
      ASSERT_EQ(m.Run([] { AskYesNo(-1, -1); }), Outcome::Returned);
      EXPECT_EQ(Response, button == headless::Left ? "Y" : "N");

      PopupItems[1] = "Press Any Key";
      m.ClearScript();
      m.PointAt(p.col, p.row + 1).Click(button);
      ASSERT_EQ(m.Run([] { ShowNotice(-1, -1); }), Outcome::Returned);
      EXPECT_EQ(LastKey, button == headless::Left ? EvSelect : EvCancel);

      PopupItems[1] = "Type here";
      m.ClearScript();
      m.Type("ab").PointAt(p.col, p.row).Click(button);
      ASSERT_EQ(m.Run([] { AskText(-1, -1); }), Outcome::Returned);
      EXPECT_EQ(LastKey, button == headless::Left ? key::Enter : key::Esc);
      EXPECT_EQ(Response, "ab");
    }
  });
}

TEST_F(Pointer, TheDriverStillAnswersButtonsAndTheReleaseWait) {
  m.PointAt(10, 5).Press(headless::Left);
  ASSERT_EQ(m.Run([] {
    ReadEvent();
    ReadEvent();
  }),
            Outcome::Returned);
  EXPECT_EQ(LastKey, EvSelect);
  EXPECT_TRUE(LeftDown);
  // The release wait holds the next event until the button is up.
  m.TypeAhead("a");
  EXPECT_EQ(m.Run([] { ReadEvent(); }), Outcome::InputExhausted);
  m.PointAt(11, 5).Release();
  EXPECT_EQ(m.Run([] { ReadEvent(); }), Outcome::Returned);
  EXPECT_FALSE(LeftDown);
  EXPECT_EQ(LastKey, 'a');
  // Movement of the visible pointer is still movement in driver units.
  MouseMoveTo(320, 100);
  m.PointAt(12, 6);
  ASSERT_EQ(m.Run([] { ReadEvent(); }), Outcome::Returned);
  EXPECT_EQ(LastKey, EvDown);
  EXPECT_TRUE(PointerMoved);
  int col = 0, row = 0;
  ASSERT_TRUE(PointerCell(col, row));
  EXPECT_EQ(col, 12);
  EXPECT_EQ(row, 6);
}

TEST_F(Pointer, NoVisiblePointerUntilTheDisplayShowsOne) {
  int col = 0, row = 0;
  EXPECT_FALSE(PointerCell(col, row));
  m.Mouse(0, 40);
  ASSERT_EQ(m.Run([] { ReadEvent(); }), Outcome::Returned);
  EXPECT_EQ(LastKey, EvDown);
  EXPECT_FALSE(PointerMoved);
  EXPECT_FALSE(PointerCell(col, row));
}

}  // namespace
