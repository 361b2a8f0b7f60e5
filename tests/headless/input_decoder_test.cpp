#include "platform/input_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/glyphs.h"
#include "platform/keys.h"

namespace platform {
// Readable failures: "k65" a key, "t76" a key only text input takes, "x72" an extended key, "m0,16,1" a mouse
// report, "brk" the break key.
void PrintTo(const InputEvent& e, std::ostream* os) {
  switch (e.What) {
    case InputEvent::Kind::Key:
      if (e.Ch == 0) *os << "x" << int(e.Scan);
      else *os << (e.TextOnly ? "t" : "k") << int(e.Ch);
      break;
    case InputEvent::Kind::Mouse:
      *os << "m" << e.Dx << "," << e.Dy << "," << e.Buttons;
      if (e.Col) *os << "@" << e.Col << "," << e.Row;
      break;
    case InputEvent::Kind::Break: *os << "brk"; break;
  }
}
}  // namespace platform

namespace {

using platform::InputDecoder;
using platform::InputEvent;
using Events = std::vector<InputEvent>;
namespace glyph = platform::glyph;
namespace key = platform::key;
namespace scan = platform::scan;

// The PC's scan codes of F1 to F10, and of two Alt-letters.
std::uint8_t F(int n) { return static_cast<std::uint8_t>(scan::F1 + n - 1); }
constexpr std::uint8_t AltL = 38;
constexpr std::uint8_t AltX = 45;

std::uint8_t Ctrl(char letter) { return static_cast<std::uint8_t>(letter & 0x1F); }

InputEvent K(std::uint8_t ch) { return InputEvent::Key(ch); }
InputEvent T(std::uint8_t ch) { return InputEvent::Text(ch); }
Events Text(std::string_view s) {
  Events out;
  for (char c : s) out.push_back(T(static_cast<std::uint8_t>(c)));
  return out;
}
InputEvent X(std::uint8_t code) { return InputEvent::Key(key::Extended, code); }
InputEvent M(int dx, int dy, int buttons = -1) { return InputEvent::Mouse(dx, dy, buttons); }

Events Take(InputDecoder& d) {
  Events out;
  while (d.HasEvent()) out.push_back(d.TakeEvent());
  return out;
}

// Feeds the bytes in one go and collects what comes out at once, with no
// help from the clock.
Events Decode(std::string_view bytes, bool utf8 = true) {
  InputDecoder d(utf8);
  d.Feed(bytes, 1000);
  return Take(d);
}

struct Case {
  const char* bytes;
  Events want;
};

TEST(InputDecoder, ExtendedKeysOfEveryTerminalFamily) {
  // clang-format off
  const Case cases[] = {
      // xterm, normal and application cursor mode, with modifiers
      {"\x1b[A", {X(scan::Up)}},      {"\x1b[B", {X(scan::Down)}},      {"\x1b[C", {X(scan::Right)}},
      {"\x1b[D", {X(scan::Left)}},    {"\x1bOA", {X(scan::Up)}},        {"\x1bOB", {X(scan::Down)}},
      {"\x1bOC", {X(scan::Right)}},   {"\x1bOD", {X(scan::Left)}},      {"\x1b[1;5A", {X(scan::Up)}},
      {"\x1b[1;2D", {X(scan::Left)}}, {"\x1b[H", {X(scan::Home)}},      {"\x1b[F", {X(scan::End)}},
      {"\x1bOH", {X(scan::Home)}},    {"\x1bOF", {X(scan::End)}},       {"\x1bOP", {X(F(1))}},
      {"\x1bOQ", {X(F(2))}},          {"\x1bOR", {X(F(3))}},            {"\x1bOS", {X(F(4))}},
      {"\x1b[1;2P", {X(F(1))}},       {"\x1bO5S", {X(F(4))}},
      // VT220 tilde forms
      {"\x1b[1~", {X(scan::Home)}},   {"\x1b[2~", {X(scan::Insert)}},   {"\x1b[3~", {X(scan::Delete)}},
      {"\x1b[4~", {X(scan::End)}},    {"\x1b[5~", {X(scan::PgUp)}},     {"\x1b[6~", {X(scan::PgDn)}},
      {"\x1b[3;5~", {X(scan::Delete)}}, {"\x1b[15~", {X(F(5))}},        {"\x1b[17~", {X(F(6))}},
      {"\x1b[18~", {X(F(7))}},        {"\x1b[19~", {X(F(8))}},          {"\x1b[20~", {X(F(9))}},
      {"\x1b[21~", {X(F(10))}},
      // rxvt
      {"\x1b[7~", {X(scan::Home)}},   {"\x1b[8~", {X(scan::End)}},      {"\x1b[11~", {X(F(1))}},
      {"\x1b[12~", {X(F(2))}},        {"\x1b[13~", {X(F(3))}},          {"\x1b[14~", {X(F(4))}},
      {"\x1b[a", {X(scan::Up)}},      {"\x1bOb", {X(scan::Down)}},      {"\x1b[2$", {X(scan::Insert)}},
      {"\x1b[5^", {X(scan::PgUp)}},   {"\x1b[3@", {X(scan::Delete)}},
      // the Linux console
      {"\x1b[[A", {X(F(1))}},         {"\x1b[[B", {X(F(2))}},           {"\x1b[[E", {X(F(5))}},
      // Shift-Tab, keypad Enter in application mode
      {"\x1b[Z", {X(scan::ShiftTab)}}, {"\x1bOM", {K(key::Enter)}},     {"\x1bOq", {K('1')}},
      // several in one read
      {"\x1b[A\x1b[B\x1bOC", {X(scan::Up), X(scan::Down), X(scan::Right)}},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.want) << testing::PrintToString(std::string(c.bytes));
}

TEST(InputDecoder, TextAndControlKeys) {
  const Case cases[] = {
      {"aZ~ 1", {K('a'), K('Z'), K('~'), K(' '), K('1')}},
      {"\r", {K(key::Enter)}},
      {"\n", {K(key::Enter)}},
      {"\x7f", {K(key::Backspace)}},
      {"\x08", {K(key::Backspace)}},
      {"\t", {K(key::Tab)}},
      {"\x01\x13\x1a", {K(Ctrl('A')), K(Ctrl('S')), K(Ctrl('Z'))}},
      {"\x03", {InputEvent::BreakKey()}},
      {"\xc3\xa9\xc3\x91\xc2\xa3", {K(130), K(165), K(156)}},                        // é Ñ £
      {"\xe2\x95\x94\xe2\x96\x88", {K(glyph::DoubleTopLeft), K(glyph::FullBlock)}},  // ╔ █
      {"\xe2\x82\xac", Text("EUR")},                                                 // € is not in the code page
      {"\xe2\x98\xba\xe2\x99\xaa", {}},                                              // ☺ ♪: glyphs of control codes
      {"\xff\x80x", {K('x')}},                                                       // impossible and stray bytes
      {"\xc3(", {K('(')}},                                                           // a broken character
      {"\xf0\x9f\x98\x80y", {T('?'), K('y')}},                                       // an emoji, then y
      {"\x00", {}},
  };
  for (const Case& c : cases) {
    std::string_view bytes(c.bytes, c.bytes[0] ? std::char_traits<char>::length(c.bytes) : 1);
    EXPECT_EQ(Decode(bytes), c.want) << testing::PrintToString(std::string(bytes));
  }
  // A terminal in a Latin-1 locale sends single bytes.
  EXPECT_EQ(Decode("\xe9\xd1", false), (Events{K(130), K(165)}));
}

// Typed characters the code page lacks, by the one table the import uses:
// composed forms first, then the code page's own letters, then the
// transliterations and the other scripts' Latin letters; what is left is
// '?'.  All of it only as text.
TEST(InputDecoder, CharactersTheCodePageLacksAreTransliterated) {
  // clang-format off
  const Case cases[] = {
      // a letter and a combining mark that the code page has as one letter
      {"e\xcc\x81", {K(130)}},  // e U+0301: é
      {"n\xcc\x83"
       "A\xcc\x8a",
       {K(164), K(143)}},                                 // ñ Å
      {"\xc5\x81ukasz \xc5\xbb\xc3\xb3\xc5\x82\xc4\x87",  // Łukasz Żółć
       {T('L'), K('u'), K('k'), K('a'), K('s'), K('z'), K(' '), T('Z'), K(162), T('l'), T('c')}},
      {"\xc3\xb8\xc3\x98", Text("oO")},                                    // ø Ø
      {"\xc5\x92uvre", {T('O'), T('E'), K('u'), K('v'), K('r'), K('e')}},  // Œuvre
      {"\xe2\x80\x9cHi\xe2\x80\x9d \xe2\x80\x98x\xe2\x80\x99",             // “Hi” ‘x’
       {T('"'), K('H'), K('i'), T('"'), K(' '), T('\''), K('x'), T('\'')}},
      {"\xe2\x80\x93\xe2\x80\x94", Text("--")},             // – —
      {"5\xe2\x82\xac", {K('5'), T('E'), T('U'), T('R')}},  // 5€
      // other scripts in Latin letters, one typed letter at a time: a Greek
      // letter the code page has a symbol of (α) is Greek all the same
      {"\xce\x93\xce\xb9\xce\xb1", Text("Gia")},    // Για
      {"\xd0\x9c\xd0\xb8\xd1\x80", Text("Mir")},    // Мир
      {"\xe6\xbc\xa2\xe5\xad\x97", Text("HanZi")},  // 漢字, each its pinyin
      {"\xe0\xba\xa5", Text("?")},                  // Lao, which ICU does not romanise
      {"\xf0\x9f\xa6\x9c\xef\xb8\x8f", Text("?")},  // an emoji with its variation selector
      {"\xcc\x81", {}},                             // a mark with no letter before it
      {"a\xe2\x80\x8b", {K('a')}},                  // a zero-width space
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.want) << testing::PrintToString(std::string(c.bytes));
  // A terminal in a Latin-1 locale: ø is a byte of its own there, and the
  // bytes of the C1 controls are no text at all.
  EXPECT_EQ(Decode("\xf8\xe9\x85\x9f", false), (Events{T('o'), K(130)}));
  // A mark whose letter was taken in an earlier read has nothing left to
  // compose with.
  InputDecoder d;
  d.Feed("e", 1000);
  EXPECT_EQ(Take(d), Events{K('e')});
  d.Feed("\xcc\x81", 1001);
  EXPECT_EQ(Take(d), Events{});
}

TEST(InputDecoder, LoneEscOnlyAfterTheDelay) {
  InputDecoder d;
  d.Feed("\x1b", 100);
  EXPECT_EQ(Take(d), Events{});
  ASSERT_TRUE(d.Deadline());
  EXPECT_EQ(*d.Deadline(), 100 + InputDecoder::EscapeDelayMs);
  d.Tick(100 + InputDecoder::EscapeDelayMs - 1);
  EXPECT_EQ(Take(d), Events{});
  d.Tick(100 + InputDecoder::EscapeDelayMs);
  EXPECT_EQ(Take(d), Events{K(key::Esc)});
  EXPECT_FALSE(d.Deadline());

  // Nothing pending: nothing to wait for.
  d.Feed("a", 200);
  EXPECT_FALSE(d.Deadline());
  EXPECT_EQ(Take(d), Events{K('a')});
}

TEST(InputDecoder, EscFollowedQuicklyOrLate) {
  {  // the rest of a sequence within the delay
    InputDecoder d;
    d.Feed("\x1b", 0);
    d.Feed("[B", 10);
    EXPECT_EQ(Take(d), Events{X(scan::Down)});
  }
  {  // an Esc, then a whole sequence at once
    InputDecoder d;
    d.Feed("\x1b", 0);
    d.Feed("\x1b[A", 10);
    EXPECT_EQ(Take(d), (Events{K(key::Esc), X(scan::Up)}));
  }
  {  // the delay passed unseen (no Tick): the Esc was alone, "[B" is typed
    InputDecoder d;
    d.Feed("\x1b", 0);
    d.Feed("[B", 40);
    EXPECT_EQ(Take(d), (Events{K(key::Esc), K('['), K('B')}));
  }
  {  // Esc twice, then the delay
    InputDecoder d;
    d.Feed("\x1b\x1b", 0);
    d.Tick(100);
    EXPECT_EQ(Take(d), (Events{K(key::Esc), K(key::Esc)}));
  }
  // Alt with a letter or a digit is the PC's Alt key; with anything else, nothing.
  // clang-format off
  EXPECT_EQ(Decode("\x1bx\x1bL\x1b" "1\x1b."), (Events{X(AltX), X(AltL), X(scan::AltDigit1)}));
  // clang-format on
  EXPECT_EQ(Decode("\x1b\r"), (Events{K(key::Esc), K(key::Enter)}));
}

TEST(InputDecoder, SequencesSplitAtEveryByte) {
  const Case cases[] = {
      {"\x1b[15~", {X(F(5))}},
      {"\x1bOP", {X(F(1))}},
      {"\x1b[[C", {X(F(3))}},
      {"\xe2\x95\x9d", {K(glyph::DoubleBottomRight)}},
      {"\x1b[<0;10;5M\x1b[<32;10;6M\x1b[<0;10;6m", {M(0, 0, 1), M(0, 16), M(0, 0, 0)}},
      {"\x1b[M #%\x1b[M#$%", {M(0, 0, 1), M(16, 0, 0)}},
  };
  for (const Case& c : cases) {
    std::string s = c.bytes;
    for (std::size_t cut = 1; cut < s.size(); ++cut) {
      InputDecoder d;
      d.Feed(std::string_view(s).substr(0, cut), 0);
      d.Feed(std::string_view(s).substr(cut), 5);
      EXPECT_EQ(Take(d), c.want) << testing::PrintToString(s) << " cut at " << cut;
    }
  }
}

TEST(InputDecoder, UnknownAndBrokenSequencesAreNeverTyped) {
  const Case cases[] = {
      {"\x1b[99~x", {K('x')}},
      {"\x1b[?1;2cx", {K('x')}},                   // a device attributes reply
      {"\x1b[?2004;1$yx", {K('x')}},               // a mode report: '$' is no end here
      {"\x1b[Ix\x1b[O", {K('x')}},                 // focus in and out
      {"\x1b[200~hi\x1b[201~", {K('h'), K('i')}},  // pasted text counts, its markers do not
      {"\x1b[27;5;9~", {}},                        // modifyOtherKeys
      {"\x1b[1\x1b[A", {X(scan::Up)}},             // cut off by a new sequence
      {"\x1b[12\rX", {K(key::Enter), K('X')}},     // cut off by a control key
      {"\x1b[<0;1M", {}},                          // a mouse report short of numbers
      {"\x1b[<1;5;5M\x1b[<1;5;5m", {}},            // the middle button
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.want) << testing::PrintToString(std::string(c.bytes));

  // A long parameter string is swallowed whole as well.
  EXPECT_EQ(Decode("\x1b[" + std::string(500, '1') + "~q"), Events{K('q')});

  // A sequence that never ends is dropped when its time runs out, and what
  // comes after is read afresh.
  InputDecoder d;
  d.Feed("\x1b[12", 0);
  ASSERT_TRUE(d.Deadline());
  d.Tick(*d.Deadline());
  EXPECT_EQ(Take(d), Events{});
  d.Feed("5", 1000);
  EXPECT_EQ(Take(d), Events{K('5')});
}

TEST(InputDecoder, PointerMovesInCellsOfSixteenUnits) {
  InputDecoder d;
  // The first report only says where the pointer is.
  d.Feed("\x1b[<35;40;12M", 0);
  EXPECT_EQ(Take(d), Events{});
  // clang-format off
  const Case steps[] = {
      {"\x1b[<35;40;13M", {M(0, 16)}},
      {"\x1b[<35;41;13M", {M(16, 0)}},
      {"\x1b[<35;38;11M", {M(-48, -32)}},
      {"\x1b[<35;38;11M", {}},              // no change, no report
      {"\x1b[<0;38;11M", {M(0, 0, 1)}},     // left down
      {"\x1b[<32;38;12M", {M(0, 16)}},      // dragging keeps it down
      {"\x1b[<2;38;12M", {M(0, 0, 3)}},     // right down as well
      {"\x1b[<0;38;12m", {M(0, 0, 2)}},     // left up
      {"\x1b[<2;38;12m", {M(0, 0, 0)}},     // right up
      {"\x1b[<64;38;12M", {M(0, -16)}},     // wheel up
      {"\x1b[<65;38;12M", {M(0, 16)}},      // wheel down
      {"\x1b[<66;38;12M", {}},              // sideways
      {"\x1b[<0;38;12M", {M(0, 0, 1)}},
      {"\x1b[<35;39;12M", {M(16, 0, 0)}},   // moving with no button: the release was missed
  };
  // clang-format on
  for (const Case& c : steps) {
    d.Feed(c.bytes, 0);
    EXPECT_EQ(Take(d), c.want) << testing::PrintToString(std::string(c.bytes));
  }
}

}  // namespace

