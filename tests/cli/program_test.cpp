// The command line as a whole, on a program of made-up commands: which words
// start the menus, a command or the help, the usage errors and their exit
// code, -C, a run-time error stop inside a command, and output that is lost.
#include "cli/program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "cli/exit_codes.h"
#include "cli_support.h"
#include "platform/runtime.h"

namespace {

using cli::Command;
using cli::OptionSpec;

// What the made-up commands and menus saw of their run.
struct Seen {
  bool Menus = false;
  std::string Ran;  // the command's name
  std::vector<std::string> Options;
  std::vector<std::string> Operands;
  std::filesystem::path Folder;
};
Seen Last;

void Note(const cli::Invocation& call) {
  Last.Ran = std::string(call.Of.Name);
  for (const auto& o : call.Args.Options) Last.Options.push_back(std::string(o.Option.Long) + "=" + o.Value);
  Last.Operands = call.Args.Operands;
  Last.Folder = std::filesystem::current_path();
}

constexpr OptionSpec Loud{'l', "loud"};
constexpr OptionSpec Name{'n', "name", true};
constexpr OptionSpec GreetOptions[] = {Loud, Name};

int Greet(const cli::Invocation& call) {
  Note(call);
  std::fprintf(call.Out, "hello\n");
  return 0;
}

int StopWithRunError(const cli::Invocation& call) {
  Note(call);
  std::fprintf(call.Out, "half");
  platform::RunError(platform::IoErr::FileNotFound, "of book.csv");
}

int RefuseTheValue(const cli::Invocation& call) {
  Note(call);
  return call.UsageError("'" + *call.Args.Last(Name) + "' is no name");
}

int FailWithData(const cli::Invocation& call) {
  Note(call);
  return cli::Exit::DataError;
}

const Command Table[] = {
    {"greet", "say hello", "wrenlet greet -n Ann   hello to Ann", "Usage: wrenlet greet [-l] [-n NAME] [WHO]\n",
     GreetOptions, 0, 1, Greet},
    {"stop", "stop with error 2", "wrenlet stop", "Usage: wrenlet stop\n", {}, 0, 0, StopWithRunError},
    {"strict", "refuse every name", "wrenlet strict -n x", "Usage: wrenlet strict -n NAME\n", GreetOptions, 0, 0,
     RefuseTheValue},
    {"need",
     "at least two",
     "wrenlet need a b",
     "Usage: wrenlet need A B...\n",
     {},
     2,
     Command::AnyNumber,
     FailWithData},
};

int Menus() {
  Last.Menus = true;
  Last.Folder = std::filesystem::current_path();
  return 42;
}

const cli::Program Fake{Table, Menus};

struct Case {
  const char* Name;
  std::vector<std::string> Args;
  int Code;
  const char* Out;  // nullptr: only checked to begin with "Usage: wrenlet "
  const char* Err;
  bool Menus;
  const char* Ran;  // the command that ran, "" for none
  std::vector<std::string> Options = {};
  std::vector<std::string> Operands = {};
};

const char* const TheHelp = nullptr;  // the program's help, checked in help_test.cpp
const char Version[] = "wrenlet 2.14\nCopyright (c) 1993-2026 by WrenLet Software\n";

const Case Cases[] = {
    {"NoWordsRunTheMenus", {}, 42, "", "", true, ""},
    {"DashDashAloneRunsTheMenus", {"--"}, 42, "", "", true, ""},
    {"Help", {"--help"}, 0, TheHelp, "", false, ""},
    {"HelpLetter", {"-h"}, 0, TheHelp, "", false, ""},
    {"HelpAbbreviated", {"--he"}, 0, TheHelp, "", false, ""},
    {"Version", {"--version"}, 0, Version, "", false, ""},
    {"VersionLetter", {"-V"}, 0, Version, "", false, ""},
    {"FirstOfVersionAndHelpWins", {"-V", "-h"}, 0, Version, "", false, ""},
    {"HelpWhateverFollows", {"-h", "nosuch", "--bogus"}, 0, TheHelp, "", false, ""},
    {"HelpBeforeAFolderThatIsNotThere", {"-C", "/nonexistent/wrenlet", "-h"}, 0, TheHelp, "", false, ""},
    {"UsageErrorBeatsHelp", {"-h", "--bogus"}, 64, "", "wrenlet: unrecognized option '--bogus'\n", false, ""},
    {"UnknownOption", {"--bogus"}, 64, "", "wrenlet: unrecognized option '--bogus'\n", false, ""},
    {"UnknownLetter", {"-x"}, 64, "", "wrenlet: invalid option -- 'x'\n", false, ""},
    {"FolderMissing", {"-C"}, 64, "", "wrenlet: option requires an argument -- 'C'\n", false, ""},
    {"LongFolderMissing", {"--directory"}, 64, "", "wrenlet: option '--directory' requires an argument\n", false, ""},
    {"ValueForVersion", {"--version=2"}, 64, "", "wrenlet: option '--version' doesn't allow an argument\n", false, ""},
    {"UnknownCommand", {"nosuch"}, 64, "", "wrenlet: unknown command 'nosuch'\n", false, ""},
    {"UnknownCommandAfterDashDash", {"--", "-x"}, 64, "", "wrenlet: unknown command '-x'\n", false, ""},
    {"CommandNamesAreWholeWords", {"gre"}, 64, "", "wrenlet: unknown command 'gre'\n", false, ""},
    {"UsageErrorBeforeTheFolderIsEntered",
     {"-C", "/nonexistent/wrenlet", "nosuch"},
     64,
     "",
     "wrenlet: unknown command 'nosuch'\n",
     false,
     ""},
    {"FolderNotThere",
     {"-C", "/nonexistent/wrenlet"},
     66,
     "",
     "wrenlet: cannot change to '/nonexistent/wrenlet': No such file or directory\n",
     false,
     ""},
    {"FolderNotThereForACommand",
     {"--directory=/nonexistent/wrenlet", "greet"},
     66,
     "",
     "wrenlet: cannot change to '/nonexistent/wrenlet': No such file or directory\n",
     false,
     ""},
    {"EmptyFolderName", {"-C", ""}, 66, "", "wrenlet: cannot change to '': No such file or directory\n", false, ""},

    {"Command", {"greet"}, 0, "hello\n", "", false, "greet"},
    {"CommandOptionsAndOperandsInAnyOrder",
     {"greet", "Bo", "--loud", "-nAnn"},
     0,
     "hello\n",
     "",
     false,
     "greet",
     {"loud=", "name=Ann"},
     {"Bo"}},
    {"CommandOperandAfterDashDash", {"greet", "--", "--loud"}, 0, "hello\n", "", false, "greet", {}, {"--loud"}},
    {"CommandHelp", {"greet", "--help"}, 0, "Usage: wrenlet greet [-l] [-n NAME] [WHO]\n", "", false, ""},
    {"CommandHelpLetter", {"greet", "x", "-h"}, 0, "Usage: wrenlet greet [-l] [-n NAME] [WHO]\n", "", false, ""},
    {"CommandUnknownOption", {"greet", "--bogus"}, 64, "", "wrenlet greet: unrecognized option '--bogus'\n", false, ""},
    {"ProgramOptionAfterTheCommandIsTheCommands",
     {"greet", "-V"},
     64,
     "",
     "wrenlet greet: invalid option -- 'V'\n",
     false,
     ""},
    {"CommandValueMissing",
     {"greet", "--name"},
     64,
     "",
     "wrenlet greet: option '--name' requires an argument\n",
     false,
     ""},
    {"CommandExtraArgument", {"greet", "a", "b"}, 64, "", "wrenlet greet: extra argument 'b'\n", false, ""},
    {"CommandTakingNoOperand", {"stop", "a"}, 64, "", "wrenlet stop: extra argument 'a'\n", false, ""},
    {"CommandMissingOperand", {"need", "a"}, 64, "", "wrenlet need: missing operand\n", false, ""},
    {"CommandWithAnyNumberOfOperands",
     {"need", "a", "b", "c", "d"},
     65,
     "",
     "",
     false,
     "need",
     {},
     {"a", "b", "c", "d"}},
    {"CommandsOwnUsageError",
     {"strict", "-n", "x"},
     64,
     "",
     "wrenlet strict: 'x' is no name\n",
     false,
     "strict",
     {"name=x"}},
    {"RunErrorKeepsItsNumber", {"stop"}, 2, "half", "Runtime error 2: file not found of book.csv\n", false, "stop"},
};

class Run : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { Last = {}; }
};

