// The built program's command line: --help and --version on a pipe, a file
// and a terminal, a bad argument that leaves the terminal as it was, and -C
// running the menus on a book in another folder.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e/hardening_support.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace hardening;

// A run with standard output and standard error each going to a file of its
// own and no terminal anywhere.
struct Redirected {
  int Code = -1;
  std::string Out, Err;
};

Redirected RunRedirected(const std::vector<std::string>& args) {
  const support::TempDir where("wrenlet-cli-e2e");
  const fs::path& dir = where.Path();
  const std::string out = (dir / "out").string(), err = (dir / "err").string();
  std::vector<std::string> argv = {WRENLET_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();  // no controlling terminal either
    const int in = ::open("/dev/null", O_RDONLY);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || o < 0 || e < 0 || ::chdir(where.Name().c_str()) != 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(o, 1);
    ::dup2(e, 2);
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    ::execv(raw[0], raw.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  Redirected r;
  r.Code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.Out = ReadFile(out);
  r.Err = ReadFile(err);
  fs::remove(out);
  fs::remove(err);
  EXPECT_TRUE(fs::is_empty(dir)) << "the program wrote into the folder it was started in";
  return r;
}

std::unique_ptr<e2e::Session> StartWith(std::vector<std::string> args, const e2e::Options& o = {}) {
  args.insert(args.begin(), WRENLET_BINARY);
  return std::make_unique<e2e::Session>(args, o);
}

// ---- --help and --version -------------------------------------------------

struct Answer {
  const char* Name;
  std::vector<std::string> Args;
  const char* Begins;
};

const Answer AnswerCases[] = {
    {"Help", {"--help"}, "Usage: wrenlet [OPTION]...\n"},
    {"HelpLetter", {"-h"}, "Usage: wrenlet [OPTION]...\n"},
    {"Version", {"--version"}, "wrenlet 2.14\nCopyright "},
    {"VersionLetter", {"-V"}, "wrenlet 2.14\nCopyright "},
};

class Answers : public ::testing::TestWithParam<Answer> {};

TEST_P(Answers, OnAFileWithNoEscapeSequence) {
  const Answer& c = GetParam();
  const Redirected r = RunRedirected(c.Args);
  EXPECT_EQ(r.Code, 0);
  EXPECT_TRUE(r.Out.starts_with(c.Begins)) << r.Out;
  EXPECT_TRUE(r.Out.ends_with("\n"));
  EXPECT_EQ(r.Out.find('\x1b'), std::string::npos) << r.Out;
  EXPECT_EQ(r.Err, "");
}

TEST_P(Answers, OnATerminalLeaveItAsItWas) {
  const Answer& c = GetParam();
  const termios before = Untouched();
  auto s = StartWith(c.Args);
  ASSERT_EQ(s->WaitExit(ExitWait), 0);
  EXPECT_TRUE(Written(*s).starts_with(c.Begins)) << s->Output();
  EXPECT_EQ(s->Output().find('\x1b'), std::string::npos) << s->Output();
  ExpectSameModes(s->Modes(), before);
  EXPECT_FALSE(s->AltScreen());
  EXPECT_TRUE(s->CursorVisible());
}

INSTANTIATE_TEST_SUITE_P(Cases, Answers, ::testing::ValuesIn(AnswerCases),
                         [](const ::testing::TestParamInfo<Answer>& info) { return std::string(info.param.Name); });

TEST(Help, GoesThroughAPipe) {
  const std::string command = std::string("'") + WRENLET_BINARY + "' --help | head -c 1000000";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  ASSERT_TRUE(pipe);
  std::string text;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe.get())) text.append(buf, n);
  EXPECT_EQ(::pclose(pipe.release()), 0);
  EXPECT_EQ(text, RunRedirected({"--help"}).Out);
}

// ---- bad arguments ----------------------------------------------------------

struct Bad {
  const char* Name;
  std::vector<std::string> Args;
  int Code;
  std::string Said;  // all of standard error
};

const std::string Try = "Try 'wrenlet --help'.\n";

const Bad BadCases[] = {
    {"UnknownOption", {"--bogus"}, 64, "wrenlet: unrecognized option '--bogus'\n" + Try},
    {"UnknownLetter", {"-x"}, 64, "wrenlet: invalid option -- 'x'\n" + Try},
    {"FolderMissing", {"-C"}, 64, "wrenlet: option requires an argument -- 'C'\n" + Try},
    {"LongFolderMissing", {"--directory"}, 64, "wrenlet: option '--directory' requires an argument\n" + Try},
    {"ValueForAFlag", {"--help=yes"}, 64, "wrenlet: option '--help' doesn't allow an argument\n" + Try},
    {"UnknownCommand", {"labels"}, 64, "wrenlet: unknown command 'labels'\n" + Try},
    {"FolderNotThere",
     {"-C", "/nonexistent/wrenlet"},
     66,
     "wrenlet: cannot change to '/nonexistent/wrenlet': No such file or directory\n"},
    {"FolderIsAFile",
     {"--directory=" WRENLET_BINARY},
     66,
     "wrenlet: cannot change to '" WRENLET_BINARY "': Not a directory\n"},
};

