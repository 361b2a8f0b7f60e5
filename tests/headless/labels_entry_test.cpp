#include <string>

#include "labels/address_entry.h"
#include "labels/free_style_entry.h"
#include "labels_fixture.h"
#include "platform/console.h"
#include "support/cases.h"

using namespace platform;
using namespace popup;
using namespace shell;
using namespace labels;

using headless::Outcome;
using labels_test::LabelFixture;
using support::ForEachCase;

namespace {

class LabelEntry : public LabelFixture {
 protected:
  void Fill(const std::string& prefix) {
    for (int k = 1; k <= LabelLineCount; ++k) LabelLines[k] = prefix + std::to_string(k);
  }
};

TEST_F(LabelEntry, ReturnAddressThenToAddressBelowIt) {
  Answer({"Ann Lee", "12 Oak St", "Dover DE", "19901", "Bob Roe", "9 Elm Rd", "Erie  PA", "16501"});
  ASSERT_EQ(m.Run([] {
    EnterReturnAddress();
    EnterToAddress();
  }),
            Outcome::Returned);
  EXPECT_EQ(m.Row(1), "Return Address-Enter Name  .  .  . Ann Lee" + std::string(38, ' '));
  EXPECT_EQ(m.Text(1, 2, 44), "Return Address-Enter Street.  .  . 12 Oak St");
  EXPECT_EQ(m.Text(1, 3, 43), "Return Address-Enter City & State. Dover DE");
  EXPECT_EQ(m.Text(1, 4, 40), "Return Address-Enter Zip Code .  . 19901");
  EXPECT_EQ(m.Row(5), std::string(80, ' '));
  EXPECT_EQ(m.Row(6), std::string(80, ' '));
  EXPECT_EQ(m.Text(1, 7, 33), "To - Enter Name  *  *  * Bob Roe ");
  EXPECT_EQ(m.Text(1, 8, 33), "To - Enter Street*  *  * 9 Elm Rd");
  EXPECT_EQ(m.Text(1, 9, 33), "To - Enter City & State* Erie  PA");
  EXPECT_EQ(m.Text(1, 10, 31), "To Zip Code*  *  *  *  * 16501 ");
  EXPECT_EQ(m.Row(11), std::string(80, ' '));
  // Page colours throughout.
  EXPECT_EQ(m.Fg(1, 1), 15);
  EXPECT_EQ(m.Bg(36, 1), 1);
  EXPECT_EQ(m.Bg(80, 25), 1);

  const char* want[] = {"", "Ann Lee", "12 Oak St", "Dover DE", "19901", "Bob Roe", "9 Elm Rd", "Erie  PA", "16501"};
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(LabelLines[k], want[k]) << k;
  EXPECT_EQ(m.CursorCol(), 1);
  EXPECT_EQ(m.CursorRow(), 11);
}

TEST_F(LabelEntry, ReturnAddressEndsOnRowSevenAndClearsThePage) {
  Answer({"", "", "", ""});
  ASSERT_EQ(m.Run([] {
    PutText("left over");
    PlaceCursor(1, 20);
    PutText("left over too");
    EnterReturnAddress();
  }),
            Outcome::Returned);
  EXPECT_EQ(m.Row(20), std::string(80, ' '));
  EXPECT_EQ(m.CursorCol(), 1);
  EXPECT_EQ(m.CursorRow(), 7);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(LabelLines[k], "") << k;
}

TEST_F(LabelEntry, ToAddressAloneStandsWhereTheCursorIs) {
  Fill("old ");
  Answer({"N", "S", "C", "Z"});
  ASSERT_EQ(m.Run([] {
    ClearPage();
    EnterToAddress();
  }),
            Outcome::Returned);
  EXPECT_EQ(m.Text(1, 1, 26), "To - Enter Name  *  *  * N");
  EXPECT_EQ(m.Text(1, 4, 26), "To Zip Code*  *  *  *  * Z");
  // Only Lines 5 to 8 change.
  for (int k = 1; k <= 16; ++k) {
    if (k >= 5 && k <= 8) continue;
    EXPECT_EQ(LabelLines[k], "old " + std::to_string(k)) << k;
  }
  EXPECT_EQ(LabelLines[5], "N");
  EXPECT_EQ(LabelLines[8], "Z");
}

// A line takes what its field shows: up to the border or bracket of the
// free-style screens, up to the row's last column but one after the address
// prompts (the cursor of a full line rests on the last).  Typing past the
// edge beeps and is not taken, the edge is not written over, the rest of the
// typed line is dropped and the next line is read on the next row.
TEST_F(LabelEntry, ALineTakesWhatItsFieldShowsAndBeepsAtTheEdge) {
  const std::string seventy = "abcdefghij1234567890ABCDEFGHIJ1234567890klmnopqrst1234567890UVWXYZ+-*/";
  ASSERT_EQ(seventy.size(), 70u);
  struct Case {
    const char* what;
    void (*screen)();
    int first;          // the line that gets the long text; the next one gets "next"
    int column, row;    // where its text begins
    std::size_t width;  // what it takes
    int nextColumn;     // where the next line's text begins, a row below
  } cases[] = {
      {"return address", EnterReturnAddress, 1, 36, 1, 44, 36},
      {"to address", EnterToAddress, 5, 26, 1, 54, 26},
      {"large free style", EnterLargeFreeStyle, 1, 16, 3, 35, 16},
      {"small free style", EnterSmallFreeStyle, 11, 17, 2, 32, 17},
  };
  ForEachCase(cases, [&](const Case& c) {
    Again();
    const auto beeps = [&] {
      std::size_t n = 0;
      for (const auto& [hz, ms] : m.Melody()) n += hz == 800 && ms == 100;
      return n;
    };
    const std::size_t before = beeps();
    Answer({seventy, "next"});
    for (int i = 0; i < 14; ++i) m.Key(key::Enter);
    m.Run([&] {
      ClearPage();
      c.screen();
    });
    EXPECT_EQ(LabelLines[c.first], seventy.substr(0, c.width));
    EXPECT_EQ(LabelLines[c.first + 1], "next");
    const int edge = c.column + static_cast<int>(c.width);
    EXPECT_EQ(m.Text(c.column, c.row, static_cast<int>(c.width)), LabelLines[c.first].Str());
    EXPECT_NE(m.Char(edge, c.row), static_cast<std::uint8_t>(seventy[c.width])) << "typed past the edge";
    EXPECT_EQ(m.Text(c.nextColumn, c.row + 1, 4), "next");
    EXPECT_EQ(beeps() - before, seventy.size() - c.width);
  });
}

TEST_F(LabelEntry, LargeFreeStyleBorderHintsAndPrompts) {
  Answer({"First line", "", "Third"});
  ASSERT_EQ(m.Run(EnterLargeFreeStyle), Outcome::InputExhausted);
  // While line 4 is being read.
  EXPECT_EQ(m.Picture(1, 1, 52, 7),
            "                                                    \n"
            "              ╔═══════════════════════════════════╗ \n"
            "Input line 1  ║First line                         ║ \n"
            "Input line 2  ║                                   ║ \n"
            "Input line 3  ║Third                              ║ \n"
            "Input line 4  ║                                   ║ \n"
            "              ║                                   ║ ");
  EXPECT_EQ(m.CursorCol(), 16);
  EXPECT_EQ(m.CursorRow(), 6);
  EXPECT_EQ(m.Picture(14, 18, 52, 19),
            " ║                                   ║ \n"
            " ╚═══════════════════════════════════╝ ");
  for (int row = 2; row <= 19; ++row) {
    for (int col : {15, 51}) {
      EXPECT_EQ(m.Fg(col, row), 14) << col << "," << row;
      EXPECT_EQ(m.Bg(col, row), 1) << col << "," << row;
    }
  }
  for (int col = 15; col <= 51; ++col) {
    EXPECT_EQ(m.Fg(col, 2), 14) << col;
    EXPECT_EQ(m.Fg(col, 19), 14) << col;
  }
  // Prompt and typed text white on the page.
  EXPECT_EQ(m.Fg(1, 3), 15);
  EXPECT_EQ(m.Bg(1, 3), 1);
  EXPECT_EQ(m.Fg(16, 3), 15);
  EXPECT_EQ(m.Bg(16, 3), 1);

  // The hint panel: a shadowed frame with the two hints white on green.
  auto inside = [](const std::string& text) { return "║" + text + std::string(57 - text.size(), ' ') + "║ \n"; };
  std::string bar;
  for (int i = 0; i < 57; ++i) bar += "═";
  EXPECT_EQ(m.Picture(4, 20, 63, 24), "╔" + bar + "╗ \n" +                                                //
                                          inside("    Stay inside the Yellow Border for Print to fit") +  //
                                          inside("              on 3 7/8\" X 2 7/8\" Label") +            //
                                          "╚" + bar + "╝ \n" + std::string(60, ' '));
  EXPECT_EQ(m.Text(9, 22, 34), "          on 3 7/8\" X 2 7/8\" Label");
  EXPECT_EQ(m.Fg(4, 20), 14);
  EXPECT_EQ(m.Bg(4, 20), 2);
  EXPECT_EQ(m.Fg(9, 21), 15);
  EXPECT_EQ(m.Bg(9, 21), 2);
  EXPECT_EQ(m.Fg(42, 22), 15);
  EXPECT_EQ(m.Bg(42, 22), 2);
  EXPECT_EQ(m.Bg(30, 21), 2);  // the frame's inside
  EXPECT_EQ(m.Bg(63, 21), 0);  // shadow
  EXPECT_EQ(m.Bg(63, 24), 0);
  EXPECT_EQ(m.Bg(5, 24), 0);
  EXPECT_EQ(m.Bg(4, 24), 1);
}

TEST_F(LabelEntry, LargeFreeStyleLastPromptAndAFullLineInsideTheBorder) {
  for (int k = 1; k <= 15; ++k) m.Key(key::Enter);
  const std::string full(35, 'x');
  Answer({full + "yyy"});
  ASSERT_EQ(m.Run(EnterLargeFreeStyle), Outcome::Returned);
  EXPECT_EQ(m.Text(1, 18, 52), "Input line 16 " + std::string(1, '\xBA') + full + "\xBA ");
  EXPECT_EQ(m.Text(51, 19, 1), "\xBC");
  for (int k = 1; k <= 15; ++k) EXPECT_EQ(LabelLines[k], "") << k;
  EXPECT_EQ(LabelLines[16], full);
}

TEST_F(LabelEntry, LargeFreeStyleBorderIsYellowOnWhateverPageColour) {
  ScreenBg = 3;
  ScreenFg = 0;
  m.Run(EnterLargeFreeStyle);
  EXPECT_EQ(m.Fg(15, 2), 14);
  EXPECT_EQ(m.Bg(15, 2), 3);
  EXPECT_EQ(m.Fg(1, 3), 15);
  EXPECT_EQ(m.Bg(1, 3), 3);
  EXPECT_EQ(m.Bg(40, 10), 3);
}

TEST_F(LabelEntry, SmallFreeStyleFieldsAndOnlyLinesElevenToFourteen) {
  Fill("old ");
  Answer({"one", "two", "", "four"});
  ASSERT_EQ(m.Run(EnterSmallFreeStyle), Outcome::Returned);
  EXPECT_EQ(m.Picture(1, 1, 50, 6),
            "                                                  \n"
            " Input line 1  [one                             ] \n"
            " Input line 2  [two                             ] \n"
            " Input line 3  [                                ] \n"
            " Input line 4  [four                            ] \n"
            "                                                  ");
  EXPECT_EQ(m.Fg(16, 2), 15);
  EXPECT_EQ(m.Bg(17, 2), 1);
  const char* want[] = {"one", "two", "", "four"};
  for (int k = 1; k <= 16; ++k) {
    if (k >= 11 && k <= 14) EXPECT_EQ(LabelLines[k], want[k - 11]) << k;
    else EXPECT_EQ(LabelLines[k], "old " + std::to_string(k)) << k;
  }

  // The cursor waits in the first cell inside the brackets.
  Again();
  Answer({"one"});
  m.Run(EnterSmallFreeStyle);
  EXPECT_EQ(m.CursorCol(), 17);
  EXPECT_EQ(m.CursorRow(), 3);
}

TEST_F(LabelEntry, LargeFreeStyleOverwritesTheAddressLines) {
  Answer({"r1", "r2", "r3", "r4", "t1", "t2", "t3", "t4"});
  m.Run([] {
    EnterReturnAddress();
    EnterToAddress();
  });
  Again();
  for (int k = 1; k <= 16; ++k) m.Key(key::Enter);
  m.Run(EnterLargeFreeStyle);
  for (int k = 1; k <= 16; ++k) EXPECT_EQ(LabelLines[k], "") << k;
}

}  // namespace
