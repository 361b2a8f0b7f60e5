#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "labels/quantity.h"
#include "labels_fixture.h"
#include "popup/dialogs.h"

using namespace platform;
using namespace popup;
using namespace shell;
using namespace labels;

using headless::Outcome;
using labels_test::LabelFixture;

namespace {

using Melody = std::vector<std::pair<int, std::int64_t>>;

class LabelQuantity : public LabelFixture {
 protected:
  // A box of the given interior width around lines, as Picture shows it.
  static std::string Boxed(int width, const std::vector<std::string>& lines) {
    std::string bar;
    for (int i = 0; i < width + 2; ++i) bar += "═";
    std::string out = "╔" + bar + "╗\n";
    for (const auto& l : lines) out += "║ " + l + std::string(width - l.size(), ' ') + " ║\n";
    return out + "╚" + bar + "╝";
  }
  static std::vector<std::string> PrinterNotice(const std::string& typed) {
    return {"  Please make sure the Printer  ",
            "         is turned on",
            "             and",
            "  Loaded with the proper size",
            "            Labels",
            "     Qty to print = " + typed,
            "          Click Mouse or",
            "   Press Any Key To Continue..."};
  }
  static std::vector<std::string> InvalidNotice(const std::string& typed) {
    // clang-format off
    return {"        Invalid Response  ",
            " ",
            "         You typed 0 or",
            "     a non-numeric response",
            " ",
            "      Your Response -> " + typed,
            "",
            "        Click Mouse or",
            " Press Any Key To Continue... "};
    // clang-format on
  }
};

TEST_F(LabelQuantity, QuestionBoxAtColumnFortySevenRowSeventeen) {
  m.Type("12");
  ASSERT_EQ(m.Run(AskQuantity), Outcome::InputExhausted);
  EXPECT_EQ(BoxX, 47);
  EXPECT_EQ(BoxY, 17);
  EXPECT_EQ(m.Picture(47, 17, 76, 23), Boxed(26, {"  How many labels do you  ", "      wish to print?      ", " ",
                                                  "      Enter a Number...   ", "12"}));
  EXPECT_EQ(m.Text(49, 22, 2), "12");
  EXPECT_EQ(m.CursorCol(), 51);
  EXPECT_EQ(m.CursorRow(), 22);
  EXPECT_EQ(m.Bg(49, 22), 2);
  EXPECT_EQ(m.Fg(49, 22), 0);
  EXPECT_EQ(m.Bg(77, 18), 0);  // shadow

  // The answer stops at 26 characters, the field's width.
  Again();
  m.Type(std::string(30, '7')).Key(key::Enter).Key(key::Enter);
  ASSERT_EQ(m.Run(AskQuantity), Outcome::Returned);
  EXPECT_EQ(Response, std::string(26, '7'));
}

TEST_F(LabelQuantity, PrinterNoticeForANumberAfterTheChime) {
  m.Type("3").Key(key::Enter);
  ASSERT_EQ(m.Run(AskQuantity), Outcome::InputExhausted);
  EXPECT_EQ(BoxX, 22);
  EXPECT_EQ(BoxY, 5);
  EXPECT_EQ(m.Picture(22, 5, 57, 14), Boxed(32, PrinterNotice("3")));
  // The box colours as they were: green.
  EXPECT_EQ(m.Bg(22, 5), 2);
  EXPECT_EQ(m.Bg(40, 11), 2);
  EXPECT_EQ(m.Bg(58, 6), 0);  // shadow
  EXPECT_EQ(m.Melody(), (Melody{{800, 250}, {650, 250}, {500, 250}}));
  std::vector<std::int64_t> at;
  for (const auto& t : m.Tones()) at.push_back(t.AtMs);
  EXPECT_EQ(at, (std::vector<std::int64_t>{0, 250, 350, 600, 700, 950}));
  EXPECT_EQ(m.Tones().back().Hz, 0);
  // The question box is gone under the notice.
  EXPECT_EQ(m.Text(49, 22, 2), "  ");
}

TEST_F(LabelQuantity, InvalidNoticeIsRedWithAnEmptyRowBeforeTheClosingLines) {
  m.Type("0").Key(key::Enter);
  ASSERT_EQ(m.Run(AskQuantity), Outcome::InputExhausted);
  EXPECT_EQ(BoxX, 23);
  EXPECT_EQ(BoxY, 5);
  EXPECT_EQ(m.Picture(23, 5, 56, 15), Boxed(30, InvalidNotice("0")));
  EXPECT_EQ(m.Bg(23, 5), 4);
  EXPECT_EQ(m.Bg(40, 12), 4);
  EXPECT_EQ(m.Fg(23, 5), 14);
  EXPECT_EQ(m.Bg(57, 6), 0);  // shadow
  EXPECT_EQ(m.Melody(), (Melody{{120, 200}}));
}

TEST_F(LabelQuantity, WhichNoticeEachAnswerGets) {
  struct Case {
    std::string typed;
    bool printer;
    int number;
  } cases[] = {
      {"0", false, 0},  {"abc", false, 0}, {"", false, 0},     {"99999", false, 0},
      {"-3", true, -3}, {"1", true, 1},    {"300", true, 300}, {"32767", true, 32767},
  };
  for (bool sound : {true, false}) {
    for (const auto& c : cases) {
      Again();
      SoundOn = sound;
      const std::size_t tonesBefore = m.Tones().size();
      m.Type(c.typed).Key(key::Enter);
      ASSERT_EQ(m.Run(AskQuantity), Outcome::InputExhausted) << c.typed;
      const auto want = c.printer ? PrinterNotice(c.typed) : InvalidNotice(c.typed);
      EXPECT_EQ(PopupWidth, c.printer ? 32 : 30) << c.typed;
      EXPECT_EQ(m.Text(BoxX + 2, BoxY + 6, static_cast<int>(want[5].size())), want[5]) << c.typed;
      EXPECT_EQ(m.Bg(BoxX, BoxY), c.printer ? 2 : 4) << c.typed;
      EXPECT_EQ(ResponseNumber(), c.number) << c.typed;
      std::vector<int> heard;
      for (std::size_t i = tonesBefore; i < m.Tones().size(); ++i)
        if (m.Tones()[i].Hz) heard.push_back(m.Tones()[i].Hz);
      if (!sound) EXPECT_TRUE(heard.empty()) << c.typed;
      else if (c.printer) EXPECT_EQ(heard, (std::vector<int>{800, 650, 500})) << c.typed;
      else EXPECT_EQ(heard, (std::vector<int>{120})) << c.typed;
    }
  }
}

TEST_F(LabelQuantity, LeavesTheAnswerTheClosingKeyAndAGreenBox) {
  struct Case {
    const char* typed;
    std::function<void(headless::Machine&)> close;
    int key;
  } cases[] = {
      {"2", [](headless::Machine& m) { m.Key('a'); }, 'a'},
      {"x", [](headless::Machine& m) { m.Key('a'); }, 'a'},
      {"2", [](headless::Machine& m) { m.Click(headless::Right); }, EvCancel},
      {"0", [](headless::Machine& m) { m.Click(headless::Left); }, EvSelect},
      {"-3", [](headless::Machine& m) { m.Key(key::Esc); }, key::Esc},
  };
  for (const auto& c : cases) {
    Again();
    m.Type(c.typed).Key(key::Enter);
    c.close(m);
    ASSERT_EQ(m.Run(AskQuantity), Outcome::Returned) << c.typed;
    EXPECT_EQ(Response, c.typed);
    EXPECT_EQ(LastKey, c.key) << c.typed;
    EXPECT_EQ(BoxBg, 2) << c.typed;
    EXPECT_EQ(ScreenDepth, 0) << c.typed;
    for (int i = 1; i <= MaxItems; ++i) EXPECT_TRUE(PopupItems[i].empty()) << c.typed << " line " << i;
    EXPECT_EQ(m.Printed(), "") << c.typed;
  }
}

}  // namespace
