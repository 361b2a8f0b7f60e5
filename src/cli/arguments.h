// GNU-style option parsing for the program and each of its commands:
// `-s`, `-s VALUE`, `-sVALUE`, bundled flags (`-ab`), `--long`,
// `--long=VALUE`, `--long VALUE`, unambiguous abbreviations of a long name,
// `-` as an operand and `--` ending the options.  A plain function over a
// table, with no global state, so each command parses its own words and a
// test feeds it strings.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct OptionSpec {
  char Short = '\0';      // '\0' when the option has no one-letter form
  std::string_view Long;  // without the dashes; empty when it has no long form
  bool TakesValue = false;

  bool operator==(const OptionSpec&) const = default;
};

struct GivenOption {
  OptionSpec Option;
  std::string Value;  // empty for an option without a value
};

struct ParsedArguments {
  std::vector<GivenOption> Options;  // in the order given
  std::vector<std::string> Operands;

  bool Has(const OptionSpec& option) const;
  // Every value given for `option`, in order.
  std::vector<std::string> Values(const OptionSpec& option) const;
  // The value given last for `option` (a later one overrides), nullptr when it was not given.
  const std::string* Last(const OptionSpec& option) const;
};

enum class OperandMode {
  Anywhere,     // options and operands may mix, as GNU programs allow
  EndsOptions,  // the first operand and every word after it are operands (a command word)
};

// Parses `args` (without the program's name) against `known`.  False with the
// problem in GNU getopt's words ("unrecognized option '--x'") when a word is
// no option of the table, an option lacks its value or has one it does not take.
bool ParseArguments(std::span<const std::string> args, std::span<const OptionSpec> known, OperandMode mode,
                    ParsedArguments& parsed, std::string* why);

}  // namespace cli
