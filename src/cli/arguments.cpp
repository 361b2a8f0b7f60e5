#include "cli/arguments.h"

#include <algorithm>

namespace cli {
namespace {

// The option `name` stands for: its exact long name, else the one long name
// it begins.  nullptr with why set when there is none or several.
const OptionSpec* FindLong(std::string_view name, std::string_view word, std::span<const OptionSpec> known,
                           std::string* why) {
  std::vector<const OptionSpec*> begun;
  for (const OptionSpec& s : known) {
    if (s.Long.empty()) continue;
    if (s.Long == name) return &s;
    if (s.Long.starts_with(name)) begun.push_back(&s);
  }
  if (begun.size() == 1 && !name.empty()) return begun.front();
  if (begun.empty() || name.empty()) {
    *why = "unrecognized option '" + std::string(word) + "'";
  } else {
    *why = "option '--" + std::string(name) + "' is ambiguous; possibilities:";
    for (const OptionSpec* s : begun) *why += " '--" + std::string(s->Long) + "'";
  }
  return nullptr;
}

const OptionSpec* FindShort(char letter, std::span<const OptionSpec> known) {
  auto found = std::find_if(known.begin(), known.end(), [&](const OptionSpec& s) { return s.Short == letter; });
  return found == known.end() ? nullptr : &*found;
}

}  // namespace

bool ParsedArguments::Has(const OptionSpec& option) const {
  return std::any_of(Options.begin(), Options.end(), [&](const GivenOption& o) { return o.Option == option; });
}

std::vector<std::string> ParsedArguments::Values(const OptionSpec& option) const {
  std::vector<std::string> values;
  for (const GivenOption& o : Options)
    if (o.Option == option) values.push_back(o.Value);
  return values;
}

const std::string* ParsedArguments::Last(const OptionSpec& option) const {
  const auto found =
      std::find_if(Options.rbegin(), Options.rend(), [&](const GivenOption& o) { return o.Option == option; });
  return found == Options.rend() ? nullptr : &found->Value;
}

bool ParseArguments(std::span<const std::string> args, std::span<const OptionSpec> known, OperandMode mode,
                    ParsedArguments& parsed, std::string* why) {
  parsed = {};
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--") {
      parsed.Operands.insert(parsed.Operands.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      return true;
    }
    if (word.size() < 2 || word[0] != '-') {  // an operand, "-" (standard input or output) among them
      if (mode == OperandMode::EndsOptions) {
        parsed.Operands.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
        return true;
      }
      parsed.Operands.push_back(word);
      continue;
    }

    if (word[1] == '-') {
      const std::string_view body = std::string_view(word).substr(2);
      const auto equals = body.find('=');
      const std::string_view name = body.substr(0, equals);
      const OptionSpec* option = FindLong(name, word, known, why);
      if (!option) return false;
      GivenOption given{*option, {}};
      if (equals != std::string_view::npos) {
        if (!option->TakesValue) {
          *why = "option '--" + std::string(option->Long) + "' doesn't allow an argument";
          return false;
        }
        given.Value = body.substr(equals + 1);
      } else if (option->TakesValue) {
        if (i + 1 == args.size()) {
          *why = "option '--" + std::string(option->Long) + "' requires an argument";
          return false;
        }
        given.Value = args[++i];
      }
      parsed.Options.push_back(std::move(given));
      continue;
    }

    // One or more letters; a letter that takes a value takes the rest of
    // the word, or else the next word, whatever it looks like.
    for (std::size_t at = 1; at < word.size(); ++at) {
      const char letter = word[at];
      const OptionSpec* option = FindShort(letter, known);
      if (!option) {
        *why = std::string("invalid option -- '") + letter + "'";
        return false;
      }
      GivenOption given{*option, {}};
      if (option->TakesValue) {
        if (at + 1 < word.size()) {
          given.Value = word.substr(at + 1);
        } else if (i + 1 < args.size()) {
          given.Value = args[++i];
        } else {
          *why = std::string("option requires an argument -- '") + letter + "'";
          return false;
        }
        parsed.Options.push_back(std::move(given));
        break;
      }
      parsed.Options.push_back(std::move(given));
    }
  }
  return true;
}

}  // namespace cli
