#include <functional>
#include <string>

#include "fixture.h"
#include "platform/console.h"
#include "popup/dialogs.h"
#include "shell/main_menu.h"
#include "support/cases.h"

using namespace platform;
using namespace popup;
using namespace shell;

using headless::Outcome;
using support::ForEachCase;

namespace {

class Dialogs : public Headless {
 protected:
  // The shell's scheme, so that item text, frame and box differ.
  Dialogs() { SetShellColours(); }
  static void RecordPrompt() {
    PopupItems[1] = "Enter Record Number You";
    PopupItems[2] = "     Wish To View";
    PopupItems[3] = "   (Type 0 To Quit)";
  }
};

// ---- AskText and its field ------------------------------------------------

TEST_F(Dialogs, TextEntryBoxGeometryAndFieldPosition) {
  RecordPrompt();
  m.Type("12");
  ASSERT_EQ(m.Run([] { AskText(50, 18); }), Outcome::InputExhausted);
  EXPECT_EQ(BoxX, 50);
  EXPECT_EQ(BoxY, 18);
  EXPECT_EQ(PopupCount, 4);
  EXPECT_EQ(PopupWidth, 23);
  EXPECT_EQ(m.Picture(49, 17, 78, 24),
            "                              \n"
            " ╔═════════════════════════╗  \n"
            " ║ Enter Record Number You ║  \n"
            " ║      Wish To View       ║  \n"
            " ║    (Type 0 To Quit)     ║  \n"
            " ║ 12                      ║  \n"
            " ╚═════════════════════════╝  \n"
            "                              ");
  // The field text in the item colours, the cursor where the next one goes.
  EXPECT_EQ(m.Fg(52, 22), 0);
  EXPECT_EQ(m.Bg(52, 22), 2);
  EXPECT_EQ(m.Fg(50, 22), 14);
  EXPECT_TRUE(m.CursorShown());
  EXPECT_EQ(m.CursorCol(), 54);
  EXPECT_EQ(m.CursorRow(), 22);
  // Shadow: column 77 on rows 19 to 24, row 24 from column 51.
  for (int row = 19; row <= 24; ++row) EXPECT_EQ(m.Bg(77, row), 0) << row;
  for (int col = 51; col <= 77; ++col) EXPECT_EQ(m.Bg(col, 24), 0) << col;
  EXPECT_EQ(m.Bg(50, 24), 1);
  EXPECT_EQ(m.Bg(77, 18), 1);
}

TEST_F(Dialogs, FieldStopsAtTheLongestPromptLine) {
  RecordPrompt();
  m.Type("abcdefghijklmnopqrstuvwxyz").Key(key::Enter);
  ASSERT_EQ(m.Run([] { AskText(50, 18); }), Outcome::Returned);
  EXPECT_EQ(Response, "abcdefghijklmnopqrstuvw");
  EXPECT_EQ(LastKey, key::Enter);

  // While it waits: the 23rd character in column 74, the blank column 75 and
  // the border in 76 untouched, the cursor just behind the text.
  RecordPrompt();
  m.ClearScript();
  m.Type("abcdefghijklmnopqrstuvwxyz");
  m.Run([] { AskText(50, 18); });
  EXPECT_EQ(m.Text(52, 22, 25), "abcdefghijklmnopqrstuvw \xBA");
  EXPECT_EQ(m.CursorCol(), 75);
}

TEST_F(Dialogs, BackspaceAfterAFullFieldWipesTheWholeField) {
  RecordPrompt();
  m.Type("abcdefghijklmnopqrstuvw").Key(key::Backspace);
  m.Run([] { AskText(50, 18); });
  EXPECT_EQ(m.Text(51, 22, 26), " abcdefghijklmnopqrstuv  \xBA");
  for (int col = 52; col <= 74; ++col) {
    EXPECT_EQ(m.Fg(col, 22), 0) << col;
    EXPECT_EQ(m.Bg(col, 22), 2) << col;
  }
  EXPECT_EQ(m.CursorCol(), 74);

  RecordPrompt();
  m.ClearScript();
  m.Type("ab").Key(key::Backspace).Type("c").Key(key::Enter);
  m.Run([] { AskText(50, 18); });
  EXPECT_EQ(Response, "ac");
}

TEST_F(Dialogs, BackspaceOnAnEmptyFieldKeepsItEmpty) {
  RecordPrompt();
  m.Key(key::Backspace).Key(key::Backspace).Key(key::Enter);
  ASSERT_EQ(m.Run([] { AskText(50, 18); }), Outcome::Returned);
  EXPECT_EQ(Response, "");
  EXPECT_EQ(LastKey, key::Enter);
}

TEST_F(Dialogs, WaysToEndTheFieldKeepTheTypedText) {
  struct Case {
    const char* what;
    std::function<void(headless::Machine&)> end;
    int key;
  } cases[] = {
      {"Enter", [](headless::Machine& m) { m.Key(key::Enter); }, key::Enter},
      {"Esc", [](headless::Machine& m) { m.Key(key::Esc); }, key::Esc},
      {"left button", [](headless::Machine& m) { m.Click(headless::Left); }, key::Enter},
      {"right button", [](headless::Machine& m) { m.Click(headless::Right); }, key::Esc},
  };
  ForEachCase(cases, [&](const auto& c) {
    RecordPrompt();
    m.ClearScript();
    m.Type("12");
    c.end(m);
    ASSERT_EQ(m.Run([] { AskText(50, 18); }), Outcome::Returned);
    EXPECT_EQ(LastKey, c.key);
    EXPECT_EQ(Response, "12");
  });
}

TEST_F(Dialogs, WhichCodesTheFieldTakes) {
  struct Case {
    const char* what;
    std::function<void(headless::Machine&)> input;
    std::string want;
  } cases[] = {
      {"Up arrow is ignored whole, not typed as H",
       [](headless::Machine& m) { m.Type("a").Extended(scan::Up).Type("b"); }, "ab"},
      {"F1 is ignored whole, not typed as ;", [](headless::Machine& m) { m.Extended(scan::F1); }, ""},
      {"Delete is ignored whole, not typed as S", [](headless::Machine& m) { m.Extended(scan::Delete); }, ""},
      {"Left, Home and End are ignored whole",
       [](headless::Machine& m) { m.Extended(scan::Left).Extended(scan::Home).Extended(scan::End); }, ""},
      {"F11's scan code 133 is dropped", [](headless::Machine& m) { m.Extended(scan::F11); }, ""},
      {"an extended key amid pasted text",
       [](headless::Machine& m) { m.Keys(std::string("ab") + '\0' + char(scan::Right) + "cd"); }, "abcd"},
      {"space and 128 are kept", [](headless::Machine& m) { m.Key(' ').Key(128); }, " \x80"},
      {"129 and up are dropped", [](headless::Machine& m) { m.Key(129).Key(200).Key(255); }, ""},
      {"Tab and control keys are dropped", [](headless::Machine& m) { m.Key(key::Tab).Key(key::CtrlA).Key(31); }, ""},
      {"mouse movement is dropped", [](headless::Machine& m) { m.Mouse(40, 0).Mouse(0, -40); }, ""},
      {"lower case stays lower case", [](headless::Machine& m) { m.Type("aZ"); }, "aZ"},
  };
  ForEachCase(cases, [&](const auto& c) {
    PopupItems[1] = "Type here";
    m.ClearScript();
    c.input(m);
    m.Key(key::Enter);
    ASSERT_EQ(m.Run([] { AskText(-1, -1); }), Outcome::Returned);
    EXPECT_EQ(Response, c.want);
  });
}

TEST_F(Dialogs, AskTextTakesTypedAheadKeysAndRestoresTheScreen) {
  PlaceCursor(5, 3);
  PutText("behind the box");
  const std::string before = m.Picture(1, 1, 80, 25);
  const int col = m.CursorCol(), row = m.CursorRow();
  PopupItems[1] = "How many";
  m.TypeAhead("7\r");
  ASSERT_EQ(m.Run([] { AskText(-1, 3); }), Outcome::Returned);
  EXPECT_EQ(Response, "7");
  EXPECT_EQ(m.Picture(1, 1, 80, 25), before);
  EXPECT_EQ(m.CursorCol(), col);
  EXPECT_EQ(m.CursorRow(), row);
  EXPECT_EQ(ScreenDepth, 0);
  EXPECT_EQ(PopupCount, 0);
  EXPECT_TRUE(PopupItems[1].empty());
  EXPECT_TRUE(PopupItems[2].empty());  // the field's own line is gone too
  // Colours left for the caller: item text on the box background.
  EXPECT_EQ(platform::Console.TextAttr, (BoxBg << 4) | ItemFg);
}

TEST_F(Dialogs, EmptyPromptStillGivesAOneCharacterField) {
  m.Type("ab").Key(key::Enter);
  ASSERT_EQ(m.Run([] { AskText(10, 10); }), Outcome::Returned);
  EXPECT_EQ(Response, "a");
}

// ---- AskYesNo -------------------------------------------------------------

TEST_F(Dialogs, WhatAnswersAYesNoQuestion) {
  struct Case {
    const char* what;
    std::function<void(headless::Machine&)> input;
    int key;
  } cases[] = {
      {"y", [](headless::Machine& m) { m.Key('y'); }, 'Y'},
      {"Y", [](headless::Machine& m) { m.Key('Y'); }, 'Y'},
      {"n", [](headless::Machine& m) { m.Key('n'); }, 'N'},
      {"left button", [](headless::Machine& m) { m.Click(headless::Left); }, 'Y'},
      {"right button", [](headless::Machine& m) { m.Click(headless::Right); }, 'N'},
      {"Esc, Enter, other keys and movement ignored",
       [](headless::Machine& m) {
         m.Key(key::Esc).Key(key::Enter).Type("xq1 ").Mouse(0, 50).Extended(scan::F1).Key('N');
       },
       'N'},
  };
  ForEachCase(cases, [&](const auto& c) {
    PopupItems[1] = "Do you want Sound (Y/N)";
    m.ClearScript();
    c.input(m);
    ASSERT_EQ(m.Run([] { AskYesNo(-1, 5); }), Outcome::Returned);
    EXPECT_EQ(LastKey, c.key);
    EXPECT_EQ(Response, std::string(1, static_cast<char>(c.key)));
    EXPECT_TRUE(m.Tones().empty());
    EXPECT_EQ(machine::PendingKeyCount(), 0);
  });
}

TEST_F(Dialogs, YesNoBoxWaitsWithTheCursorParked) {
  PopupItems[1] = "Do you want Sound (Y/N)";
  m.Key(key::Esc).Key(key::Enter);
  ASSERT_EQ(m.Run([] { AskYesNo(-1, 5); }), Outcome::InputExhausted);
  EXPECT_EQ(BoxX, 27);
  EXPECT_EQ(m.Picture(27, 5, 53, 7),
            "╔═════════════════════════╗\n"
            "║ Do you want Sound (Y/N) ║\n"
            "╚═════════════════════════╝");
  EXPECT_FALSE(m.CursorShown());
}

TEST_F(Dialogs, YesNoDiscardsTypedAheadKeysAndAHeldButton) {
  PopupItems[1] = "Sure (Y/N)";
  m.TypeAhead("yyy");
  machine::DeliverMouse(0, 0, headless::Left);
  MouseState();  // a click from the previous dialog is still held
  m.Release().Key('n');
  ASSERT_EQ(m.Run([] { AskYesNo(-1, -1); }), Outcome::Returned);
  EXPECT_EQ(LastKey, 'N');
  EXPECT_EQ(Response, "N");
}

// ---- reading a number -----------------------------------------------------

TEST(ResponseNumberSyntax, Table) {
  struct Case {
    const char* text;
    int want;
  } cases[] = {
      {"12", 12},
      {" 12", 12},
      {"     7", 7},
      {"-5", -5},
      {"+5", 5},
      {"0", 0},
      {"$FF", 255},
      {"$ff", 255},
      {"$aB", 171},
      {"-$10", -16},
      {"+$10", 16},
      {"0042", 42},
      {"", 0},
      {"   ", 0},
      {"12 ", 0},
      {"1 2", 0},
      {"abc", 0},
      {"-", 0},
      {"+", 0},
      {"$", 0},
      {"-$", 0},
      {"12a", 0},
      {"$FG", 0},
      {"FF", 0},
      {"$ FF", 0},
      {"- 5", 0},
      {"--5", 0},
      {"+-5", 0},
      {"$-5", 0},
      {"1.5", 0},
      {"12$", 0},
      {"\t5", 0},
      // The edges of the 16-bit range, and past them: 0, never a wrapped value.
      {"32767", 32767},
      {"-32768", -32768},
      {"32768", 0},
      {"-32769", 0},
      {"99999", 0},
      {"65547", 0},
      {"123456789012345678901234567890", 0},
      {"00000000000000000000000000000000000012", 12},
      {"$7FFF", 32767},
      {"$8000", 0},
      {"-$8000", -32768},
      {"$FFFF", 0},
      {"$1000A", 0},
      {"$000000000000000000FF", 255},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseNumber(c.text), c.want) << '"' << c.text << '"';
    Response = c.text;
    EXPECT_EQ(ResponseNumber(), c.want) << '"' << c.text << '"';
  }
}

}  // namespace

namespace {

TEST(DialogsLimits, TextEntryUnderFortySixLinesStaysInsideTheItemLines) {
  headless::Machine m;
  PopupInit();
  for (int i = 1; i <= MaxItems; ++i) PopupItems[i] = "x";
  Response = "untouched";
  m.Type("7").Key(key::Enter);
  ASSERT_EQ(m.Run([] { AskText(1, 1); }), headless::Outcome::Returned);
  EXPECT_EQ(PopupCount, 0);
  EXPECT_EQ(Response.View(), "7");
}

}  // namespace
