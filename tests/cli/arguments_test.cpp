// The option parser on its own: every GNU form it takes, what it refuses and
// in which words, and the two ways operands end or do not end the options.
#include "cli/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cli::OperandMode;
using cli::OptionSpec;

constexpr OptionSpec Directory{'C', "directory", true};
constexpr OptionSpec Help{'h', "help"};
constexpr OptionSpec DryRun{'n', "dry-run"};
constexpr OptionSpec Dry{'\0', "dry"};  // a long name that begins another
constexpr OptionSpec Dump{'\0', "dump"};
constexpr OptionSpec Quiet{'q', ""};
constexpr OptionSpec Known[] = {Directory, Help, DryRun, Dry, Dump, Quiet};

struct Case {
  const char* Name;
  std::vector<std::string> Args;
  OperandMode Mode;
  // "long=value" or "long" (the letter for a letter-only option) per option given, in order.
  std::vector<std::string> Options;
  std::vector<std::string> Operands;
  const char* Problem;  // nullptr when the words parse
};

constexpr auto Any = OperandMode::Anywhere;
constexpr auto Ends = OperandMode::EndsOptions;

const Case Cases[] = {
    {"Nothing", {}, Any, {}, {}, nullptr},
    {"Letter", {"-h"}, Any, {"help"}, {}, nullptr},
    {"LongName", {"--help"}, Any, {"help"}, {}, nullptr},
    {"LetterOnly", {"-q"}, Any, {"q"}, {}, nullptr},
    {"LetterThenValueWord", {"-C", "dir"}, Any, {"directory=dir"}, {}, nullptr},
    {"LetterWithValueJoined", {"-Cdir"}, Any, {"directory=dir"}, {}, nullptr},
    {"LongWithEquals", {"--directory=dir"}, Any, {"directory=dir"}, {}, nullptr},
    {"LongThenValueWord", {"--directory", "dir"}, Any, {"directory=dir"}, {}, nullptr},
    {"EmptyValueAfterEquals", {"--directory="}, Any, {"directory="}, {}, nullptr},
    {"EqualsInsideTheValue", {"--directory=a=b"}, Any, {"directory=a=b"}, {}, nullptr},
    {"ValueWordThatLooksLikeAnOption", {"-C", "-h"}, Any, {"directory=-h"}, {}, nullptr},
    {"LongValueWordThatIsDashDash", {"--directory", "--"}, Any, {"directory=--"}, {}, nullptr},
    {"BundledLetters", {"-nhq"}, Any, {"dry-run", "help", "q"}, {}, nullptr},
    {"BundleEndingInAValue", {"-nCdir"}, Any, {"dry-run", "directory=dir"}, {}, nullptr},
    {"BundleTakingTheNextWord", {"-nC", "dir"}, Any, {"dry-run", "directory=dir"}, {}, nullptr},
    {"ValueSwallowsTheRestOfTheBundle", {"-Cnh"}, Any, {"directory=nh"}, {}, nullptr},
    {"Abbreviation", {"--dir=x"}, Any, {"directory=x"}, {}, nullptr},
    {"AbbreviationOfAFlag", {"--he"}, Any, {"help"}, {}, nullptr},
    {"ExactNameBeforeLongerOne", {"--dry"}, Any, {"dry"}, {}, nullptr},
    {"AbbreviationOfTheLongerOne", {"--dry-"}, Any, {"dry-run"}, {}, nullptr},
    {"RepeatedOptionKeptInOrder", {"-C", "a", "--directory=b"}, Any, {"directory=a", "directory=b"}, {}, nullptr},
    {"OperandsAmongOptions", {"a", "-n", "b"}, Any, {"dry-run"}, {"a", "b"}, nullptr},
    {"FirstOperandEndsTheOptions", {"-n", "a", "-h", "b"}, Ends, {"dry-run"}, {"a", "-h", "b"}, nullptr},
    {"UnknownOptionAfterTheFirstOperand", {"cmd", "-x"}, Ends, {}, {"cmd", "-x"}, nullptr},
    {"DashDashEndsTheOptions", {"-n", "--", "-h", "x"}, Any, {"dry-run"}, {"-h", "x"}, nullptr},
    {"DashDashBeforeACommandWord", {"--", "-h"}, Ends, {}, {"-h"}, nullptr},
    {"DashDashLaterIsAnOperand", {"a", "--", "b"}, Ends, {}, {"a", "--", "b"}, nullptr},
    {"LoneDashIsAnOperand", {"-", "-n"}, Any, {"dry-run"}, {"-"}, nullptr},
    {"EmptyWordIsAnOperand", {""}, Any, {}, {""}, nullptr},

    {"UnknownLong", {"--bogus"}, Any, {}, {}, "unrecognized option '--bogus'"},
    {"UnknownLongWithValue", {"--bogus=1"}, Any, {}, {}, "unrecognized option '--bogus=1'"},
    {"NoNameBeforeEquals", {"--=x"}, Any, {}, {}, "unrecognized option '--=x'"},
    {"UnknownLetter", {"-x"}, Any, {}, {}, "invalid option -- 'x'"},
    {"UnknownLetterInABundle", {"-nx"}, Any, {}, {}, "invalid option -- 'x'"},
    {"UnknownBeforeTheCommandWord", {"-x", "cmd"}, Ends, {}, {}, "invalid option -- 'x'"},
    {"LetterWithoutItsValue", {"-C"}, Any, {}, {}, "option requires an argument -- 'C'"},
    {"BundleWithoutItsValue", {"-nC"}, Any, {}, {}, "option requires an argument -- 'C'"},
    {"LongWithoutItsValue", {"--directory"}, Any, {}, {}, "option '--directory' requires an argument"},
    {"AbbreviationWithoutItsValue", {"--dir"}, Any, {}, {}, "option '--directory' requires an argument"},
    {"ValueForAFlag", {"--help=yes"}, Any, {}, {}, "option '--help' doesn't allow an argument"},
    {"Ambiguous",
     {"--d"},
     Any,
     {},
     {},
     "option '--d' is ambiguous; possibilities: '--directory' '--dry-run' '--dry' '--dump'"},
    {"AmbiguousBetweenTwo", {"--dr"}, Any, {}, {}, "option '--dr' is ambiguous; possibilities: '--dry-run' '--dry'"},
};

