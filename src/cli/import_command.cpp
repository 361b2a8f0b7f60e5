#include "cli/import_command.h"

#include <string>
#include <utility>

#include "addressbook/carddav_source.h"
#include "addressbook/exchange/text_codec.h"
#include "cli/exchange_jobs.h"
#include "cli/import_sources.h"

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

constexpr OptionSpec List{'\0', "list"};
constexpr OptionSpec Book{'\0', "book", true};
constexpr OptionSpec User{'\0', "user", true};
constexpr OptionSpec CaCert{'\0', "cacert", true};

constexpr OptionSpec Options[] = {Format, Delimiter,   Encoding, Replace, Partial, Strict,
                                  DryRun, HomeCountry, List,     Book,    User,    CaCert};

constexpr std::string_view Help =
    "Usage: wrenlet import [OPTION]... SOURCE...\n"
    "  or:  wrenlet import --list [OPTION]... URL\n"
    "Add the contacts of vCard (2.1, 3.0, 4.0) and CSV files to the address book.\n"
    "A SOURCE is a file (- is standard input), a folder (a vdir, as khard and\n"
    "vdirsyncer keep one: every *.vcf in it, in the order of their names), or the\n"
    "https:// URL of a CardDAV server (http:// only to this machine): the server's\n"
    "address finds the user's address books, a URL of one takes it as it is.\n"
    "Each contact becomes one address of six fields (Name 30, Street 30, City 30,\n"
    "State 15, Zip 10, Phone 15 characters), after the addresses already there.\n"
    "Characters the book cannot hold are written as the nearest it has, or as\n"
    "'?'; a field too long is cut.  Each of these, and each repeat of an address\n"
    "already there (skipped), is one line on standard error, then a summary.\n"
    "While another WrenLet holds the book (its Address Data menu, or an import),\n"
    "nothing is imported.\n"
    "\n"
    "Options:\n"
    "      --format=FORMAT     read the files as csv or vcard (found from the\n"
    "                          content otherwise)\n"
    "      --delimiter=CHAR    the CSV field separator, one character (, ; | :) or\n"
    "                          tab (found from the header line otherwise)\n"
    "      --encoding=NAME     the CSV files' character set, any iconv knows (UTF-8\n"
    "                          otherwise, Windows-1252 from the first row that is\n"
    "                          not)\n"
    "      --replace           the sources replace the whole book\n"
    "      --partial           when not all fit in the 201 addresses, add the ones\n"
    "                          that fit and read no further (otherwise nothing\n"
    "                          is added)\n"
    "      --strict            refuse the import on any warning\n"
    "  -n, --dry-run           say what would be added, cut, transliterated and\n"
    "                          skipped, list the addresses as CSV on standard\n"
    "                          output, and change nothing\n"
    "      --home-country=NAME\n"
    "                          a country name to drop without a warning (the\n"
    "                          locale's country is one); may be repeated\n"
    "      --list              list the address books of the server at URL, one a\n"
    "                          line as NAME, a tab and its URL; import nothing\n"
    "      --book=NAME         of a server's several address books, the one\n"
    "                          named NAME (or the last part of its path)\n"
    "      --user=NAME         log in to the server as NAME (else the URL's\n"
    "                          NAME@, else the login of ~/.netrc)\n"
    "      --cacert=FILE       trust the CA certificates in FILE besides the\n"
    "                          system's (a private CA); a certificate neither\n"
    "                          vouches for is always refused\n"
    "  -h, --help              show this help and exit\n"
    "\n"
    "Servers: the password is taken from ~/.netrc (machine HOST login NAME password\n"
    "WORD), else asked on the terminal without echo when the server asks for it;\n"
    "it is never taken from the command line and never written anywhere.  Basic\n"
    "or Digest, as the server asks.  A server must connect within 10 seconds, send\n"
    "something at least every 20 seconds and each answer within 120 seconds, of\n"
    "at most 16 MiB; redirects are followed to the same scheme, host and port\n"
    "only.  The cards come 50 to a request (addressbook-multiget), else one by\n"
    "one; on a terminal the count shows, and Ctrl-C stops with nothing changed.\n"
    "\n"
    "Exit status: 0 when imported (an import that changes nothing saves nothing);\n"
    "64 for a bad argument, or a server of several address books without --book;\n"
    "65 when a source cannot be read as contacts, holds none, a server's answer is\n"
    "not an address book, or the addresses do not fit (nothing is changed); 66\n"
    "when a source is not there or cannot be read; 69 when a server cannot be\n"
    "reached or does not answer in time, or its certificate is not trusted; 74\n"
    "when anything but its mode or owner keeps the book from being changed (a\n"
    "read-only file system, a folder of its name); 75 when another WrenLet\n"
    "holds the book; 77 when the book's mode or owner keep it from being changed,\n"
    "or the server refuses the user name and password; 130 or 143 when stopped\n"
    "by Ctrl-C or SIGTERM; or the number of a run-time error of the book's save.\n";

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
  // A country given by one of its names or codes is the country under all
  // of them.
  for (const std::string& name : call.Args.Values(HomeCountry))
    for (std::string& also : cli::CountryNames(name)) o.HomeCountry.push_back(std::move(also));
  for (const std::string& source : request.Files)
    if (const std::string problem = SourceProblem(source); !problem.empty()) return call.UsageError(problem);
  if (const std::string* v = call.Args.Last(Book)) request.Server.Book = *v;
  if (const std::string* v = call.Args.Last(User)) request.Server.User = *v;
  if (const std::string* v = call.Args.Last(CaCert)) request.Server.CaFile = *v;
  if (call.Args.Has(List)) {
    if (request.Files.size() != 1 || !addressbook::IsUrlSource(request.Files.front()))
      return call.UsageError("--list takes one URL, of a CardDAV server");
    return ListBooks(request.Files.front(), request.Server, "wrenlet import", call.Out, call.Err);
  }
  return cli::RunImport(request, call.Out, call.Err);
}

}  // namespace

Command ImportCommand() {
  return {"import",
          "add the contacts of vCard and CSV files, vdirs and CardDAV servers",
          "wrenlet import contacts.vcf   add a phone's or mail program's contacts",
          Help,
          Options,
          1,
          Command::AnyNumber,
          Run};
}

}  // namespace cli
