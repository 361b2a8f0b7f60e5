#include "cli/import_command.h"

#include <string>
#include <utility>

#include "cli/exchange_jobs.h"

namespace cli {
namespace {

constexpr OptionSpec Format{'\0', "format", true};
constexpr OptionSpec Delimiter{'\0', "delimiter", true};
constexpr OptionSpec Encoding{'\0', "encoding", true};
constexpr OptionSpec Replace{'\0', "replace"};
constexpr OptionSpec Partial{'\0', "partial"};
constexpr OptionSpec Strict{'\0', "strict"};
constexpr OptionSpec DryRun{'n', "dry-run"};
constexpr OptionSpec HomeCountry{'\0', "home-country", true};

constexpr OptionSpec Options[] = {Format, Delimiter, Encoding, Replace, Partial, Strict, DryRun, HomeCountry};

constexpr std::string_view Help =
    "Usage: wrenlet import [OPTION]... FILE...\n"
    "Add the contacts of vCard (2.1, 3.0, 4.0) and CSV files to the address book;\n"
    "FILE - is standard input.  Each contact becomes one address of six fields\n"
    "(Name 30, Street 30, City 30, State 15, Zip 10, Phone 15 characters), after\n"
    "the addresses already there.  Characters the book cannot hold are written\n"
    "as the nearest it has, or as '?'; a field too long is cut.  Each of these,\n"
    "and each repeat of an address already there (skipped), is one line on\n"
    "standard error, then a summary.  While another WrenLet has the book open\n"
    "in its Address Data menu, nothing is imported.\n"
    "\n"
    "Options:\n"
    "      --format=FORMAT     read the files as csv or vcard (found from the\n"
    "                          content otherwise)\n"
    "      --delimiter=CHAR    the CSV field separator: , ; or tab (found from the\n"
    "                          header line otherwise)\n"
    "      --encoding=NAME     the CSV files' character set (UTF-8, else\n"
    "                          Windows-1252 otherwise)\n"
    "      --replace           the files replace the whole book\n"
    "      --partial           when not all fit in the 201 addresses, add the ones\n"
    "                          that fit (otherwise nothing is added)\n"
    "      --strict            refuse the import on any warning\n"
    "  -n, --dry-run           say what would be added, cut, transliterated and\n"
    "                          skipped, list the addresses as CSV on standard\n"
    "                          output, and change nothing\n"
    "      --home-country=NAME\n"
    "                          a country name to drop without a warning (the\n"
    "                          locale's country is one); may be repeated\n"
    "  -h, --help              show this help and exit\n"
    "\n"
    "Exit status: 0 when imported, 65 when a file cannot be read as contacts or\n"
    "the addresses do not fit (nothing is changed), 66 when a FILE cannot be\n"
    "opened, 75 when another WrenLet has the book open, or the number of a\n"
    "run-time error of the book's save.\n";

int Run(const Invocation& call) {
  cli::ImportRequest request;
  request.Files = call.Args.Operands;
  addressbook::ImportOptions& o = request.Options;
  if (const std::string* format = call.Args.Last(Format)) {
    if (*format == "csv") o.Format = addressbook::ExchangeFormat::Csv;
    else if (*format == "vcard") o.Format = addressbook::ExchangeFormat::VCard;
    else return call.UsageError("invalid format '" + *format + "' (csv or vcard)");
  }
  if (const std::string* delimiter = call.Args.Last(Delimiter)) {
    if (*delimiter == "," || *delimiter == ";") o.Delimiter = (*delimiter)[0];
    else if (*delimiter == "tab" || *delimiter == "\t") o.Delimiter = '\t';
    else return call.UsageError("invalid delimiter '" + *delimiter + "' (, ; or tab)");
  }
  if (const std::string* encoding = call.Args.Last(Encoding)) o.Encoding = *encoding;
  o.Replace = call.Args.Has(Replace);
  o.Partial = call.Args.Has(Partial);
  o.Strict = call.Args.Has(Strict);
  o.DryRun = call.Args.Has(DryRun);
  o.HomeCountry = cli::LocaleCountryNames();
  // A country given by one of its names or codes is the country under all
  // of them.
  for (const std::string& name : call.Args.Values(HomeCountry))
    for (std::string& also : cli::CountryNames(name)) o.HomeCountry.push_back(std::move(also));
  return cli::RunImport(request, call.Out, call.Err);
}

}  // namespace

Command ImportCommand() {
  return {"import",
          "add the contacts of vCard and CSV files to the address book",
          "wrenlet import contacts.vcf   add a phone's or mail program's contacts",
          Help,
          Options,
          1,
          Command::AnyNumber,
          Run};
}

}  // namespace cli
