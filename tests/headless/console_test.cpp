#include <string>

#include "fixture.h"
#include "platform/console.h"
#include "print/printer.h"
#include "support/cases.h"

using namespace platform;
using namespace popup;

using headless::Outcome;
using support::ForEachCase;

namespace {

class Console : public Headless {};

TEST_F(Console, WrapAndScrollStayInsideTheWindow) {
  SetBackground(1);
  ClearPage();
  SetBackground(3);
  SetWindow(10, 5, 14, 7);
  ClearWindow();
  PutText("abcdefghijklmnopq");  // 17 characters into a 5 x 3 window
  EXPECT_EQ(m.Picture(9, 4, 15, 8),
            "       \n"
            " fghij \n"
            " klmno \n"
            " pq    \n"
            "       ");
  EXPECT_EQ(WindowColumn(), 3);
  EXPECT_EQ(WindowRow(), 3);
  EXPECT_EQ(m.Bg(14, 7), 3);  // the scrolled-in row takes the current colours
  EXPECT_EQ(m.Bg(15, 7), 1);
}

TEST_F(Console, ControlCodesMoveTheCursorAndAreNotStored) {
  SetWindow(5, 5, 20, 10);
  PutText("abc");
  PutChar(8);
  PutChar('X');
  PutChar(ctl::CarriageReturn);
  PutChar('Y');
  PutChar(10);
  PutChar('Z');
  EXPECT_EQ(m.Text(5, 5, 3), "YbX");
  EXPECT_EQ(m.Text(5, 6, 3), " Z ");
  PlaceCursor(1, 3);
  PutChar(8);  // not past the left edge
  PutChar('L');
  EXPECT_EQ(m.Char(5, 7), 'L');
  PutChar(7);
  ASSERT_EQ(m.Melody().size(), 1u);
  EXPECT_EQ(m.Melody()[0].first, 800);
  EXPECT_NE(m.Char(7, 7), 7);
}

TEST_F(Console, WindowsThatDoNotFitAreIgnored) {
  SetWindow(2, 2, 40, 20);
  struct Case {
    int l, t, r, b;
  } cases[] = {{1, 1, 81, 25}, {1, 1, 80, 26}, {0, 1, 10, 10}, {10, 1, 9, 10}, {1, 10, 10, 9}};
  for (const auto& c : cases) {
    SetWindow(c.l, c.t, c.r, c.b);
    EXPECT_EQ(platform::Console.Left, 2);
    EXPECT_EQ(platform::Console.Bottom, 20);
  }
  PlaceCursor(5, 5);
  PlaceCursor(40, 1);  // column 40 of the window is screen column 41: outside
  EXPECT_EQ(WindowColumn(), 5);
  EXPECT_EQ(WindowRow(), 5);
}

TEST_F(Console, ColoursAndNumbers) {
  SetForeground(14);
  SetBackground(15);  // only the low three bits count
  PutNumber(-305);
  PutNumber(0);
  EXPECT_EQ(m.Text(1, 1, 5), "-3050");
  EXPECT_EQ(m.Attr(1, 1), 0x7E);
}

// The line is typed into a field of max characters: the screen shows what
// is kept, a key past the edge beeps instead (once for a paste), and Ctrl-F
// copies no further either.
TEST_F(Console, ReadTextTypesIntoAFieldOfMaxAndBeepsPastIt) {
  const auto beeps = [&] {
    std::size_t n = 0;
    for (const auto& [hz, ms] : m.Melody()) n += hz == 800 && ms == 100;
    return n;
  };
  std::string typed(40, 'x');
  typed.replace(30, 10, "0123456789");
  m.Type(typed).Key(key::Enter).Keys(typed + "\r").Key(key::CtrlF).Key(key::Enter).Type("next").Key(key::Enter);
  std::string a, pasted, copied, b;
  ASSERT_EQ(m.Run([&] {
    ReadText(a, 30);
    SkipLine();
    ReadText(pasted, 30);
    SkipLine();
    ReadText(copied, 5);
    SkipLine();
    ReadText(b, 30);
  }),
            Outcome::Returned);
  EXPECT_EQ(a, std::string(30, 'x'));
  EXPECT_EQ(m.Text(1, 1, 31), std::string(30, 'x') + " ");
  EXPECT_EQ(pasted, std::string(30, 'x'));
  EXPECT_EQ(copied, "xxxxx");
  EXPECT_EQ(m.Text(1, 3, 6), "xxxxx ");
  EXPECT_EQ(b, "next");
  EXPECT_EQ(beeps(), 10u + 1u);
}

TEST_F(Console, ReadCharOnAnEmptyLineIsCarriageReturn) {
  m.Key(key::Enter).Type("dropped").Key(key::Enter).Type("kept").Key(key::Enter);
  std::uint8_t c = 0;
  std::string s;
  ASSERT_EQ(m.Run([&] {
    c = ReadChar();
    SkipLine();  // the empty line's carriage return is gone: this drops a whole new line
    ReadText(s, 80);
  }),
            Outcome::Returned);
  EXPECT_EQ(c, key::Enter);
  EXPECT_EQ(s, "kept");
}

TEST_F(Console, LineEditorKeys) {
  struct Case {
    const char* what;
    std::function<void(headless::Machine&)> keys;
    std::string want;
  } cases[] = {
      {"backspace and ctrl-s",
       [](headless::Machine& m) { m.Type("abcd").Key(key::Backspace).Key(key::CtrlS).Type("Z"); }, "abZ"},
      {"esc wipes the line", [](headless::Machine& m) { m.Type("abc").Key(key::Esc).Type("q"); }, "q"},
      {"ctrl-a wipes the line", [](headless::Machine& m) { m.Type("abc").Key(key::CtrlA); }, ""},
      {"cursor and function keys are ignored whole",
       [](headless::Machine& m) {
         m.Type("a");
         for (std::uint8_t k : {scan::Up, scan::Down, scan::Left, scan::Right, scan::Home, scan::End, scan::Delete,
                                scan::Insert, scan::F1, scan::F10, scan::F11})
           m.Extended(k);
         m.Type("b");
       },
       "ab"},
      {"an extended key amid pasted text",
       [](headless::Machine& m) { m.Keys(std::string("ab") + '\0' + char(scan::Left) + "cd"); }, "abcd"},
      {"other control codes ignored", [](headless::Machine& m) { m.Key(key::Tab).Type("a").Key(2).Key(26); }, "a"},
      {"backspace on empty line", [](headless::Machine& m) { m.Key(key::Backspace).Type("a"); }, "a"},
  };
  ForEachCase(cases, [&](const auto& c) {
    platform::ResetConsole();
    m.ClearScript();
    c.keys(m);
    m.Key(key::Enter);
    std::string s;
    ASSERT_EQ(m.Run([&] { ReadText(s, 200); }), Outcome::Returned);
    EXPECT_EQ(s, c.want);
  });
}

TEST_F(Console, CtrlDAndCtrlFCopyFromThePreviousLine) {
  m.Type("Hello World").Key(key::Enter);
  m.Key(key::CtrlD).Key(key::CtrlD).Type("y").Key(key::CtrlF).Key(key::Enter);
  std::string first, second;
  ASSERT_EQ(m.Run([&] {
    ReadText(first, 80);
    SkipLine();
    ReadText(second, 80);
  }),
            Outcome::Returned);
  EXPECT_EQ(second, "Heylo World");
}

TEST_F(Console, EchoWipeAndLineEnd) {
  PlaceCursor(3, 4);
  m.Type("abc").Key(key::Backspace).Key(key::Enter);
  std::string s;
  m.Run([&] { ReadText(s, 80); });
  EXPECT_EQ(m.Text(3, 4, 3), "ab ");
  EXPECT_EQ(WindowColumn(), 1);
  EXPECT_EQ(WindowRow(), 5);
}

TEST_F(Console, ALineHoldsAtMost126Characters) {
  m.Type(std::string(130, 'a')).Key(key::Backspace).Type("bc").Key(key::Enter);
  std::string s;
  m.Run([&] { ReadText(s, 255); });
  EXPECT_EQ(s, std::string(125, 'a') + "b");
  EXPECT_EQ(m.Char(126, 1) == 'b' || m.Char(46, 2) == 'b', true);
}

TEST_F(Console, ExtendedKeyIsZeroThenScanCode) {
  m.TypeAhead("a");
  machine::DeliverKey(0, 68);
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(GetKey(), 'a');
  EXPECT_EQ(GetKey(), 0);
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(GetKey(), 68);
  EXPECT_FALSE(KeyWaiting());
}

TEST_F(Console, KeyBufferHoldsExactly8192CodesAndNoHalfKey) {
  m.TypeAhead(std::string(8191, 'a'));
  machine::DeliverKey(0, 59);  // two codes, one place left: dropped whole
  EXPECT_EQ(machine::PendingKeyCount(), 8191);
  machine::DeliverKey('b');  // one code still fits
  EXPECT_EQ(machine::PendingKeyCount(), 8192);
  machine::DeliverKey('c');
  EXPECT_EQ(machine::PendingKeyCount(), 8192);
  for (int i = 0; i < 8191; ++i) ASSERT_EQ(GetKey(), 'a');
  EXPECT_EQ(GetKey(), 'b');
  EXPECT_FALSE(KeyWaiting());
}

TEST_F(Console, BreakKeyShowsCaretCAndEndsWith255) {
  PlaceCursor(1, 3);
  m.Type("ab").Break().Type("never");
  std::string s;
  auto r = m.Run([&] { ReadText(s, 80); });
  EXPECT_EQ(r, Outcome::Stopped);
  EXPECT_EQ(r.Code, 255);
  EXPECT_EQ(m.Text(3, 3, 2), "^C");
  EXPECT_EQ(m.StepsLeft(), 5u);
}

TEST_F(Console, PauseWaitsExactlyAndToneBelow19IsIgnored) {
  ToneOn(18);
  EXPECT_TRUE(m.Tones().empty());
  std::int64_t start = m.Now();
  ToneOn(440);
  Pause(0);
  EXPECT_EQ(m.Now(), start);
  Pause(123);
  ToneOff();
  EXPECT_EQ(m.Now(), start + 123);
  ASSERT_EQ(m.Melody().size(), 1u);
  EXPECT_EQ(m.Melody()[0], (std::pair<int, std::int64_t>{440, 123}));
}

// A label's lines travel as Unicode text; the printer still gets every
// code page byte as it was, control codes, 0 and 255 included.
TEST_F(Console, RawPrintingSendsEveryCodePageByteUnchangedWithCrLf) {
  std::string every;
  for (int code = 0; code < 256; ++code) every.push_back(static_cast<char>(code));
  const std::string bytes = "A\x1b\x9b\xff";
  m.Run([&] { print::PrintLabel(print::LabelFromCodePage(print::LabelStock::Small, {bytes, "", every})); });
  EXPECT_EQ(m.Printed(), bytes + "\r\n\r\n" + every + "\r\n");
}

}  // namespace