TEST_P(Run, Case) {
  const Case& c = GetParam();
  clitest::Captured out, err;
  const std::filesystem::path before = std::filesystem::current_path();
  EXPECT_EQ(cli::Run(c.Args, Fake, out.File(), err.File()), c.Code);

  if (c.Out) {
    EXPECT_EQ(out.Text(), c.Out);
  } else {
    EXPECT_TRUE(out.Text().starts_with("Usage: wrenlet ")) << out.Text();
  }
  std::string expectedErr = c.Err;
  if (c.Code == cli::Exit::Usage) {
    const std::string who = expectedErr.substr(0, expectedErr.find(':'));
    expectedErr += "Try '" + who + " --help'.\n";
  }
  EXPECT_EQ(err.Text(), expectedErr);
  EXPECT_EQ(Last.Menus, c.Menus);
  EXPECT_EQ(Last.Ran, c.Ran);
  if (*c.Ran) {
    EXPECT_EQ(Last.Options, c.Options);
    EXPECT_EQ(Last.Operands, c.Operands);
  }
  EXPECT_EQ(std::filesystem::current_path(), before);
}

INSTANTIATE_TEST_SUITE_P(Words, Run, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.Name); });

// ---- -C -------------------------------------------------------------------

class Directory : public ::testing::Test {
 protected:
  void SetUp() override { Last = {}; }

