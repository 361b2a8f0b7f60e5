#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cues/cues.h"
#include "fixture.h"
#include "shell/main_menu.h"
#include "support/cases.h"

using namespace platform;
using namespace popup;
using namespace cues;
using namespace shell;

using headless::Outcome;
using support::ForEachCase;

namespace {

using Changes = std::vector<std::pair<std::int64_t, int>>;  // (ms from start, hz), 0 = silence

class Cues : public Headless {
 protected:
  Cues() { SetShellColours(); }
  // What the speaker did while body ran, timed from its start.
  Changes Play(const std::function<void()>& body) {
    const std::size_t from = m.Tones().size();
    const std::int64_t t0 = m.Now();
    body();
    Changes out;
    for (std::size_t i = from; i < m.Tones().size(); ++i) out.emplace_back(m.Tones()[i].AtMs - t0, m.Tones()[i].Hz);
    lastLength = m.Now() - t0;
    return out;
  }
  std::int64_t lastLength = 0;

  // A box of the given interior text width around lines, as Picture shows it.
  static std::string Boxed(int width, const std::vector<std::string>& lines) {
    std::string bar;
    for (int i = 0; i < width + 2; ++i) bar += "═";
    std::string out = "╔" + bar + "╗\n";
    for (const auto& l : lines) out += "║ " + l + std::string(width - l.size(), ' ') + " ║\n";
    return out + "╚" + bar + "╝";
  }
};

TEST_F(Cues, TunesStepByStepWhateverSoundOnSays) {
  struct Case {
    const char* what;
    void (*tune)();
    Changes want;
    std::int64_t length;
  } cases[] = {
      {"ErrorBuzz", ErrorBuzz, {{0, 120}, {200, 0}}, 200},
      {"SaveChime",
       SaveChime,
       {{200, 400}, {300, 0}, {340, 400}, {440, 0}, {480, 400}, {580, 0}, {620, 125}, {1420, 0}},
       1420},
      {"PrinterChime", PrinterChime, {{0, 800}, {250, 0}, {350, 650}, {600, 0}, {700, 500}, {950, 0}}, 950},
  };
  for (bool sound : {true, false}) {
    ForEachCase(cases, [&](const auto& c) {
      SoundOn = sound;
      EXPECT_EQ(Play(c.tune), c.want) << "sound " << sound;
      EXPECT_EQ(lastLength, c.length) << "sound " << sound;
    });
  }
}

TEST_F(Cues, ExitingNoticeIsLightGreyAndCentredBothWays) {
  Response = "42";
  BoxBg = 5;  // whatever it was before, green comes back
  ASSERT_EQ(m.Run([] { ShowExiting(); }), Outcome::InputExhausted);
  EXPECT_EQ(BoxX, 23);
  EXPECT_EQ(BoxY, 9);
  EXPECT_EQ(m.Picture(23, 9, 56, 14), Boxed(30, {"     Your Response = '42'  ", "          Exiting",
                                                 "       Click Mouse or", "  Press Any Key To Continue..."}));
  EXPECT_EQ(m.Bg(23, 9), 7);
  EXPECT_EQ(m.Fg(23, 9), 14);
  EXPECT_EQ(m.Bg(40, 12), 7);
  EXPECT_EQ(m.Fg(25, 10), 0);
  EXPECT_EQ(m.Bg(57, 10), 0);  // shadow
  EXPECT_TRUE(m.Tones().empty());

  m.ClearScript();
  Response = "42";
  m.Key('q');
  ASSERT_EQ(m.Run([] { ShowExiting(); }), Outcome::Returned);
  EXPECT_EQ(LastKey, 'q');
  EXPECT_EQ(BoxBg, 2);
  EXPECT_TRUE(m.Tones().empty());
}

TEST_F(Cues, InvalidResponseNoticeIsRedFromRowTenAfterTheBuzz) {
  Response = "abc";
  BoxBg = 5;
  ASSERT_EQ(m.Run([] { ShowInvalidResponse(); }), Outcome::InputExhausted);
  EXPECT_EQ(BoxX, 22);
  EXPECT_EQ(BoxY, 10);
  EXPECT_EQ(m.Picture(22, 10, 57, 13), Boxed(32, {"      'abc' Invalid Response", "    Press Any Key To Continue..."}));
  EXPECT_EQ(m.Bg(22, 10), 4);
  EXPECT_EQ(m.Bg(40, 12), 4);
  EXPECT_EQ(m.Fg(22, 10), 14);
  EXPECT_EQ(m.Bg(58, 11), 0);  // shadow
  // The buzz has played out by the time the box waits.
  using M = std::vector<std::pair<int, std::int64_t>>;
  EXPECT_EQ(m.Melody(), (M{{120, 200}}));
  EXPECT_EQ(m.Tones().back().Hz, 0);

  m.ClearScript();
  m.Click(headless::Right);
  ASSERT_EQ(m.Run([] { ShowInvalidResponse(); }), Outcome::Returned);
  EXPECT_EQ(LastKey, EvCancel);
  EXPECT_EQ(BoxBg, 2);
}

TEST_F(Cues, InvalidResponseWithSoundOffIsSilentButStillRed) {
  SoundOn = false;
  Response = "0";
  ASSERT_EQ(m.Run([] { ShowInvalidResponse(); }), Outcome::InputExhausted);
  EXPECT_TRUE(m.Tones().empty());
  EXPECT_EQ(m.Bg(BoxX, BoxY), 4);
  EXPECT_EQ(m.Text(BoxX + 2, BoxY + 1, 26), "      '0' Invalid Response");
}

TEST_F(Cues, WhatClosesANoticeIsLeftInLastKeyAsRead) {
  struct Case {
    const char* what;
    std::function<void(headless::Machine&)> input;
    int key;
  } cases[] = {
      {"letter, not upper-cased", [](headless::Machine& m) { m.Key('n'); }, 'n'},
      {"left button", [](headless::Machine& m) { m.Click(headless::Left); }, EvSelect},
      {"right button", [](headless::Machine& m) { m.Click(headless::Right); }, EvCancel},
      {"extended key", [](headless::Machine& m) { m.Mouse(0, 40).Extended(scan::F1); }, 0},
  };
  for (void (*notice)() : {ShowExiting, ShowInvalidResponse}) {
    ForEachCase(cases, [&](const auto& c) {
      m.ClearScript();
      c.input(m);
      ASSERT_EQ(m.Run(notice), Outcome::Returned);
      EXPECT_EQ(LastKey, c.key);
      EXPECT_EQ(BoxBg, 2);
      EXPECT_EQ(ScreenDepth, 0);
    });
  }
}

TEST_F(Cues, EmptyResponseLeavesTheQuotesSideBySide) {
  Response = "";
  m.Run([] { ShowExiting(); });
  EXPECT_EQ(m.Text(BoxX + 2, BoxY + 1, 27), "     Your Response = ''    ");
  EXPECT_EQ(PopupWidth, 30);

  Response = "";
  m.Run([] { ShowInvalidResponse(); });
  EXPECT_EQ(m.Text(BoxX + 2, BoxY + 1, 27), "      '' Invalid Response  ");
}

TEST_F(Cues, LineOneIsCutAtSeventySixCharacters) {
  const std::string digits = "12345678901234567890123456789012345678901234567890123456789012345678901234567890";
  Response = digits;
  m.Run([] { ShowExiting(); });
  EXPECT_EQ(PopupWidth, 76);
  EXPECT_EQ(m.Text(BoxX + 2, BoxY + 1, 76), "     Your Response = '" + digits.substr(0, 54));

  Response = digits;
  m.Run([] { ShowInvalidResponse(); });
  EXPECT_EQ(PopupWidth, 76);
  EXPECT_EQ(m.Text(BoxX + 2, BoxY + 1, 76), "      '" + digits.substr(0, 69));
}

}  // namespace
