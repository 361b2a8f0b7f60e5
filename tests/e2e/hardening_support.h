// What the hardening tests share: starting the built program with a chosen
// environment and files, reading the main menu's bar, an ADDRESS.DAT made
// byte by byte, the check that the terminal was given back, and what the
// program wrote after it had done so.
#pragma once

#include <gtest/gtest.h>
#include <vterm.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e/vterm_harness.h"
#include "support/address_book.h"
#include "support/files.h"

namespace hardening {

constexpr char ExitNotice[] = "Press Any Key or Click Mouse";

// Hang guards: far above what any step takes, even under a sanitizer on a
// loaded machine.  Waits end as soon as their condition holds.
constexpr int ScreenWait = 15000;
constexpr int ExitWait = 30000;

using support::ReadFile;
using support::WriteFile;

// The names in a folder, sorted.
inline std::vector<std::string> Listing(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// One address as it lies on disk: every field a length byte and its full
// width of characters.  The bytes behind each value, the reserved byte and
// the header's unused bytes are filled with a pattern, so a record that is
// rewritten instead of kept shows.
using Address = support::book::Address;

inline std::string AddressBook(const std::vector<Address>& addresses) {
  std::string file = support::book::Header(static_cast<int>(addresses.size()));
  for (std::size_t i = 3; i < file.size(); ++i) file[i] = static_cast<char>(0xE0 + i % 16);
  for (const Address& a : addresses)
    file += support::book::Record(a, {'\xB1', '\xB2', '\xB1', '\xB2', '\xB1', '\xB2'}, '\x5A');
  return file;
}

// The environment of a machine where no CUPS server is set up: nothing in
// the environment names one, and neither a client.conf nor lpoptions is
// found.  The printer then writes to LPT1.PRN.
inline void WithoutCups(e2e::Options& o) {
  o.Env.push_back({"CUPS_SERVER", std::nullopt});
  o.Env.push_back({"LPDEST", std::nullopt});
  o.Env.push_back({"PRINTER", std::nullopt});
  o.Env.push_back({"CUPS_SERVERROOT", "/nonexistent/wrenlet-tests"});
  o.Env.push_back({"HOME", "/nonexistent/wrenlet-tests"});
}

inline std::unique_ptr<e2e::Session> Start(const e2e::Options& o = {}) {
  return std::make_unique<e2e::Session>(std::vector<std::string>{WRENLET_BINARY}, o);
}

// The main menu line (1 to 4) under the bar, 0 when no line has it.
inline int BarLine(const e2e::Session& s) {
  for (int line = 1; line <= 4; ++line) {
    e2e::Cell left = s.At(30, 10 + line), right = s.At(49, 10 + line);
    if (left.Fg == e2e::AnsiOf(13) && left.Bg == e2e::AnsiOf(0) && right.Fg == e2e::AnsiOf(13) &&
        right.Bg == e2e::AnsiOf(0) && s.Text(29, 10, 1) == "╔")
      return line;
  }
  return 0;
}

inline bool WaitBar(e2e::Session& s, int line) {
  return s.WaitFor([&] { return BarLine(s) == line; }, ScreenWait);
}

inline bool WaitText(e2e::Session& s, std::string_view text) { return s.WaitForText(text, ScreenWait); }

inline std::size_t Count(const std::string& haystack, std::string_view needle) {
  std::size_t n = 0;
  for (auto at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

// The eight lines typed for a large address label, and what the printer
// receives for copies of it.
inline const std::vector<std::string> Lines = {"Ada Sender",   "1 Return Road",    "Springfield IL", "62701",
                                               "Bo Recipient", "22 Delivery Lane", "Shelbyville IL", "62565"};

inline std::string LargeLabels(int copies) {
  std::vector<std::string> printed = {"",
                                      "",
                                      "",
                                      Lines[0],
                                      Lines[1],
                                      Lines[2],
                                      "      " + Lines[3],
                                      "",
                                      "",
                                      "",
                                      std::string(12, ' ') + Lines[4],
                                      std::string(12, ' ') + Lines[5],
                                      std::string(12, ' ') + Lines[6],
                                      std::string(20, ' ') + Lines[7],
                                      "",
                                      "",
                                      "",
                                      ""};
  std::string one;
  for (const auto& l : printed) one += l + "\r\n";
  std::string all;
  for (int i = 0; i < copies; ++i) all += one;
  return all;
}

// Flow A from the main menu (the first run) or from the Labels menu (any
// later one) up to the printer notice; a key then starts the copies.
inline void PrintLargeLabels(e2e::Session& s, int quantity, bool fromMainMenu = true) {
  if (fromMainMenu) {
    ASSERT_TRUE(WaitBar(s, 1)) << s.Screen();
    s.Send("L");
  }
  ASSERT_TRUE(WaitText(s, "A = 3 7/8 by 2 7/8 Address Label")) << s.Screen();
  s.Send("A");
  ASSERT_TRUE(WaitText(s, "Return Address-Enter Name")) << s.Screen();
  std::string typed;
  for (const auto& l : Lines) typed += l + "\r";
  s.Send(typed);
  ASSERT_TRUE(WaitText(s, "How many labels do you")) << s.Screen();
  s.Send(std::to_string(quantity) + "\r");
  ASSERT_TRUE(WaitText(s, "Qty to print = " + std::to_string(quantity))) << s.Screen();
  s.Send(" ");
}

// Flow D from the main menu: a small free-style label of these lines, one
// copy, up to the printer's start.
inline void PrintSmallFreeStyle(e2e::Session& s, const std::vector<std::string>& lines) {
  ASSERT_TRUE(WaitBar(s, 1)) << s.Screen();
  s.Send("L");
  ASSERT_TRUE(WaitText(s, "D = 3 1/2 by 15/16 Free Style")) << s.Screen();
  s.Send("D");
  for (std::size_t k = 0; k < lines.size(); ++k) {
    ASSERT_TRUE(WaitText(s, "Input line " + std::to_string(k + 1))) << s.Screen();
    s.Send(lines[k] + "\r");
  }
  ASSERT_TRUE(WaitText(s, "How many labels do you")) << s.Screen();
  s.Send("1\r");
  ASSERT_TRUE(WaitText(s, "Qty to print = 1")) << s.Screen();
  s.Send(" ");
}

// The modes of a terminal nobody has touched: what a program that does
// nothing leaves.
inline termios Untouched() {
  e2e::Session s({"true"});
  EXPECT_EQ(s.WaitExit(ExitWait), 0);
  return s.Modes();
}

inline void ExpectSameModes(const termios& got, const termios& want) {
  EXPECT_EQ(got.c_iflag, want.c_iflag);
  EXPECT_EQ(got.c_oflag, want.c_oflag);
  EXPECT_EQ(got.c_cflag, want.c_cflag);
  EXPECT_EQ(got.c_lflag, want.c_lflag);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(got.c_cc), NCCS),
            std::string(reinterpret_cast<const char*>(want.c_cc), NCCS));
}

// What the terminal showed, as the program wrote it (the terminal turns LF into CR LF).
inline std::string Written(const e2e::Session& s) {
  std::string text;
  for (char c : s.Output())
    if (c != '\r') text.push_back(c);
  return text;
}

// Everything the program changed in the terminal is back as it was: the
// normal screen, a visible cursor, no mouse reports, the line discipline.
inline void ExpectRestored(const e2e::Session& s) {
  EXPECT_FALSE(s.AltScreen());
  EXPECT_TRUE(s.CursorVisible());
  EXPECT_EQ(s.MouseMode(), VTERM_PROP_MOUSE_NONE);
  const std::string& out = s.Output();
  auto on = out.rfind("\x1b[?1003h"), off = out.rfind("\x1b[?1003l");
  EXPECT_NE(off, std::string::npos);
  if (on != std::string::npos) {
    EXPECT_GT(off, on);
  }
  EXPECT_GT(out.rfind("\x1b[?1049l"), out.rfind("\x1b[?1049h"));
  termios t = s.Modes();
  EXPECT_TRUE(t.c_lflag & ICANON);
  EXPECT_TRUE(t.c_lflag & ECHO);
  EXPECT_TRUE(t.c_lflag & ISIG);
  EXPECT_TRUE(t.c_iflag & ICRNL);
}

// What reached the terminal after the program had left the alternate screen
// and switched the mouse reports off, less the terminal modes that finish
// the giving back (escape sequences), with the line discipline's CR LF
// turned back into the program's LF.
inline std::string AfterRestore(const e2e::Session& s) {
  const std::string& out = s.Output();
  std::size_t from = 0;
  for (const char* seq : {"\x1b[?1049l", "\x1b[?1003l", "\x1b[?1006l"}) {
    auto at = out.rfind(seq);
    if (at == std::string::npos) return "(the terminal was never given back)";
    from = std::max(from, at + std::string_view(seq).size());
  }
  std::string text;
  for (std::size_t i = from; i < out.size(); ++i) {
    if (out[i] == '\x1b' && i + 1 < out.size() && (out[i + 1] == '[' || out[i + 1] == '>' || out[i + 1] == '=')) {
      std::size_t j = i + 1;
      if (out[j] == '[') {
        ++j;
        while (j < out.size() && !(out[j] >= 0x40 && out[j] <= 0x7E)) ++j;
      }
      i = j;
      continue;
    }
    if (out[i] == '\r') continue;
    text.push_back(out[i]);
  }
  return text;
}

}  // namespace hardening