std::vector<std::string> Given(const cli::ParsedArguments& parsed) {
  std::vector<std::string> given;
  for (const auto& o : parsed.Options) {
    std::string text = o.Option.Long.empty() ? std::string(1, o.Option.Short) : std::string(o.Option.Long);
    if (o.Option.TakesValue) text += "=" + o.Value;
    given.push_back(text);
  }
  return given;
}

class ParseArguments : public ::testing::TestWithParam<Case> {};

TEST_P(ParseArguments, Case) {
  const Case& c = GetParam();
  cli::ParsedArguments parsed;
  parsed.Operands = {"left over from before"};
  std::string problem;
  const bool ok = cli::ParseArguments(c.Args, Known, c.Mode, parsed, &problem);
  if (c.Problem) {
    EXPECT_FALSE(ok);
    EXPECT_EQ(problem, c.Problem);
    return;
  }
  ASSERT_TRUE(ok) << problem;
  EXPECT_EQ(Given(parsed), c.Options);
  EXPECT_EQ(parsed.Operands, c.Operands);
}

INSTANTIATE_TEST_SUITE_P(Words, ParseArguments, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.Name); });

TEST(ParsedArguments, AnswersByTheOptionWhateverFormItWasGivenIn) {
  const std::vector<std::string> args = {"-C", "a", "-n", "--directory=b", "--dir", "c"};
  cli::ParsedArguments parsed;
  std::string problem;
  ASSERT_TRUE(cli::ParseArguments(args, Known, Any, parsed, &problem));
  EXPECT_TRUE(parsed.Has(Directory));
  EXPECT_TRUE(parsed.Has(DryRun));
  EXPECT_FALSE(parsed.Has(Help));
  EXPECT_FALSE(parsed.Has(Dry));
  EXPECT_EQ(parsed.Values(Directory), (std::vector<std::string>{"a", "b", "c"}));
  ASSERT_NE(parsed.Last(Directory), nullptr);
  EXPECT_EQ(*parsed.Last(Directory), "c");
  EXPECT_EQ(parsed.Last(Help), nullptr);
  EXPECT_TRUE(parsed.Values(Help).empty());
}

}  // namespace