namespace {

InputEvent At(int col, int row, int dx, int dy, int buttons = -1) {
  return InputEvent::MouseAt(col, row, dx, dy, buttons);
}

TEST(InputDecoder, ReportingCellsEveryPointerEventSaysWhereItIs) {
  InputDecoder d(true, true);
  const Case steps[] = {
      {"\x1b[<35;40;12M", {At(40, 12, 0, 0)}},  // the first report: only where it is
      {"\x1b[<35;40;13M", {At(40, 13, 0, 16)}},
      {"\x1b[<35;38;11M", {At(38, 11, -32, -32)}},
      {"\x1b[<35;38;11M", {}},                    // the same cell again: nothing
      {"\x1b[<0;38;11M", {At(38, 11, 0, 0, 1)}},  // a press where it is
      {"\x1b[<0;38;11m", {At(38, 11, 0, 0, 0)}},
      {"\x1b[<65;38;11M", {At(38, 11, 0, 16)}},      // the wheel leaves the pointer on its cell
      {"\x1b[<66;38;11M", {}},                       // sideways
      {"\x1b[<2;70;3M", {At(70, 3, 512, -128, 2)}},  // a press on another cell, in one report
      {"\x1b[M#!!", {At(1, 1, -1104, -32, 0)}},      // X10: a release at the corner
      {"\x1b[<35;0;0M", {}},                         // a cell 0 is the first: still the corner
  };
  for (const Case& c : steps) {
    d.Feed(c.bytes, 0);
    EXPECT_EQ(Take(d), c.want) << testing::PrintToString(std::string(c.bytes));
  }
}

}  // namespace
