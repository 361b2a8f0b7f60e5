#include "cli/help.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "shell/main_menu.h"
#include "shell/version.h"

namespace cli {
namespace {

void Put(std::FILE* out, std::string_view text) { std::fwrite(text.data(), 1, text.size(), out); }

std::string_view Trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

constexpr std::string_view About =
    "Print address labels and keep an address book of up to 201 addresses,\n"
    "through full-screen menus on an 80 x 25 terminal.\n";

constexpr std::string_view Options =
    "\n"
    "Options:\n"
    "  -C, --directory=DIR  work in DIR as if started there\n"
    "  -h, --help           show this help and exit\n"
    "  -V, --version        show the version and exit\n";

constexpr std::string_view Files =
    "\n"
    "The address book is ADDRESS.DAT in the current folder, or in DIR with -C;\n"
    "ADDRESS.BAK there is the book before its last save.  Labels go to the\n"
    "default CUPS printer; without one they are appended to LPT1.PRN there.\n";

constexpr std::string_view ExitStatus =
    "\n"
    "Exit status: 0 after the exit notice, 255 after Ctrl-C, 129 or 143 when the\n"
    "terminal was closed or the program was told to stop, or the number of the\n"
    "run-time error that stopped it when a file or the printer failed; 64 for a\n"
    "bad argument, 66 when DIR cannot be entered, 74 when this text cannot be\n"
    "written.\n";

constexpr std::string_view CommandExitStatus =
    "A command ends with 0, 64, 65 (bad input data), 66 (an input cannot be\n"
    "opened), 73 (an output cannot be made), 74 (an I/O error), 75 (another\n"
    "WrenLet has the book open), 130 or 143 (stopped by Ctrl-C or SIGTERM)\n"
    "or the number of a run-time error.\n";

constexpr std::string_view SeeAlso = "wrenlet(1) has the details, wrenlet(5) the book's files.\n";

}  // namespace

void PrintHelp(std::FILE* out, std::span<const Command> commands) {
  Put(out, "Usage: wrenlet [OPTION]...\n");
  if (!commands.empty()) Put(out, "  or:  wrenlet [OPTION]... COMMAND [ARGUMENT]...\n");
  Put(out, About);
  Put(out, Options);
  if (!commands.empty()) {
    Put(out, "\nCommands, each with its own options and 'wrenlet COMMAND --help':\n");
    for (const Command& c : commands) {
      std::string line = "  " + std::string(c.Name);
      line.resize(std::max<std::size_t>(line.size() + 2, 12), ' ');
      line += c.Summary;
      line += '\n';
      Put(out, line);
    }
  }
  Put(out, Files);
  Put(out, ExitStatus);
  if (!commands.empty()) Put(out, CommandExitStatus);
  Put(out, SeeAlso);
  Put(out, "\nExamples:\n  wrenlet -C ~/labels   the menus on the book in ~/labels\n");
  for (const Command& c : commands) {
    Put(out, "  ");
    Put(out, c.Example);
    Put(out, "\n");
  }
}

void PrintVersion(std::FILE* out) {
  // The years and the name are the exit notice's.
  std::fprintf(out, "wrenlet %s\n", shell::Version);
  const std::string copyright =
      "Copyright " + std::string(Trimmed(shell::ExitYearMark)) + " " + std::string(Trimmed(shell::AuthorCredit));
  std::fprintf(out, "%s\n", copyright.c_str());
}

}  // namespace cli
