// The help and version texts: what they say, for a program with commands and
// without, and that every line fits 80 columns.
#include "cli/help.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli_support.h"

namespace {

using cli::Command;

int Nothing(const cli::Invocation&) { return 0; }

const Command Two[] = {
    {"export",
     "write the book as a CSV or vCard file",
     "wrenlet export book.csv   the book as CSV",
     "",
     {},
     1,
     1,
     Nothing},
    {"stocktake", "count the labels left on a roll", "wrenlet stocktake    the labels left", "", {}, 0, 0, Nothing},
};

std::string HelpFor(std::span<const Command> commands) {
  clitest::Captured out;
  cli::PrintHelp(out.File(), commands);
  return out.Text();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool HasLine(const std::string& text, const std::string& line) {
  for (const auto& l : Lines(text))
    if (l == line) return true;
  return false;
}

TEST(Help, WithoutCommandsShowsTheOptionsTheBookAndTheExitCodes) {
  const std::string help = HelpFor({});
  EXPECT_TRUE(help.starts_with("Usage: wrenlet [OPTION]...\n")) << help;
  EXPECT_EQ(help.find("COMMAND"), std::string::npos) << "no command to name yet:\n" << help;
  for (const char* line :
       {"  -C, --directory=DIR  work in DIR as if started there", "  -h, --help           show this help and exit",
        "  -V, --version        show the version and exit",
        "  wrenlet -C ~/labels   the menus on the book in ~/labels"})
    EXPECT_TRUE(HasLine(help, line)) << line << "\n" << help;
  for (const char* word : {"ADDRESS.DAT", "ADDRESS.BAK", "LPT1.PRN", " 255 ", " 64 ", "wrenlet(1)"})
    EXPECT_NE(help.find(word), std::string::npos) << word << "\n" << help;
  EXPECT_EQ(help.find('\x1b'), std::string::npos);
}

TEST(Help, ListsEachCommandWithItsSummaryAndExample) {
  const std::string help = HelpFor(Two);
  EXPECT_TRUE(help.starts_with("Usage: wrenlet [OPTION]...\n  or:  wrenlet [OPTION]... COMMAND [ARGUMENT]...\n"))
      << help;
  for (const char* line :
       {"  export    write the book as a CSV or vCard file", "  stocktake  count the labels left on a roll",
        "  wrenlet export book.csv   the book as CSV", "  wrenlet stocktake    the labels left"})
    EXPECT_TRUE(HasLine(help, line)) << line << "\n" << help;
  EXPECT_NE(help.find("'wrenlet COMMAND --help'"), std::string::npos) << help;
  // Commands end with the sysexits codes as well.
  for (const char* word : {"65", "66", "73", "74", "130"}) EXPECT_NE(help.find(word), std::string::npos) << word;
}

TEST(Help, EveryLineFitsEightyColumns) {
  for (const std::string& help : {HelpFor({}), HelpFor(Two)}) {
    EXPECT_TRUE(help.ends_with("\n"));
    for (const auto& line : Lines(help)) EXPECT_LE(line.size(), 80u) << line;
  }
}

// The program's own commands: the help with them, and each command's own.
TEST(Help, OfTheProgramsCommandsFitsEightyColumns) {
  ASSERT_FALSE(cli::Commands().empty());
  std::vector<std::string> texts = {HelpFor(cli::Commands())};
  for (const Command& c : cli::Commands()) {
    const std::string help(c.Help);
    EXPECT_TRUE(help.starts_with("Usage: wrenlet " + std::string(c.Name) + " ")) << help;
    EXPECT_NE(help.find("  -h, --help "), std::string::npos) << help;
    texts.push_back(help);
  }
  for (const std::string& text : texts) {
    EXPECT_TRUE(text.ends_with("\n"));
    for (const auto& line : Lines(text)) EXPECT_LE(line.size(), 80u) << line;
  }
}

TEST(Version, IsTheProgramsNameAndVersionThenTheCopyright) {
  clitest::Captured out;
  cli::PrintVersion(out.File());
  EXPECT_EQ(out.Text(), "wrenlet 2.14\nCopyright (c) 1993-2026 by WrenLet Software\n");
}

}  // namespace