class BadArgument : public ::testing::TestWithParam<Bad> {};

TEST_P(BadArgument, IsOneLineOnStandardError) {
  const Bad& c = GetParam();
  const Redirected r = RunRedirected(c.Args);
  EXPECT_EQ(r.Code, c.Code);
  EXPECT_EQ(r.Err, c.Said);
  EXPECT_EQ(r.Out, "");
}

TEST_P(BadArgument, LeavesTheTerminalAsItWas) {
  const Bad& c = GetParam();
  const termios before = Untouched();
  auto s = StartWith(c.Args);
  ASSERT_EQ(s->WaitExit(ExitWait), c.Code) << s->Output();
  EXPECT_EQ(Written(*s), c.Said);  // no escape sequence before or after it
  ExpectSameModes(s->Modes(), before);
  EXPECT_FALSE(s->AltScreen());
  EXPECT_TRUE(s->CursorVisible());
  EXPECT_EQ(s->MouseMode(), VTERM_PROP_MOUSE_NONE);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadArgument, ::testing::ValuesIn(BadCases),
                         [](const ::testing::TestParamInfo<Bad>& info) { return std::string(info.param.Name); });

// ---- -C -----------------------------------------------------------------------

// The menus on a book kept in a folder below the one the program starts in:
// the book there is read, the address added is saved there beside the
// backup, the label printed is appended to LPT1.PRN there, and the folder it
// was started in gets nothing.
TEST(Directory, TheMenusKeepTheBookAndPrintInTheFolderGiven) {
  const std::string before = AddressBook({{"Ann Lee", "1 Main St", "Springfield", "IL", "62701", "555-0100"}});
  e2e::Options o;
  WithoutCups(o);
  o.Prepare = [&](const std::string& dir) {
    fs::create_directory(dir + "/book");
    WriteFile(dir + "/book/ADDRESS.DAT", before);
  };
  auto s = StartWith({"-C", "book"}, o);
  const fs::path book = fs::path(s->Dir()) / "book";

  ASSERT_TRUE(WaitBar(*s, 1)) << s->Screen();
  s->Send("D");
  ASSERT_TRUE(WaitText(*s, "Reading 1 addresses.")) << s->Screen();
  ASSERT_TRUE(WaitText(*s, "Q = Quit")) << s->Screen();
  s->Send("A");
  ASSERT_TRUE(WaitText(*s, "Add New address")) << s->Screen();
  for (const char* field : {"Bo Ray", "9 Elm Rd", "Shelbyville", "IL", "62565", "555-0199"}) {
    s->Send(std::string(field) + "\r");
    ASSERT_TRUE(WaitText(*s, field)) << s->Screen();
  }
  ASSERT_TRUE(WaitText(*s, "Add Another Address? (Y/N)")) << s->Screen();
  s->Send("N");
  ASSERT_TRUE(WaitText(*s, "DO YOU WISH TO SAVE YOUR ADDRESSES?")) << s->Screen();
  s->Send("Y");
  ASSERT_TRUE(WaitText(*s, "Q = Quit")) << s->Screen();
  ASSERT_TRUE(s->WaitFor([&] { return fs::exists(book / "ADDRESS.BAK"); }, ScreenWait)) << s->Screen();
  s->Send("Q");

  ASSERT_NO_FATAL_FAILURE(PrintSmallFreeStyle(*s, {"line 1", "line 2", "line 3", "line 4"}));
  ASSERT_TRUE(WaitText(*s, "Q = Quit")) << s->Screen();
  s->Send("Q");
  ASSERT_TRUE(WaitBar(*s, 1)) << s->Screen();
  s->Send("E");
  ASSERT_TRUE(WaitText(*s, ExitNotice)) << s->Screen();
  s->Send("x");
  ASSERT_EQ(s->WaitExit(ExitWait), 0) << s->Screen();
  ExpectRestored(*s);

  EXPECT_EQ(Listing(s->Dir()), std::vector<std::string>{"book"});
  EXPECT_EQ(Listing(book), (std::vector<std::string>{"ADDRESS.BAK", "ADDRESS.DAT", "LPT1.PRN"}));
  EXPECT_EQ(ReadFile(book / "ADDRESS.BAK"), before);
  const std::string after = ReadFile(book / "ADDRESS.DAT");
  ASSERT_EQ(after.size(), 3u * 137);
  EXPECT_EQ(after[1], 2);
  EXPECT_EQ(after.substr(2 * 137 + 1, 7),
            "\x06"
            "Bo Ray");
  EXPECT_NE(ReadFile(book / "LPT1.PRN").find("line 1\r\nline 2\r\nline 3\r\nline 4\r\n"), std::string::npos);
}

}  // namespace
