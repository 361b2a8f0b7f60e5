// Bad input from the keyboard, in the real program: thousands of pasted
// characters in one write into the main menu, a text entry box and a line
// input; keys typed while the main menu's chirp plays; a storm of resizes
// while a box is up.  Nothing crashes, nothing is stored beyond its limit,
// no key typed is lost, and the program still answers and ends with exit 0.
#include <string>
#include <vector>

#include "e2e/hardening_support.h"

namespace {

namespace fs = std::filesystem;
using namespace hardening;

std::unique_ptr<e2e::Session> StartPlain() {
  e2e::Options o;
  WithoutCups(o);
  return Start(o);
}

// From the main menu through the exit notice.
void ExitThroughTheNotice(e2e::Session& s) {
  ASSERT_TRUE(s.WaitFor([&] { return BarLine(s) != 0; }, ScreenWait)) << s.Screen();
  s.Send("E");
  ASSERT_TRUE(WaitText(s, ExitNotice)) << s.Screen();
  s.Send("x");
  EXPECT_EQ(s.WaitExit(ExitWait), 0);
  ExpectRestored(s);
}

// Printable text of n characters that never repeats a short pattern.
std::string Pasted(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + (i * 7 + i / 26) % 26));
  return s;
}

// Text a PC keyboard cannot type: letters of scripts code page 437 lacks,
// of two, three and four bytes in UTF-8, so that reads of the terminal cut
// characters in two, and bytes that are no UTF-8 at all (stray
// continuation bytes, overlong forms, bytes never used).
std::string Foreign(std::size_t characters) {
  // clang-format off
  static const char* const pieces[] = {"Ж", "щ", "ї", "漢", "字", "ア", "😀", "🦜", "ק", "ث", "€", "ő",
                                       "\x80", "\xBF\xBF", "\xFE", "\xFF", "\xC0\x80", "\xE0\x80\x80",
                                       "\xF8\x88\x80\x80\x80"};
  // clang-format on
  std::string s;
  for (std::size_t i = 0; i < characters; ++i) s += pieces[i % std::size(pieces)];
  return s;
}

TEST(HardeningInput, PasteIntoTheMainMenuOfTextThePcCannotTypeIsIgnored) {
  auto s = StartPlain();
  ASSERT_TRUE(WaitBar(*s, 1)) << s->Screen();
  s->WaitQuiet(50);
  const std::string before = s->Screen();
  const std::size_t written = s->Output().size();
  s->Send(Foreign(4000));
  s->Press(e2e::Session::Key::Down);
  // Input is taken in order: once the bar has moved, every character of the
  // paste has been dealt with.
  ASSERT_TRUE(WaitBar(*s, 2)) << s->Screen();
  // The bar moved and nothing else: no character of the paste reached the
  // menu, which would have closed it and drawn it again.
  EXPECT_EQ(s->Screen(), before);
  EXPECT_LT(s->Output().size() - written, 200u) << "more was drawn than the bar's move";
  ExitThroughTheNotice(*s);
}

TEST(HardeningInput, PasteIntoTheQuantityBoxKeepsItsFirst26Characters) {
  auto s = StartPlain();
  ASSERT_TRUE(WaitBar(*s, 1)) << s->Screen();
  s->Send("L");
  ASSERT_TRUE(WaitText(*s, "A = 3 7/8 by 2 7/8 Address Label")) << s->Screen();
  s->Send("A");
  ASSERT_TRUE(WaitText(*s, "Return Address-Enter Name")) << s->Screen();
  s->Send("a\rb\rc\rd\re\rf\rg\rh\r");
  ASSERT_TRUE(WaitText(*s, "How many labels do you")) << s->Screen();

  const std::string paste = Pasted(6000);
  s->Send(paste);
  // The field is from column 49 on row 22, 26 characters.
  ASSERT_TRUE(s->WaitFor([&] { return s->Text(49, 22, 26) == paste.substr(0, 26); }, ScreenWait)) << s->Screen();
  s->Send("\r");
  ASSERT_TRUE(WaitText(*s, "Your Response -> " + paste.substr(0, 26))) << s->Screen();
  EXPECT_FALSE(s->Find(paste.substr(0, 27))) << s->Screen();
  s->Send(" ");
  ASSERT_TRUE(WaitText(*s, "A = 3 7/8 by 2 7/8 Address Label")) << s->Screen();
  s->Press(e2e::Session::Key::Escape);
  ExitThroughTheNotice(*s);
  EXPECT_TRUE(Listing(s->Dir()).empty()) << "something was printed";
}

TEST(HardeningInput, PasteIntoALabelLineStopsAtTheRowsEnd) {
  auto s = StartPlain();
  ASSERT_TRUE(WaitBar(*s, 1)) << s->Screen();
  s->Send("L");
  ASSERT_TRUE(WaitText(*s, "A = 3 7/8 by 2 7/8 Address Label")) << s->Screen();
  s->Send("A");
  ASSERT_TRUE(WaitText(*s, "Return Address-Enter Name")) << s->Screen();

  const std::string paste = Pasted(5000);
  s->Send(paste + "\r" + "street\rcity\rzip\rto name\rto street\rto city\rto zip\r");
  ASSERT_TRUE(WaitText(*s, "How many labels do you")) << s->Screen();
  // The line took what fits from column 36 to 79 and dropped the rest: the
  // next prompt is on the next row.
  EXPECT_EQ(s->Row(1), "Return Address-Enter Name  .  .  . " + paste.substr(0, 44) + " ");
  EXPECT_EQ(s->Text(1, 2, 41), "Return Address-Enter Street.  .  . street");

  s->Send("1\r");
  ASSERT_TRUE(WaitText(*s, "Qty to print = 1")) << s->Screen();
  s->Send(" ");
  ASSERT_TRUE(WaitText(*s, "A = 3 7/8 by 2 7/8 Address Label")) << s->Screen();
  const std::string printed = ReadFile(fs::path(s->Dir()) / "LPT1.PRN");
  EXPECT_EQ(printed.substr(0, 6 + 46 + 8), "\r\n\r\n\r\n" + paste.substr(0, 44) + "\r\nstreet\r\n");
  EXPECT_EQ(Count(printed, "\r\n"), 18u);
  s->Press(e2e::Session::Key::Escape);
  ExitThroughTheNotice(*s);
}

