#include "cli/import_command.h"

#include <string>

#include "addressbook/exchange/text_codec.h"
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
    "standard error, then a summary.  While another WrenLet holds the book (its\n"
    "Address Data menu, or an import), nothing is imported.\n"
    "\n"
    "Options:\n"
    "      --format=FORMAT     read the files as csv or vcard (found from the\n"
    "                          content otherwise)\n"
    "      --delimiter=CHAR    the CSV field separator, one character (, ; | :) or\n"
    "                          tab (found from the header line otherwise)\n"
    "      --encoding=NAME     the CSV files' character set, any iconv knows (UTF-8,\n"
    "                          else Windows-1252 otherwise)\n"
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
    "opened, 75 when another WrenLet holds the book, or the number of a\n"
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
    // Any one character that cannot be part of a field's text or its
    // quoting: | and : files are as common as ; ones.
    const std::string& d = *delimiter;
    const auto c = d.size() == 1 ? static_cast<unsigned char>(d[0]) : 0;
    if (d == "tab") o.Delimiter = '\t';
    else if (c == '\t' || (c > ' ' && c < 0x7F && c != '"')) o.Delimiter = d[0];
    else return call.UsageError("invalid delimiter '" + d + "' (one character other than \" or a blank, or tab)");
  }
  if (const std::string* encoding = call.Args.Last(Encoding)) {
    if (!addressbook::IsKnownCharset(*encoding))
      return call.UsageError("unknown character set '" + *encoding + "' (for example UTF-8, Windows-1252, ISO-8859-2)");
    o.Encoding = *encoding;
  }
  o.Replace = call.Args.Has(Replace);
  o.Partial = call.Args.Has(Partial);
  o.Strict = call.Args.Has(Strict);
  o.DryRun = call.Args.Has(DryRun);
  o.HomeCountry = cli::LocaleCountryNames();
  for (const std::string& name : call.Args.Values(HomeCountry)) o.HomeCountry.push_back(name);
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
