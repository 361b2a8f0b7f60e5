// An address book whose texts hold terminal escape sequences, the bell,
// carriage return, line feed, backspace and every byte from 128 to 255,
// listed, viewed and previewed on labels in the real program.  The terminal
// must never receive any of it as a command: no title, no bell, no early
// exit from the alternate screen, no query it would answer, no C1 control.
// The screen shows every such byte as its code page 437 glyph, except 13,
// 10, 8 and 7, which act as they do on the console; the printer gets every
// byte unchanged.
#include <cstdint>
#include <string>
#include <vector>

#include "e2e/hardening_support.h"

namespace {

namespace fs = std::filesystem;
using namespace hardening;

// ---------------------------------------------------------------- glyphs

std::vector<std::string> SplitUtf8(std::string_view s) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    out.emplace_back(s.substr(i, n));
    i += n;
  }
  return out;
}

// Code page 437 as the PC shows it, after the Unicode consortium's table,
// with the glyphs of the control codes.
std::string Glyph(std::uint8_t code) {
  static const std::vector<std::string> table = [] {
    std::vector<std::string> t(256);
    t[0] = " ";
    auto low = SplitUtf8("☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼");
    for (int i = 1; i < 32; ++i) t[i] = low[i - 1];
    for (int i = 32; i < 127; ++i) t[i] = std::string(1, static_cast<char>(i));
    t[127] = "⌂";
    auto high = SplitUtf8(
        "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
        "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0");
    for (int i = 128; i < 256; ++i) t[i] = high[i - 128];
    return t;
  }();
  return table[code];
}

// ------------------------------------------------- the console, as a model

// What console output does to the page: characters are stored and the
// cursor moves on, wrapping at column 80; 13 goes to column 1, 10 one row
// down, 8 one column left (not past the edge), 7 only beeps.
struct Page {
  std::vector<std::vector<std::uint8_t>> Cells =
      std::vector<std::vector<std::uint8_t>>(25, std::vector<std::uint8_t>(80, ' '));
  int Col = 0, Row = 0;

  void Put(std::string_view text) {
    for (char ch : text) {
      auto b = static_cast<std::uint8_t>(ch);
      if (b == 13) Col = 0;
      else if (b == 10) ++Row;
      else if (b == 8) Col = Col > 0 ? Col - 1 : 0;
      else if (b == 7) continue;
      else {
        Cells.at(Row).at(Col) = b;
        if (++Col == 80) Col = 0, ++Row;
      }
    }
  }
  void NewLine() { Col = 0, ++Row; }
  std::string Row1(int row) const {  // 1-based, as glyphs
    std::string s;
    for (std::uint8_t c : Cells.at(row - 1)) s += Glyph(c);
    return s;
  }
};

// True once rows 1 to `rows` of the terminal are those of the page.
bool Shows(const e2e::Session& s, const Page& p, int rows) {
  for (int r = 1; r <= rows; ++r)
    if (s.Row(r) != p.Row1(r)) return false;
  return true;
}

std::string Difference(const e2e::Session& s, const Page& p, int rows) {
  std::string d;
  for (int r = 1; r <= rows; ++r)
    if (s.Row(r) != p.Row1(r))
      d += "row " + std::to_string(r) + "\n  shown: " + s.Row(r) + "\n  model: " + p.Row1(r) + "\n";
  return d;
}

// ------------------------------------------------------------- the book

std::string Bytes(int from, int to) {
  std::string s;
  for (int c = from; c <= to; ++c) s.push_back(static_cast<char>(c));
  return s;
}

// clang-format off
const std::vector<Address> Book = {
    // Commands a terminal would obey: set the title, clear the screen,
    // leave the alternate screen, reset, the 8-bit CSI and OSC, and a
    // cursor position query the terminal would answer into the input.
    {"\x1b]0;pwned\x07", "\x1b[2JWipe", "\x1b[?1049lGone", "\x1b" "cRIS", "\x9b" "2J" "\x9d" "0;t", "\x1b[6n"},
    {Bytes(128, 157), Bytes(158, 187), Bytes(188, 217), Bytes(218, 232), Bytes(233, 242), Bytes(243, 255)},
    // The console's own control codes.
    {"AB\x08" "C", "XYZ\rQ", "Ring\x07\x07Ring", "", "Up\nDn", "Tab\tX"},
};
// clang-format on

