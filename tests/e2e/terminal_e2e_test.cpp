// The built program in a pseudo-terminal, with libvterm as the terminal.
#include <gtest/gtest.h>
#include <vterm.h>

#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <memory>

#include "e2e/vterm_harness.h"

namespace {

using e2e::AnsiOf;

constexpr char ExitNotice[] = "Press Any Key or Click Mouse";

class Wrenlet : public ::testing::Test {
 protected:
  void Start(int cols = 80, int rows = 25) {
    s = std::make_unique<e2e::Session>(std::vector<std::string>{WRENLET_BINARY}, cols, rows);
  }

  // The main menu line (1 to 4) under the bar, 0 when no line has it; the
  // screen drawn dx columns right and dy rows down in a larger window.
  int BarLine(int dx = 0, int dy = 0) const {
    for (int line = 1; line <= 4; ++line) {
      e2e::Cell left = s->At(dx + 30, dy + 10 + line), right = s->At(dx + 49, dy + 10 + line);
      if (left.Fg == AnsiOf(13) && left.Bg == AnsiOf(0) && right.Fg == AnsiOf(13) && right.Bg == AnsiOf(0)) return line;
    }
    return 0;
  }
  bool WaitBar(int line, int dx = 0, int dy = 0) {
    return s->WaitFor([&] { return BarLine(dx, dy) == line; });
  }

  // Everything the program changed in the terminal is back as it was.
  void ExpectRestored() const {
    EXPECT_FALSE(s->AltScreen());
    EXPECT_TRUE(s->CursorVisible());
    EXPECT_EQ(s->MouseMode(), VTERM_PROP_MOUSE_NONE);
    const std::string& out = s->Output();
    auto on = out.rfind("\x1b[?1003h"), off = out.rfind("\x1b[?1003l");
    ASSERT_NE(on, std::string::npos);
    ASSERT_NE(off, std::string::npos);
    EXPECT_GT(off, on);
    EXPECT_NE(out.rfind("\x1b[?1006l"), std::string::npos);
    EXPECT_GT(out.rfind("\x1b[?1049l"), out.rfind("\x1b[?1049h"));
    // A cursor shape that was set is given back to the user's default.
    for (const char* shape : {"\x1b[2 q", "\x1b[4 q"}) {
      auto set = out.rfind(shape);
      if (set != std::string::npos) {
        EXPECT_GT(out.rfind("\x1b[0 q"), set) << "after " << shape + 1;
      }
    }
    termios t = s->Modes();
    EXPECT_TRUE(t.c_lflag & ICANON);
    EXPECT_TRUE(t.c_lflag & ECHO);
    EXPECT_TRUE(t.c_lflag & ISIG);
    EXPECT_TRUE(t.c_iflag & ICRNL);
  }

