// The two commands as the command line runs them: their options reach the
// jobs, a bad value is a usage error, and --help answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "cli/command.h"
#include "cli/export_command.h"
#include "cli/import_command.h"
#include "exchange/exchange_fixture.h"
#include "headless/fixture.h"
#include "support/cases.h"

using namespace exchange_test;

namespace {

struct Ran {
  int Code;
  std::string Out, Err;
};

Ran RunWords(const cli::Command& command, const std::vector<std::string>& words) {
  clitest::Captured out, err;
  int code = cli::RunCommand(command, words, out.File(), err.File());
  return {code, out.Text(), err.Text()};
}

class ExchangeCommandLine : public Headless {};

struct UsageCase {
  const char* what;
  bool Import;
  std::vector<std::string> Words;
  std::string Err;
};

TEST_F(ExchangeCommandLine, BadWordsAreUsageErrors) {
  const UsageCase cases[] = {
      {"import needs a file", true, {}, "wrenlet import: missing operand\nTry 'wrenlet import --help'.\n"},
      {"an unknown format",
       true,
       {"--format=xml", "a.csv"},
       "wrenlet import: invalid format 'xml' (csv or vcard)\nTry 'wrenlet import --help'.\n"},
      {"an unknown delimiter",
       true,
       {"--delimiter=|", "a.csv"},
       "wrenlet import: invalid delimiter '|' (, ; or tab)\nTry 'wrenlet import --help'.\n"},
      {"export takes no file operand",
       false,
       {"book.csv"},
       "wrenlet export: extra argument 'book.csv'\nTry 'wrenlet export --help'.\n"},
      {"an unknown export format",
       false,
       {"--format", "ldif"},
       "wrenlet export: invalid format 'ldif' (csv or vcard)\nTry 'wrenlet export --help'.\n"},
  };
  support::ForEachCase(cases, [](const UsageCase& c) {
    Ran ran = RunWords(c.Import ? cli::ImportCommand() : cli::ExportCommand(), c.Words);
    EXPECT_EQ(ran.Code, 64);
    EXPECT_EQ(ran.Err, c.Err);
    EXPECT_EQ(ran.Out, "");
  });
}

TEST_F(ExchangeCommandLine, HelpNamesEveryOption) {
  for (const cli::Command& command : {cli::ImportCommand(), cli::ExportCommand()}) {
    Ran ran = RunWords(command, {"--help"});
    EXPECT_EQ(ran.Code, 0);
    EXPECT_TRUE(ran.Out.starts_with("Usage: wrenlet " + std::string(command.Name) + " ")) << ran.Out;
    for (const cli::OptionSpec& o : command.Options)
      EXPECT_NE(ran.Out.find("--" + std::string(o.Long)), std::string::npos) << command.Name << " --" << o.Long;
    std::size_t start = 0;
    for (std::size_t end; (end = ran.Out.find('\n', start)) != std::string::npos; start = end + 1)
      EXPECT_LE(end - start, 80U) << ran.Out.substr(start, end - start);
  }
}

TEST_F(ExchangeCommandLine, TheOptionsReachTheJob) {
  m.WriteFile("tabs.txt", "Name\tStreet,with comma\nAnn\t1 A St, Rear\n");
  Ran dry = RunWords(cli::ImportCommand(), {"--delimiter=tab", "-n", "tabs.txt"});
  EXPECT_EQ(dry.Code, 0) << dry.Err;
  EXPECT_EQ(dry.Out, "Name,Street,City,State,Zip,Phone\r\nAnn,,,,,\r\n");  // "Street,with comma" is no known name
  EXPECT_FALSE(m.FileExists("ADDRESS.DAT"));

  Ran imported = RunWords(cli::ImportCommand(), {"--format", "csv", "--delimiter=tab", "tabs.txt"});
  EXPECT_EQ(imported.Code, 0) << imported.Err;
  Ran vcard = RunWords(cli::ExportCommand(), {"--format=vcard"});
  EXPECT_EQ(vcard.Out, "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nN:Ann;;;;\r\nEND:VCARD\r\n");
  Ran bom = RunWords(cli::ExportCommand(), {"--bom", "-o", "-"});
  EXPECT_EQ(bom.Out, "\xEF\xBB\xBFName,Street,City,State,Zip,Phone\r\nAnn,,,,,\r\n");
  Ran file = RunWords(cli::ExportCommand(), {"-o", "book.vcard"});
  EXPECT_EQ(file.Out, "");
  EXPECT_EQ(m.ReadFile("book.vcard"), vcard.Out);
}

TEST_F(ExchangeCommandLine, AHomeCountryGivenIsDroppedSilently) {
  m.WriteFile("a.vcf", "BEGIN:VCARD\nFN:A\nADR:;;1 A St;B;;1;Ruritania\nEND:VCARD\n");
  Ran warned = RunWords(cli::ImportCommand(), {"-n", "a.vcf"});
  EXPECT_NE(warned.Err.find("country \"Ruritania\" dropped"), std::string::npos) << warned.Err;
  Ran quiet = RunWords(cli::ImportCommand(), {"-n", "--home-country=Ruritania", "a.vcf"});
  EXPECT_EQ(quiet.Err.find("Ruritania"), std::string::npos) << quiet.Err;
  // A country the program knows is given under any of its names or codes.
  m.WriteFile("de.vcf", "BEGIN:VCARD\nFN:A\nADR:;;1 A St;Berlin;;10115;Deutschland\nEND:VCARD\n");
  Ran code = RunWords(cli::ImportCommand(), {"-n", "--home-country=DE", "de.vcf"});
  EXPECT_EQ(code.Err.find("Deutschland"), std::string::npos) << code.Err;
}

}  // namespace
