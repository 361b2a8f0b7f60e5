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
      {"a delimiter of two characters",
       true,
       {"--delimiter=;;", "a.csv"},
       "wrenlet import: invalid delimiter ';;' (one character other than \" or a blank, or tab)\n"
       "Try 'wrenlet import --help'.\n"},
      {"the quote as the delimiter",
       true,
       {"--delimiter=\"", "a.csv"},
       "wrenlet import: invalid delimiter '\"' (one character other than \" or a blank, or tab)\n"
       "Try 'wrenlet import --help'.\n"},
      {"an unknown character set",
       true,
       {"--encoding=klingon", "a.csv"},
       "wrenlet import: unknown character set 'klingon' (for example UTF-8, Windows-1252, ISO-8859-2)\n"
       "Try 'wrenlet import --help'.\n"},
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

// Any one character separates the fields, as | and : files do; a character
// set iconv knows reads the file.
TEST_F(ExchangeCommandLine, AnyOneCharacterIsADelimiterAndAnyKnownSetAnEncoding) {
  struct Case {
    const char* what;
    std::vector<std::string> Words;
    const char* File;
    const char* Listed;
  } cases[] = {
      {"a bar", {"--delimiter=|"}, "Name|Street|City\nAnn|1 A St, Rear|Erie\n", "Ann,\"1 A St, Rear\",Erie,,,\r\n"},
      {"a colon", {"--delimiter", ":"}, "Name:Zip\nBo:12345\n", "Bo,,,,12345,\r\n"},
      {"Latin-2", {"--encoding=ISO-8859-2"}, "Name\n\xA3ukasz\n", "Lukasz,,,,,\r\n"},
  };
  support::ForEachCase(cases, [&](const Case& c) {
    m.WriteFile("in.txt", c.File);
    std::vector<std::string> words = c.Words;
    words.insert(words.end(), {"-n", "--format=csv", "in.txt"});
    Ran dry = RunWords(cli::ImportCommand(), words);
    EXPECT_EQ(dry.Code, 0) << dry.Err;
    EXPECT_EQ(dry.Out, std::string("Name,Street,City,State,Zip,Phone\r\n") + c.Listed);
  });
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
