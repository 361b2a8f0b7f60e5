#include "cli/export_command.h"

#include <string>

#include "cli/exchange_jobs.h"

namespace cli {
namespace {

constexpr OptionSpec Format{'\0', "format", true};
constexpr OptionSpec Output{'o', "output", true};
constexpr OptionSpec Bom{'\0', "bom"};

constexpr OptionSpec Options[] = {Format, Output, Bom};

constexpr std::string_view Help =
    "Usage: wrenlet export [OPTION]...\n"
    "Write the address book for other programs, in UTF-8: CSV with the header\n"
    "line Name,Street,City,State,Zip,Phone (what gLabels' merge and spreadsheets\n"
    "read), or vCard 3.0 for contacts programs.  The book is read as it stands;\n"
    "another WrenLet may have it open.\n"
    "\n"
    "Options:\n"
    "      --format=FORMAT  csv or vcard (vcard for an output FILE named *.vcf or\n"
    "                       *.vcard, csv otherwise)\n"
    "  -o, --output=FILE    write FILE, whole or not at all, instead of standard\n"
    "                       output\n"
    "      --bom            begin the CSV with a UTF-8 byte order mark, as some\n"
    "                       spreadsheet programs want\n"
    "  -h, --help           show this help and exit\n"
    "\n"
    "Exit status: 0 when written, 73 when FILE cannot be made, 74 when the book\n"
    "cannot be read or the output cannot be written.\n";

int Run(const Invocation& call) {
  cli::ExportRequest request;
  if (const std::string* format = call.Args.Last(Format)) {
    if (*format == "csv") request.Format = addressbook::ExchangeFormat::Csv;
    else if (*format == "vcard") request.Format = addressbook::ExchangeFormat::VCard;
    else return call.UsageError("invalid format '" + *format + "' (csv or vcard)");
  }
  if (const std::string* file = call.Args.Last(Output)) {
    if (file->empty()) return call.UsageError("an empty output file name");
    if (*file != "-") request.File = *file;
  }
  request.Bom = call.Args.Has(Bom);
  return cli::RunExport(request, call.Out, call.Err);
}

}  // namespace

Command ExportCommand() {
  return {"export",
          "write the address book as CSV or vCard",
          "wrenlet export -o book.csv    the book for gLabels or a spreadsheet",
          Help,
          Options,
          0,
          0,
          Run};
}

}  // namespace cli
