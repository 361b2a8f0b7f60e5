#include "cli/program.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/help.h"
#include "cli/menus.h"
#include "cli/usage.h"
#include "print/print_options.h"

namespace cli {
namespace {

constexpr OptionSpec Directory{'C', "directory", true};
constexpr OptionSpec HelpOption{'h', "help"};
constexpr OptionSpec VersionOption{'V', "version"};
constexpr OptionSpec Options[] = {Directory, HelpOption, VersionOption};

// Each -C is taken from where the one before it led, as make and git do.
bool EnterFolders(const ParsedArguments& args, std::FILE* err) {
  for (const std::string& dir : args.Values(Directory)) {
    if (::chdir(dir.c_str()) != 0) {
      SayError(err, "wrenlet", "cannot change to '" + dir + "': " + std::strerror(errno));
      return false;
    }
  }
  return true;
}

}  // namespace

int Run(std::span<const std::string> args, const Program& program, std::FILE* out, std::FILE* err) {
  ParsedArguments parsed;
  std::string problem;
  if (!ParseArguments(args, Options, OperandMode::EndsOptions, parsed, &problem))
    return UsageError(err, "wrenlet", problem);

  // --help and --version answer at once, whatever follows; the first of them given wins.
  for (const GivenOption& o : parsed.Options) {
    if (o.Option == HelpOption) {
      PrintHelp(out, program.Commands);
      return FinishOutput(out, err, 0);
    }
    if (o.Option == VersionOption) {
      PrintVersion(out);
      return FinishOutput(out, err, 0);
    }
  }

  const Command* command = nullptr;
  if (!parsed.Operands.empty()) {
    const std::string& name = parsed.Operands.front();
    auto found = std::find_if(program.Commands.begin(), program.Commands.end(),
                              [&](const Command& c) { return c.Name == name; });
    if (found == program.Commands.end()) return UsageError(err, "wrenlet", "unknown command '" + name + "'");
    command = &*found;
  }

  if (!EnterFolders(parsed, err)) return Exit::NoInput;
  if (!command) return program.Menus();
  return RunCommand(*command, std::span(parsed.Operands).subspan(1), out, err);
}

int Main(int argc, char** argv) {
  // A failed write must come back as an error number, not kill the program.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  print::PreparePrintingEnvironment();

  const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
  return Run(args, {Commands(), RunMenus}, stdout, stderr);
}

}  // namespace cli