// --------------------------------------------------------------- screens

Page Listed() {
  Page p;
  for (std::size_t i = 0; i < Book.size(); ++i) {
    const Address& a = Book[i];
    p.Put(std::to_string(i + 1) + " : " + a.Name + "/" + a.Street + "/" + a.City + "/" + a.State + "/" + a.Zip + "/" +
          a.Phone);
    p.NewLine();
  }
  return p;
}

Page Viewed(const Address& a) {
  Page p;
  p.NewLine();
  p.Put(a.Name);
  p.NewLine();
  p.Put(a.Street);
  p.NewLine();
  p.Put(a.City + "  " + a.State);
  p.NewLine();
  p.Put(std::string(11, ' ') + a.Zip);
  p.NewLine();
  p.NewLine();
  return p;
}

Page SmallPreview(const Address& a) {
  Page p;
  p.NewLine();
  for (const std::string& line :
       {std::string(10, ' ') + a.Name, std::string(10, ' ') + a.Street, std::string(10, ' ') + a.City + "  " + a.State,
        std::string(19, ' ') + a.Zip, std::string()}) {
    p.Put(line);
    p.NewLine();
  }
  return p;
}

Page LargePreview(const Address& from, const Address& to) {
  Page p;
  for (const std::string& line :
       {std::string(), from.Name, from.Street, from.City + " " + from.State, std::string(5, ' ') + from.Zip,
        std::string(), std::string(), std::string(10, ' ') + to.Name, std::string(10, ' ') + to.Street,
        std::string(10, ' ') + to.City + "  " + to.State, std::string(19, ' ') + to.Zip, std::string()}) {
    p.Put(line);
    p.NewLine();
  }
  return p;
}

// ---------------------------------------------------- the byte stream

// Nothing but text and the few controls ncurses moves the cursor with,
// as valid UTF-8 without a C1 control code point.
std::string StrayControls(const std::string& out) {
  std::string found;
  for (std::size_t i = 0; i < out.size();) {
    auto c = static_cast<unsigned char>(out[i]);
    if (c < 0x20 || c == 0x7F) {
      if (c != 0x1B && c != '\r' && c != '\n' && c != '\b' && c != '\t')
        found += "control " + std::to_string(c) + " at " + std::to_string(i) + "\n";
      ++i;
      continue;
    }
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t n = c >= 0xC2 && c < 0xE0 ? 2 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xF0 && c < 0xF5 ? 4 : 0;
    bool valid = n > 0 && i + n <= out.size();
    for (std::size_t k = 1; valid && k < n; ++k) valid = (static_cast<unsigned char>(out[i + k]) & 0xC0) == 0x80;
    if (!valid) {
      found += "byte " + std::to_string(c) + " outside UTF-8 at " + std::to_string(i) + "\n";
      ++i;
      continue;
    }
    if (c == 0xC2 && static_cast<unsigned char>(out[i + 1]) < 0xA0)
      found += "C1 control U+00" + std::to_string(static_cast<unsigned char>(out[i + 1])) + " at " + std::to_string(i) +
               "\n";
    i += n;
  }
  return found;
}

