// The manual pages render with no warning from groff, and the README, the
// manual and the program's own --help name the same options, the same
// commands and the same exit codes.  The pages are read as groff renders
// them, so any markup that shows the same text passes.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/shell.h"

namespace {

const std::string Source = WRENLET_SOURCE_DIR;
const std::string Pages[] = {Source + "/man/wrenlet.1", Source + "/man/wrenlet.5"};

using support::Ran;

Ran Shell(const std::string& command) { return support::RunShell(command); }

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The page as plain text: no bold or underline, ASCII hyphens.
std::string Render(const std::string& page) {
  Ran r = Shell("groff -man -Tascii -P-c -P-b -P-u -P-o " + Quoted(page) + " 2>&1");
  EXPECT_EQ(r.Status, 0) << "groff is needed (tools/deps.sh): " << r.Output;
  return r.Output;
}

// The lines of a rendered section: from its heading at the left margin to the next.
std::vector<std::string> Section(const std::string& rendered, const std::string& heading) {
  std::vector<std::string> body;
  bool in = false;
  for (const auto& line : Lines(rendered)) {
    const bool isHeading = !line.empty() && line[0] != ' ' && line.find("WRENLET(") == std::string::npos &&
                           line.find("wrenlet 2") == std::string::npos;
    if (isHeading) {
      in = line == heading;
      continue;
    }
    if (in) body.push_back(line);
  }
  return body;
}

// The lines of a README section: from "## heading" to the next "## ".
std::vector<std::string> ReadmeSection(const std::string& heading) {
  std::ifstream in(Source + "/README.md");
  std::vector<std::string> body;
  bool found = false, inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("## ")) {
      inside = line == "## " + heading;
      found = found || inside;
      continue;
    }
    if (inside) body.push_back(line);
  }
  EXPECT_TRUE(found) << "no section '## " << heading << "' in the README";
  return body;
}

// Every -x and --long in `text`.
void AddOptions(const std::string& text, std::set<std::string>& options) {
  static const std::regex option(R"((^|[\s,`\[|])(--?[A-Za-z][-A-Za-z]*))");
  for (std::sregex_iterator m(text.begin(), text.end(), option), end; m != end; ++m) options.insert((*m)[2]);
}

// Every number of a list such as "129, 143" at the start of `text`.
void AddNumbers(const std::string& text, std::set<int>& numbers) {
  static const std::regex list(R"(^\d+(\s*,\s*\d+)*)");
  std::smatch m;
  if (!std::regex_search(text, m, list)) return;
  static const std::regex number(R"(\d+)");
  const std::string found = m.str();
  for (std::sregex_iterator n(found.begin(), found.end(), number), end; n != end; ++n)
    numbers.insert(std::stoi(n->str()));
}

// A .TP tag of a rendered page: the line starts at the tag's indent.
bool IsTag(const std::string& line) { return line.size() > 7 && line.starts_with("       ") && line[7] != ' '; }

struct Said {
  std::set<std::string> Options;
  std::set<std::string> Commands;
  std::set<int> ExitCodes;
};

Said FromManual() {
  Said said;
  const std::string page = Render(Pages[0]);
  for (const auto& line : Section(page, "OPTIONS"))
    if (IsTag(line) && line[7] == '-') AddOptions(line, said.Options);
  for (const auto& line : Section(page, "COMMANDS"))  // each command a subsection: "   wrenlet NAME ..."
    if (line.starts_with("   wrenlet ")) said.Commands.insert(line.substr(11, line.find(' ', 11) - 11));
  for (const auto& line : Section(page, "EXIT STATUS"))
    if (IsTag(line)) AddNumbers(line.substr(7), said.ExitCodes);
  return said;
}

Said FromReadme() {
  Said said;
  bool inCommands = false;
  for (const auto& line : ReadmeSection("Command line")) {
    if (line.starts_with("### ")) inCommands = line == "### Commands";
    if (line.starts_with("| `-")) AddOptions(line.substr(0, line.find('|', 1)), said.Options);
    if (inCommands && line.starts_with("- `wrenlet "))
      said.Commands.insert(line.substr(11, line.find_first_of(" `", 11) - 11));
  }
  for (const auto& line : ReadmeSection("Exit codes and error numbers"))
    if (line.starts_with("| ")) AddNumbers(line.substr(2), said.ExitCodes);
  return said;
}

Said FromHelp() {
  Said said;
  const Ran help = Shell(std::string(WRENLET_BINARY) + " --help");
  EXPECT_EQ(help.Status, 0);
  std::string block;
  for (const auto& line : Lines(help.Output)) {
    if (line.empty() || line[0] != ' ') {
      block = line;
      continue;
    }
    if (block == "Options:") AddOptions(line.substr(0, 22), said.Options);
    if (block.starts_with("Commands")) said.Commands.insert(line.substr(2, line.find(' ', 2) - 2));
  }
  return said;
}

TEST(ManualPages, RenderWithoutAWarning) {
  for (const auto& page : Pages) {
    const Ran r = Shell("groff -man -Tutf8 -ww -z " + Quoted(page) + " 2>&1");
    EXPECT_EQ(r.Status, 0) << page << " (groff is needed: tools/deps.sh)";
    EXPECT_EQ(r.Output, "") << page;
  }
}

TEST(ManualPages, CarryTheProgramsVersion) {
  const Ran version = Shell(std::string(WRENLET_BINARY) + " --version");
  ASSERT_EQ(version.Status, 0);
  const std::string first = version.Output.substr(0, version.Output.find('\n'));
  ASSERT_EQ(first.rfind("wrenlet ", 0), 0u) << first;
  for (const auto& page : Pages) {
    const auto lines = Lines(Render(page));
    ASSERT_FALSE(lines.empty()) << page;
    std::string footer;
    for (auto l = lines.rbegin(); l != lines.rend() && footer.empty(); ++l)
      if (l->find_first_not_of(' ') != std::string::npos) footer = *l;
    EXPECT_NE(footer.find(first + " "), std::string::npos) << page << ": " << footer;
  }
}

TEST(ManualPages, AgreeWithTheReadmeAndTheHelpOnOptionsCommandsAndExitCodes) {
  const Said manual = FromManual(), readme = FromReadme(), help = FromHelp();
  EXPECT_TRUE(manual.Options.contains("--directory")) << "the OPTIONS section was not read";
  EXPECT_TRUE(manual.ExitCodes.contains(64)) << "the EXIT STATUS section was not read";
  EXPECT_EQ(manual.Options, readme.Options);
  EXPECT_EQ(manual.Options, help.Options);
  EXPECT_EQ(manual.Commands, readme.Commands);
  EXPECT_EQ(manual.Commands, help.Commands);
  EXPECT_EQ(manual.ExitCodes, readme.ExitCodes);
}

}  // namespace
