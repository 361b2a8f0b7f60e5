#include "cli/command.h"

#include <string>
#include <vector>

#include "cli/usage.h"
#include "platform/runtime.h"

namespace cli {
namespace {

constexpr OptionSpec HelpOption{'h', "help"};

std::string Who(const Command& command) { return "wrenlet " + std::string(command.Name); }

}  // namespace

int Invocation::UsageError(std::string_view problem) const { return cli::UsageError(Err, Who(Of), problem); }

int RunCommand(const Command& command, std::span<const std::string> words, std::FILE* out, std::FILE* err) {
  std::vector<OptionSpec> known{HelpOption};
  known.insert(known.end(), command.Options.begin(), command.Options.end());
  Invocation call{command, {}, out, err};
  std::string problem;
  if (!ParseArguments(words, known, OperandMode::Anywhere, call.Args, &problem)) return call.UsageError(problem);
  if (call.Args.Has(HelpOption)) {
    std::fwrite(command.Help.data(), 1, command.Help.size(), out);
    return FinishOutput(out, err, 0);
  }

  const auto operands = static_cast<int>(call.Args.Operands.size());
  if (operands < command.MinOperands) return call.UsageError("missing operand");
  if (command.MaxOperands != Command::AnyNumber && operands > command.MaxOperands)
    return call.UsageError("extra argument '" + call.Args.Operands[static_cast<std::size_t>(command.MaxOperands)] +
                           "'");

  int code = 0;
  std::string stop;
  // The platform stopped the job (or memory ran out): its number is the
  // exit code, its line the last word, as when the menus stop.
  if (auto end = platform::RunToEnd([&] { code = command.Run(call); })) {
    code = end->Code;
    stop = end->Message;
  }
  code = FinishOutput(out, err, code);
  if (!stop.empty()) std::fprintf(err, "%s\n", Printable(stop).c_str());
  return code;
}

}  // namespace cli