  std::unique_ptr<e2e::Session> s;
};

TEST_F(Wrenlet, FirstFrame) {
  Start();
  ASSERT_TRUE(WaitBar(1)) << s->Screen();
  s->WaitQuiet(50);

  EXPECT_EQ(s->Text(32, 4, 16), "  WrenLet Label ");
  EXPECT_EQ(s->At(34, 4).Fg, AnsiOf(14));
  EXPECT_EQ(s->At(34, 4).Bg, AnsiOf(1));
  EXPECT_EQ(s->At(1, 1).Bg, AnsiOf(1));
  // The block frame in green, its shadow in black.
  struct Frame {
    int col, row;
    const char* glyph;
    int fg;
  } frame[] = {{24, 3, "▄", 2}, {57, 3, "▄", 2}, {24, 4, "▌", 2}, {57, 5, "▐", 2},
               {40, 6, "█", 2}, {58, 5, "█", 0}, {30, 7, "█", 0}};
  for (const auto& f : frame) {
    EXPECT_EQ(s->At(f.col, f.row).Text, f.glyph) << f.col << "," << f.row;
    EXPECT_EQ(s->At(f.col, f.row).Fg, AnsiOf(f.fg)) << f.col << "," << f.row;
  }
  // The menu box at columns 29 to 50, rows 10 to 15, yellow on green.
  EXPECT_EQ(s->Text(29, 10, 22), "╔════════════════════╗");
  EXPECT_EQ(s->Text(29, 15, 22), "╚════════════════════╝");
  for (int row = 11; row <= 14; ++row) {
    EXPECT_EQ(s->At(29, row).Text, "║");
    EXPECT_EQ(s->At(50, row).Text, "║");
  }
  EXPECT_EQ(s->At(29, 10).Fg, AnsiOf(14));
  EXPECT_EQ(s->At(50, 13).Fg, AnsiOf(14));
  EXPECT_EQ(s->At(29, 10).Bg, AnsiOf(2));
  EXPECT_EQ(s->Text(30, 11, 20), "  L = Labels        ");
  EXPECT_EQ(s->Text(30, 14, 20), "  E = Exit Program  ");
  EXPECT_EQ(s->At(35, 12).Fg, AnsiOf(0));
  EXPECT_EQ(s->At(35, 12).Bg, AnsiOf(2));

  EXPECT_TRUE(s->AltScreen());
  EXPECT_FALSE(s->CursorVisible());
  EXPECT_EQ(s->MouseMode(), VTERM_PROP_MOUSE_MOVE);
}

TEST_F(Wrenlet, KeysAndTheMouseMoveTheBarAndAClickExits) {
  Start();
  ASSERT_TRUE(WaitBar(1)) << s->Screen();
  s->Send("\x1b[B");
  ASSERT_TRUE(WaitBar(2));
  s->Send("\x1bOA");  // application cursor mode
  ASSERT_TRUE(WaitBar(1));

  // The bar follows the pointer the terminal shows: onto a line, the bar is
  // there; below the box, it stays where it was.
  s->MouseMove(40, 18);
  for (int line = 2; line <= 4; ++line) {
    s->MouseMove(40, 10 + line);
    ASSERT_TRUE(WaitBar(line)) << "line " << line << "\n" << s->Screen();
  }
  s->MouseMove(40, 20);
  s->WaitQuiet(50);
  EXPECT_EQ(BarLine(), 4);
  s->Click(40, 21);  // outside the box: Enter on the highlighted line
  ASSERT_TRUE(s->WaitForText(ExitNotice)) << s->Screen();
  s->MouseMove(41, 21);  // moving alone does not close the notice
  s->WaitQuiet(100);
  EXPECT_FALSE(s->WaitExit(0));
  s->Click(41, 21);
  EXPECT_EQ(s->WaitExit(), 0);
  ExpectRestored();
}

// xterm's SGR reports: the pointer rests below the screen's centre, the
// user points at "D = Address Data" and clicks it, and Address Data opens.
TEST_F(Wrenlet, PointingAtALineAndClickingItChoosesThatLine) {
  Start();
  ASSERT_TRUE(WaitBar(1)) << s->Screen();
  s->MouseMove(40, 20);
  s->MouseMove(40, 21);
  s->WaitQuiet(100);
  EXPECT_EQ(BarLine(), 1);  // moving below the box moves nothing
  s->MouseMove(38, 12);
  ASSERT_TRUE(WaitBar(2)) << s->Screen();
  s->Click(38, 12);
  ASSERT_TRUE(s->WaitForText("A = Add Record")) << s->Screen();
  EXPECT_FALSE(s->Find(ExitNotice));
  // The wheel moves the bar a line a notch, wherever the pointer is.
  s->Send("q");
  ASSERT_TRUE(s->WaitFor([&] { return BarLine() != 0 && !s->Find("Q = Quit"); })) << s->Screen();
  s->MouseMove(40, 11);
  ASSERT_TRUE(WaitBar(1)) << s->Screen();
  s->MouseMove(70, 22);
  s->Send("\x1b[<65;70;22M\x1b[<65;70;22M");
  ASSERT_TRUE(WaitBar(3)) << s->Screen();
  s->Send("\x1b[<64;70;22M\x1b[<64;70;22M\x1b[<64;70;22M");
  ASSERT_TRUE(WaitBar(4)) << s->Screen();
  s->Send("\x1b[<65;70;22M");
  ASSERT_TRUE(WaitBar(1)) << s->Screen();
  s->Send("\x1b[<65;70;22M\x1b[<65;70;22M");
  ASSERT_TRUE(WaitBar(3)) << s->Screen();
  s->Click(70, 22);  // outside: the highlighted Set Up line
  ASSERT_TRUE(s->WaitForText("Set Up")) << s->Screen();
  s->Send("\x03");
  EXPECT_EQ(s->WaitExit(), 255);
}

// Ctrl-Z gives the terminal back and stops the program (here, in a job no
// shell could continue, the kernel leaves it running); it takes the screen
// again and draws all of it.  A stop from outside and SIGCONT redraw too.
TEST_F(Wrenlet, CtrlZGivesTheTerminalBackAndContinuingRedraws) {
  Start();
  ASSERT_TRUE(WaitBar(1)) << s->Screen();
  s->Send("\x1b[B");
  ASSERT_TRUE(WaitBar(2));
  s->WaitQuiet(50);
  auto frames = [&] {
    std::size_t n = 0;
    for (auto at = s->Output().find("WrenLet Label"); at != std::string::npos;
         at = s->Output().find("WrenLet Label", at + 1))
      ++n;
    return n;
  };
  const int exits = s->AltScreenExits();
  const std::size_t before = frames();
  const std::size_t mark = s->Output().size();
  s->Send("\x1a");
  ASSERT_TRUE(s->WaitFor([&] {
    return s->AltScreenExits() > exits && s->AltScreen() && frames() > before &&
           s->MouseMode() == VTERM_PROP_MOUSE_MOVE && !s->CursorVisible();
  })) << s->Screen();
  // Given back in between: mouse reports off, the normal screen, then all again.
  const std::string between = s->Output().substr(mark);
  auto off = between.find("\x1b[?1003l"), normal = between.find("\x1b[?1049l"), on = between.rfind("\x1b[?1003h");
  ASSERT_NE(off, std::string::npos);
  ASSERT_NE(normal, std::string::npos);
  ASSERT_NE(on, std::string::npos);
  EXPECT_LT(off, on);
  EXPECT_LT(normal, between.rfind("\x1b[?1049h"));
  EXPECT_TRUE(WaitBar(2)) << s->Screen();

  s->WaitQuiet(50);
  const std::size_t drawn = frames();
  ASSERT_EQ(kill(s->Pid(), SIGSTOP), 0);
  ASSERT_EQ(kill(s->Pid(), SIGCONT), 0);
  EXPECT_TRUE(s->WaitFor([&] { return frames() > drawn; })) << "no fresh frame after SIGCONT";
  s->Send("\x1b[B");
  EXPECT_TRUE(WaitBar(3)) << s->Screen();
  s->Send("\x03");
  EXPECT_EQ(s->WaitExit(), 255);
  ExpectRestored();
}

// In a window larger than 80 x 25 the screen sits in the middle, the margin
// in the terminal's own colours, and the pointer is read where it is drawn.
TEST_F(Wrenlet, ALargerWindowCentresTheScreenAndThePointerFollows) {
  Start(100, 30);
  constexpr int Dx = 10, Dy = 2;
  ASSERT_TRUE(WaitBar(1, Dx, Dy)) << s->Screen();
  s->WaitQuiet(50);
  EXPECT_EQ(s->Text(Dx + 32, Dy + 4, 16), "  WrenLet Label ");
  EXPECT_EQ(s->At(Dx + 1, Dy + 1).Bg, AnsiOf(1));
  EXPECT_EQ(s->At(Dx + 80, Dy + 25).Bg, AnsiOf(1));
  struct Margin {
    int col, row;
  } margin[] = {{1, 1}, {Dx, Dy + 12}, {Dx + 81, Dy + 1}, {100, 30}, {50, Dy}, {50, Dy + 26}};
  for (const auto& m : margin) {
    EXPECT_EQ(s->At(m.col, m.row).Bg, -1) << m.col << "," << m.row;
    EXPECT_EQ(s->At(m.col, m.row).Text, " ") << m.col << "," << m.row;
  }
  s->MouseMove(Dx + 40, Dy + 13);
  ASSERT_TRUE(WaitBar(3, Dx, Dy)) << s->Screen();
  s->MouseMove(Dx + 40, Dy + 12);
  ASSERT_TRUE(WaitBar(2, Dx, Dy)) << s->Screen();
  s->Click(Dx + 40, Dy + 12);
  ASSERT_TRUE(s->WaitForText("A = Add Record")) << s->Screen();
  // Larger again: centred anew, nothing left where it was drawn before.
  s->Send("q");
  ASSERT_TRUE(s->WaitFor([&] { return BarLine(Dx, Dy) != 0; })) << s->Screen();
  const int line = BarLine(Dx, Dy);
  s->Resize(120, 40);
  ASSERT_TRUE(WaitBar(line, 20, 7)) << s->Screen();
  EXPECT_EQ(s->At(Dx + 1, Dy + 1).Bg, -1);
  EXPECT_EQ(s->At(Dx + 32, Dy + 10).Text, " ");
  EXPECT_EQ(s->Text(20 + 29, 7 + 10, 22), "╔════════════════════╗");
  s->Send("\x03");
  EXPECT_EQ(s->WaitExit(), 255);
  ExpectRestored();
}

// A terminal without colour (a VT100): the highlighted line is the one in
// reverse video, everything else is plain, and shadows are blanks.
TEST_F(Wrenlet, AMonochromeTerminalShowsTheHighlightInReverseVideo) {
  e2e::Options o;
  o.Env.push_back({"TERM", "vt100"});
  s = std::make_unique<e2e::Session>(std::vector<std::string>{WRENLET_BINARY}, o);
  auto barRow = [&] {
    int found = 0;
    for (int row = 11; row <= 14; ++row)
      if (s->At(30, row).Reverse && s->At(49, row).Reverse) found = found ? -1 : row;
    return found;
  };
  ASSERT_TRUE(s->WaitFor([&] { return barRow() == 11; })) << s->Screen();
  s->WaitQuiet(50);
  EXPECT_EQ(s->Text(30, 12, 20), "  D = Address Data  ");
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      if (row != 11 || col < 30 || col > 49) {
        ASSERT_FALSE(s->At(col, row).Reverse) << col << "," << row;
      }
    }
  }
  for (int row = 10; row <= 15; ++row) {
    EXPECT_FALSE(s->At(29, row).Bold) << row;  // the frame is plain
    EXPECT_FALSE(s->At(40, row).Bold) << row;
  }
  // The box's shadow and the title frame's black blocks: blanks.
  for (auto [col, row] : {std::pair{51, 12}, {51, 16}, {40, 16}, {58, 5}, {30, 7}, {40, 7}})
    EXPECT_EQ(s->At(col, row).Text, " ") << col << "," << row;
  s->Send("\x1b[B");
  ASSERT_TRUE(s->WaitFor([&] { return barRow() == 12; })) << s->Screen();
  EXPECT_FALSE(s->At(35, 11).Reverse);
  EXPECT_EQ(s->MouseMode(), VTERM_PROP_MOUSE_NONE);  // a VT100 reports no mouse
  s->Send("\x03");
  EXPECT_EQ(s->WaitExit(), 255);
  EXPECT_FALSE(s->AltScreen());
  EXPECT_TRUE(s->CursorVisible());
  EXPECT_TRUE(s->Modes().c_lflag & ICANON);
}

