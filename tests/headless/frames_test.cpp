#include <string>
#include <utility>
#include <vector>

#include "fixture.h"
#include "platform/console.h"
#include "platform/glyphs.h"
#include "popup/frames.h"
#include "shell/main_menu.h"

using namespace platform;
using namespace popup;
using namespace shell;

namespace {

class Frames : public Headless {
 protected:
  Frames() { SetShellColours(); }
  // Covers columns left..right of rows top..bottom with x, to show what a
  // frame clears and what it leaves.
  static void Scribble(int left, int top, int right, int bottom) {
    for (int row = top; row <= bottom; ++row) {
      PlaceCursor(left, row);
      PutText(std::string(static_cast<std::size_t>(right - left + 1), 'x'));
    }
  }
};

TEST_F(Frames, PanelBorderShadowAndFinalCursor) {
  ShadowColor = 3;  // distinct from the page, the panel and the page text
  Scribble(31, 1, 49, 7);
  PopupItems[1] = "kept";
  DrawFrame(32, 2, 47, 5);
  EXPECT_EQ(m.Picture(31, 1, 49, 7),
            "xxxxxxxxxxxxxxxxxxx\n"
            "x╔══════════════╗xx\n"
            "x║              ║ x\n"
            "x║              ║ x\n"
            "x╚══════════════╝ x\n"
            "xx                x\n"
            "xxxxxxxxxxxxxxxxxxx");
  // Border in the frame colour on the panel, interior cleared on the panel.
  for (auto [col, row] : {std::pair{32, 2}, {40, 2}, {47, 2}, {32, 3}, {47, 4}, {32, 5}, {40, 5}, {47, 5}}) {
    EXPECT_EQ(m.Fg(col, row), 14) << col << "," << row;
    EXPECT_EQ(m.Bg(col, row), 2) << col << "," << row;
  }
  for (int row = 3; row <= 4; ++row)
    for (int col = 33; col <= 46; ++col) EXPECT_EQ(m.Bg(col, row), 2) << col << "," << row;
  // Shadow: column 48 on rows 3 to 6 and row 6 from column 33 to 48.
  for (int row = 3; row <= 6; ++row) EXPECT_EQ(m.Bg(48, row), 3) << row;
  for (int col = 33; col <= 48; ++col) EXPECT_EQ(m.Bg(col, 6), 3) << col;
  EXPECT_EQ(m.Bg(48, 2), 1);
  EXPECT_EQ(m.Bg(32, 6), 1);
  EXPECT_EQ(m.Bg(49, 4), 1);
  EXPECT_EQ(m.Bg(48, 7), 1);
  // The one cell written last, under the corner, in shadow on shadow; the
  // cursor back on it, both colours left at the shadow's, the whole screen
  // as window.
  EXPECT_EQ(m.Attr(47, 6), 0x33);
  EXPECT_EQ(m.Attr(46, 6), 0x3F);
  EXPECT_EQ(m.CursorCol(), 47);
  EXPECT_EQ(m.CursorRow(), 6);
  EXPECT_EQ(platform::Console.TextAttr, 0x33);
  EXPECT_EQ(platform::Console.Left, 1);
  EXPECT_EQ(platform::Console.Top, 1);
  EXPECT_EQ(platform::Console.Right, 80);
  EXPECT_EQ(platform::Console.Bottom, 25);
  // Nothing saved, nothing of the item lines touched.
  EXPECT_EQ(ScreenDepth, 0);
  EXPECT_EQ(PopupItems[1], "kept");
}

TEST_F(Frames, NarrowAndFlatFrames) {
  struct Case {
    int x1, y1, x2, y2;
    const char* picture;
  } cases[] = {
      {10, 10, 11, 13, "╔╗\n║║\n║║\n╚╝"},  // two wide: corners meet, sides stay
      {10, 10, 15, 11, "╔════╗\n╚════╝"},  // two tall: no side characters
      {10, 10, 11, 11, "╔╗\n╚╝"},
  };
  for (const auto& c : cases) {
    ClearPage();
    DrawFrame(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(m.Picture(c.x1, c.y1, c.x2, c.y2), c.picture) << c.x2 << "," << c.y2;
    // Nothing beyond the corners, the shadow one column right and one row down.
    EXPECT_EQ(m.Char(c.x2 + 1, c.y1), ' ');
    EXPECT_EQ(m.Char(c.x1, c.y2 + 1), ' ');
    EXPECT_EQ(m.Bg(c.x2 + 1, c.y1 + 1), 0);
    EXPECT_EQ(m.Bg(c.x2 + 1, c.y2 + 1), 0);
    EXPECT_EQ(m.Bg(c.x1 + 1, c.y2 + 1), 0);
    EXPECT_EQ(m.Bg(c.x2 + 1, c.y1), 1);
    EXPECT_EQ(m.Bg(c.x1, c.y2 + 1), 1);
    EXPECT_EQ(m.CursorCol(), c.x2);
    EXPECT_EQ(m.CursorRow(), c.y2 + 1);
  }
}

TEST_F(Frames, FrameAtTheBottomRightEdgeDoesNotScroll) {
  PlaceCursor(1, 1);
  PutText("top line");
  DrawFrame(60, 20, 79, 24);
  EXPECT_EQ(m.Text(1, 1, 8), "top line");
  EXPECT_EQ(m.Char(60, 20), glyph::DoubleTopLeft);
  EXPECT_EQ(m.Char(79, 24), glyph::DoubleBottomRight);
  EXPECT_EQ(m.Bg(80, 25), 0);
  EXPECT_EQ(m.Bg(61, 25), 0);
  EXPECT_EQ(m.Bg(60, 25), 1);
  EXPECT_EQ(m.CursorCol(), 79);
  EXPECT_EQ(m.CursorRow(), 25);
}

TEST_F(Frames, ConfirmTuneRisesInThreeStepsWithoutGaps) {
  ConfirmTune();
  using M = std::vector<std::pair<int, std::int64_t>>;
  EXPECT_EQ(m.Melody(), (M{{1000, 80}, {2000, 80}, {4000, 80}}));
  // One tone replaces the next directly; silence only at the end.
  std::vector<std::pair<std::int64_t, int>> changes;
  for (const auto& t : m.Tones()) changes.emplace_back(t.AtMs, t.Hz);
  EXPECT_EQ(changes, (std::vector<std::pair<std::int64_t, int>>{{0, 1000}, {80, 2000}, {160, 4000}, {240, 0}}));
  EXPECT_EQ(m.Now(), 240);
}

TEST_F(Frames, ConfirmTuneWithSoundOffIsSilentAndTakesNoTime) {
  SoundOn = false;
  ConfirmTune();
  EXPECT_TRUE(m.Tones().empty());
  EXPECT_EQ(m.Now(), 0);
}

}  // namespace