TEST(HardeningScreen, HostileTextsReachTheScreenAsGlyphsAndThePrinterUnchanged) {
  e2e::Options o;
  WithoutCups(o);
  o.Prepare = [](const std::string& dir) { WriteFile(fs::path(dir) / "ADDRESS.DAT", AddressBook(Book)); };
  auto s = Start(o);
  ASSERT_TRUE(WaitBar(*s, 1)) << s->Screen();
  // Whatever ncurses asks of the terminal while starting is its business;
  // from the first frame on, everything written is checked.
  const std::size_t started = s->Output().size();

  s->Send("D");
  ASSERT_TRUE(WaitText(*s, "Reading 3 addresses.")) << s->Screen();
  ASSERT_TRUE(WaitText(*s, "Q = Quit")) << s->Screen();

  // The list: the whole book on one page.
  s->Send("L");
  Page list = Listed();
  ASSERT_TRUE(s->WaitFor([&] { return Shows(*s, list, 8) && s->Find("END OF FILE"); }, ScreenWait))
      << Difference(*s, list, 8);
  EXPECT_TRUE(s->Find("1 : ←]0;pwned/←[2JWipe/←[?1049lGone/←cRIS/¢2J¥0;t/←[6n")) << s->Screen();
  s->Send(" ");
  ASSERT_TRUE(WaitText(*s, "Q = Quit")) << s->Screen();

  // Each record on its own page.
  s->Send("V");
  ASSERT_TRUE(WaitText(*s, "Enter Record Number You")) << s->Screen();
  for (std::size_t n = 1; n <= Book.size(); ++n) {
    SCOPED_TRACE("viewing " + std::to_string(n));
    s->Send(std::to_string(n) + "\r");
    Page view = Viewed(Book[n - 1]);
    ASSERT_TRUE(s->WaitFor([&] { return Shows(*s, view, 7); }, ScreenWait)) << Difference(*s, view, 7);
  }
  EXPECT_EQ(s->Text(1, 2, 3), "AC ") << "backspace did not take the B back";
  s->Send("0\r");
  ASSERT_TRUE(WaitText(*s, "Exiting")) << s->Screen();
  s->Send(" ");
  ASSERT_TRUE(WaitText(*s, "Q = Quit")) << s->Screen();

  // A small label from record 1, previewed and printed.
  s->Send("R");
  ASSERT_TRUE(WaitText(*s, "Enter Record Number For Address")) << s->Screen();
  s->Send("1\r");
  Page small = SmallPreview(Book[0]);
  ASSERT_TRUE(s->WaitFor([&] { return Shows(*s, small, 6) && s->Find("How many labels do you"); }, ScreenWait))
      << Difference(*s, small, 6);
  s->Send("1\r");
  ASSERT_TRUE(WaitText(*s, "Qty to print = 1")) << s->Screen();
  s->Send(" ");
  ASSERT_TRUE(WaitText(*s, "Q = Quit")) << s->Screen();

  // A large label from records 3 and 2, previewed; no copies.
  s->Send("P");
  ASSERT_TRUE(WaitText(*s, "Enter Record Number for Return Address")) << s->Screen();
  s->Send("3\r");
  ASSERT_TRUE(WaitText(*s, "TO ADDRESS")) << s->Screen();
  s->Send("2\r");
  Page large = LargePreview(Book[2], Book[1]);
  ASSERT_TRUE(s->WaitFor([&] { return Shows(*s, large, 13) && s->Find("How many labels do you"); }, ScreenWait))
      << Difference(*s, large, 13);
  s->Send("0\r");
  ASSERT_TRUE(WaitText(*s, "Invalid Response")) << s->Screen();
  s->Send(" ");
  ASSERT_TRUE(WaitText(*s, "Q = Quit")) << s->Screen();

  EXPECT_TRUE(s->AltScreen());
  EXPECT_EQ(s->AltScreenExits(), 0);
  s->Send("Q");
  ASSERT_TRUE(WaitBar(*s, 1)) << s->Screen();
  s->Send("E");
  ASSERT_TRUE(WaitText(*s, ExitNotice)) << s->Screen();
  s->Send(" ");
  ASSERT_EQ(s->WaitExit(ExitWait), 0);
  ExpectRestored(*s);

  // Not one of the commands reached the terminal.
  const std::string out = s->Output().substr(started);
  EXPECT_EQ(s->TitlesSet(), 0) << "the title became " << s->Title();
  EXPECT_EQ(s->Bells(), 0);
  EXPECT_EQ(s->AltScreenExits(), 1);
  EXPECT_EQ(Count(out, "\x1b[?1049l"), 1u);
  EXPECT_EQ(Count(out, "\x1b]"), 0u);
  // clang-format off
  for (const char* command : {"\x1b[2JWipe", "\x1b" "cRIS", "\x1b[6n", "pwned\x07"})
    EXPECT_EQ(Count(out, command), 0u) << "sent as is: " << command + 1;
  // clang-format on
  EXPECT_EQ(StrayControls(out), "");

  // The printer got the label byte for byte.
  const Address& a = Book[0];
  EXPECT_EQ(ReadFile(fs::path(s->Dir()) / "LPT1.PRN"),
            "\r\n" + std::string(12, ' ') + a.Name + "\r\n" + std::string(12, ' ') + a.Street + "\r\n" +
                std::string(12, ' ') + a.City + "  " + a.State + "\r\n" + std::string(20, ' ') + a.Zip + "\r\n\r\n");
  EXPECT_EQ(ReadFile(fs::path(s->Dir()) / "ADDRESS.DAT"), AddressBook(Book));
}

}  // namespace