// A terminal that cannot place the cursor is refused as an unknown one is:
// the same message, exit code 1, the terminal untouched.
TEST(WrenletTerminals, ThoseThatCannotShowTheScreenAreRefused) {
  for (const char* term : {"dumb", "wrenlet-no-such-terminal"}) {
    SCOPED_TRACE(term);
    e2e::Options o;
    o.Env.push_back({"TERM", term});
    e2e::Session s(std::vector<std::string>{WRENLET_BINARY}, o);
    EXPECT_EQ(s.WaitExit(), 1);
    EXPECT_TRUE(s.Find(std::string("wrenlet: unknown terminal type ") + term)) << s.Screen();
    EXPECT_FALSE(s.AltScreen());
    EXPECT_EQ(s.Output().find("\x1b[?1049h"), std::string::npos);
  }
}

// What a job-control shell does, in the child before the program starts:
// the program runs in a process group of its own in the foreground, so that
// SIGTSTP really stops it; this process (the session's leader) waits, and
// when the program stops it says so in the window title, takes the terminal
// as a shell would, and after a while gives it back and continues the
// program.  It ends with the program's exit code.  Only calls that are safe
// after fork.
void UnderJobControl() {
  auto say = [](const char* title) {
    char buf[64] = "\x1b]2;";
    std::size_t n = 4;
    for (const char* p = title; *p; ++p) buf[n++] = *p;
    buf[n++] = '\a';
    [[maybe_unused]] ssize_t w = write(STDOUT_FILENO, buf, n);
  };
  signal(SIGTTOU, SIG_IGN);
  pid_t program = fork();
  if (program < 0) _exit(125);
  if (program == 0) {
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    signal(SIGTTOU, SIG_DFL);
    return;  // on to exec the program
  }
  setpgid(program, program);
  tcsetpgrp(STDIN_FILENO, program);
  for (;;) {
    int status = 0;
    if (waitpid(program, &status, WUNTRACED) < 0) _exit(125);
    if (WIFSTOPPED(status)) {
      tcsetpgrp(STDIN_FILENO, getpgrp());
      say("stopped");
      timespec pause{0, 500'000'000};
      nanosleep(&pause, nullptr);
      say("continued");
      tcsetpgrp(STDIN_FILENO, program);
      kill(-program, SIGCONT);
      continue;
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }
}

// Under a shell with job control, Ctrl-Z stops the program with the
// terminal given back while it is stopped; continued, it takes the screen
// again and draws it.
TEST(WrenletJobControl, CtrlZStopsWithTheTerminalGivenBackAndContinuesRedrawn) {
  e2e::Options o;
  o.InChild = UnderJobControl;
  e2e::Session s(std::vector<std::string>{WRENLET_BINARY}, o);
  ASSERT_TRUE(s.WaitForText("L = Labels")) << s.Screen();
  s.WaitQuiet(50);
  s.Send("\x1a");
  ASSERT_TRUE(s.WaitFor([&] { return s.Title() == "stopped"; })) << s.Screen();
  EXPECT_FALSE(s.AltScreen());
  EXPECT_TRUE(s.CursorVisible());
  EXPECT_EQ(s.MouseMode(), VTERM_PROP_MOUSE_NONE);
  termios t = s.Modes();
  EXPECT_TRUE(t.c_lflag & ICANON);
  EXPECT_TRUE(t.c_lflag & ECHO);
  ASSERT_TRUE(s.WaitFor([&] { return s.Title() == "continued"; })) << s.Screen();
  ASSERT_TRUE(s.WaitFor([&] {
    return s.AltScreen() && s.MouseMode() == VTERM_PROP_MOUSE_MOVE && !s.CursorVisible() && s.Find("L = Labels");
  })) << s.Screen();
  EXPECT_FALSE(s.Modes().c_lflag & ICANON);
  s.Send("\x03");
  EXPECT_EQ(s.WaitExit(), 255);
}

TEST_F(Wrenlet, ExitNoticeIsCentredAndAKeyEndsTheProgram) {
  Start();
  ASSERT_TRUE(WaitBar(1));
  s->Send("E");
  ASSERT_TRUE(s->WaitForText(ExitNotice)) << s->Screen();
  // The box with its shadow is centred: border at columns 23 and 56.
  EXPECT_EQ(s->Find(ExitNotice), std::make_pair(26, 14));
  EXPECT_EQ(s->At(23, 14).Text, "║");
  EXPECT_EQ(s->At(56, 14).Text, "║");
  s->Send("x");
  EXPECT_EQ(s->WaitExit(), 0);
  ExpectRestored();
}

TEST_F(Wrenlet, LoneEscIsTakenAfterTheEscapeDelay) {
  Start();
  ASSERT_TRUE(WaitBar(1));
  // Nothing follows the Esc: the program must decide on its own clock.
  s->Send("\x1b");
  ASSERT_TRUE(s->WaitForText(ExitNotice, 2000)) << s->Screen();
  s->Send("q");
  EXPECT_EQ(s->WaitExit(), 0);
}

TEST_F(Wrenlet, CtrlCShowsCaretCAndEndsWith255) {
  Start();
  ASSERT_TRUE(WaitBar(1));
  s->Send("\x03");
  EXPECT_EQ(s->WaitExit(), 255);
  ExpectRestored();
  EXPECT_TRUE(s->Find("^C")) << s->Screen();
}

TEST_F(Wrenlet, ASmallTerminalAsksToBeEnlargedAndDropsKeys) {
  Start(60, 20);
  ASSERT_TRUE(s->WaitForText("Please enlarge this window to 80 x 25")) << s->Screen();
  s->Send("E");  // typed at a screen the user cannot see
  s->WaitQuiet(100);
  s->Resize(80, 25);
  ASSERT_TRUE(WaitBar(1)) << s->Screen();
  EXPECT_EQ(s->Text(32, 4, 16), "  WrenLet Label ");
  EXPECT_FALSE(s->Find(ExitNotice));
  s->Send("\x1b[B");
  EXPECT_TRUE(WaitBar(2));
  // Too small again, then big enough: drawn again at once.
  s->Resize(70, 25);
  ASSERT_TRUE(s->WaitForText("Please enlarge this window"));
  s->Resize(100, 30);
  EXPECT_TRUE(WaitBar(2, 10, 2)) << s->Screen();  // centred in the larger window
}

TEST_F(Wrenlet, SigtermAndSighupRestoreTheTerminal) {
  for (int sig : {SIGTERM, SIGHUP}) {
    Start();
    ASSERT_TRUE(WaitBar(1));
    s->Signal(sig);
    EXPECT_EQ(s->WaitExit(), 128 + sig);
    ExpectRestored();
  }
}

}  // namespace