// The chirp after a main menu choice blocks the program for 150 ms; keys
// typed meanwhile wait in the keyboard buffer for the next screen.
TEST(HardeningInput, KeysTypedDuringTheChirpAreKept) {
  bool landed = false;
  for (int attempt = 0; attempt < 5 && !landed; ++attempt) {
    auto s = StartPlain();
    ASSERT_TRUE(WaitBar(*s, 1)) << s->Screen();
    s->Send("L");
    // The menu box has gone (the chirp plays) and the Labels menu is not
    // there yet.
    ASSERT_TRUE(s->WaitFor([&] { return !s->Find("E = Exit Program"); }, ScreenWait)) << s->Screen();
    landed = s->Find("WrenLet Label") && !s->Find("Address Label");
    s->Send("AJane Typed\r1 Early Street\r");
    ASSERT_TRUE(WaitText(*s, "Return Address-Enter Name  .  .  . Jane Typed")) << s->Screen();
    ASSERT_TRUE(WaitText(*s, "Return Address-Enter Street.  .  . 1 Early Street")) << s->Screen();
    EXPECT_TRUE(WaitText(*s, "Return Address-Enter City & State.")) << s->Screen();
    s->Send("c\rz\rn\rs\rc\rz\r");
    ASSERT_TRUE(WaitText(*s, "How many labels do you")) << s->Screen();
    s->Press(e2e::Session::Key::Escape);
    ASSERT_TRUE(WaitText(*s, "Invalid Response")) << s->Screen();
    s->Send(" ");
    ASSERT_TRUE(WaitText(*s, "Q = Quit")) << s->Screen();
    s->Send("Q");
    ExitThroughTheNotice(*s);
  }
  EXPECT_TRUE(landed) << "the keys never arrived while the chirp played";
}

// Hundreds of size changes between too small, 80 x 25 and larger, each with
// its SIGWINCH, while the quantity box waits with half an answer in it.
TEST(HardeningInput, ResizeStormWhileABoxIsUpLeavesItAsItWas) {
  auto s = StartPlain();
  ASSERT_TRUE(WaitBar(*s, 1)) << s->Screen();
  s->Send("L");
  ASSERT_TRUE(WaitText(*s, "A = 3 7/8 by 2 7/8 Address Label")) << s->Screen();
  s->Send("A");
  ASSERT_TRUE(WaitText(*s, "Return Address-Enter Name")) << s->Screen();
  s->Send("a\rb\rc\rd\re\rf\rg\rh\r");
  ASSERT_TRUE(WaitText(*s, "How many labels do you")) << s->Screen();
  s->Send("1");
  ASSERT_TRUE(s->WaitFor([&] { return s->Text(49, 22, 1) == "1"; }, ScreenWait)) << s->Screen();
  s->WaitQuiet(50);
  const std::string before = s->Screen();
  const std::size_t written = s->Output().size();

  const std::pair<int, int> sizes[] = {{40, 12}, {80, 25}, {79, 25}, {80, 24}, {132, 50}, {20, 5}, {81, 26}, {1, 1}};
  for (int i = 0; i < 400; ++i) {
    auto [cols, rows] = sizes[i % std::size(sizes)];
    s->Resize(cols, rows);
    if (i == 0) {
      // The first size is too small, and the request to enlarge shows that
      // the program saw it.  Waited for here: in the rest of the storm a
      // busy machine may let the program look at the size only once it is
      // a large one again.
      ASSERT_TRUE(s->WaitFor(
          [&] { return s->Output().find("Please enlarge this window", written) != std::string::npos; }, ScreenWait))
          << "no resize was seen\n"
          << s->Screen();
    }
    if (i % 16 == 0) s->Pump(0);
  }
  s->Resize(80, 25);
  ASSERT_TRUE(s->WaitFor([&] { return s->Screen() == before; }, ScreenWait)) << s->Screen();
  EXPECT_EQ(s->At(47, 17).Text, "╔");
  EXPECT_EQ(s->At(47, 17).Bg, e2e::AnsiOf(2));
  EXPECT_TRUE(s->CursorVisible());

  s->Send("2\r");
  ASSERT_TRUE(WaitText(*s, "Qty to print = 12")) << s->Screen();
  s->Send(" ");
  ASSERT_TRUE(WaitText(*s, "A = 3 7/8 by 2 7/8 Address Label")) << s->Screen();
  EXPECT_EQ(Count(ReadFile(fs::path(s->Dir()) / "LPT1.PRN"), "\r\n"), 12u * 18u);
  s->Press(e2e::Session::Key::Escape);
  ExitThroughTheNotice(*s);
}

}  // namespace