  int Go(const std::vector<std::string>& args) { return cli::Run(args, Fake, out.File(), err.File()); }

  clitest::Scratch scratch;
  clitest::Captured out, err;
};

TEST_F(Directory, TheMenusRunInTheFolderGiven) {
  EXPECT_EQ(Go({"-C", scratch.Path().string()}), 42);
  EXPECT_TRUE(Last.Menus);
  EXPECT_EQ(Last.Folder, scratch.Path());
  EXPECT_EQ(err.Text(), "");
}

TEST_F(Directory, ACommandRunsThereAndEachFolderStartsFromTheOneBefore) {
  std::filesystem::create_directories(scratch.Path() / "a" / "b");
  EXPECT_EQ(Go({"--directory", scratch.Path().string(), "-Ca", "--dir=b", "greet", "x"}), 0);
  EXPECT_EQ(Last.Ran, "greet");
  EXPECT_EQ(Last.Folder, scratch.Path() / "a" / "b");
  EXPECT_EQ(Last.Operands, std::vector<std::string>{"x"});
}

TEST_F(Directory, AFileIsNoFolder) {
  const auto file = scratch.Path() / "ADDRESS.DAT";
  std::ofstream(file) << "x";
  EXPECT_EQ(Go({"-C", file.string()}), cli::Exit::NoInput);
  EXPECT_EQ(err.Text(), "wrenlet: cannot change to '" + file.string() + "': Not a directory\n");
  EXPECT_FALSE(Last.Menus);
}

TEST_F(Directory, AFolderOnTheWayThatIsNotThereStopsBeforeTheMenus) {
  EXPECT_EQ(Go({"-C", scratch.Path().string(), "-C", "missing"}), cli::Exit::NoInput);
  EXPECT_EQ(err.Text(), "wrenlet: cannot change to 'missing': No such file or directory\n");
  EXPECT_FALSE(Last.Menus);
}

// ---- output that does not arrive -------------------------------------------

struct Lost {
  const char* Name;
  std::vector<std::string> Args;
  int Code;
};

const Lost LostCases[] = {
    {"Help", {"--help"}, cli::Exit::IoError},
    {"Version", {"-V"}, cli::Exit::IoError},
    {"CommandHelp", {"greet", "-h"}, cli::Exit::IoError},
    {"CommandOutput", {"greet"}, cli::Exit::IoError},
    {"AnEarlierErrorIsKept", {"stop"}, 2},
};

class LostOutput : public ::testing::TestWithParam<Lost> {};

TEST_P(LostOutput, IsAnIoErrorSaidOnStandardError) {
  const Lost& c = GetParam();
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  clitest::Captured err;
  EXPECT_EQ(cli::Run(c.Args, Fake, full, err.File()), c.Code);
  std::fclose(full);
  EXPECT_NE(err.Text().find("wrenlet: write error: No space left on device\n"), std::string::npos) << err.Text();
}

INSTANTIATE_TEST_SUITE_P(Cases, LostOutput, ::testing::ValuesIn(LostCases),
                         [](const ::testing::TestParamInfo<Lost>& info) { return std::string(info.param.Name); });

}  // namespace
