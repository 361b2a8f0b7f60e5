#include "cli/print_command.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "addressbook/book_read.h"
#include "addressbook/exchange/text_codec.h"
#include "addressbook/record_selection.h"
#include "cli/exchange_jobs.h"
#include "cli/exit_codes.h"
#include "cli/label_text.h"
#include "cli/print_from_file.h"
#include "cli/print_run.h"
#include "cli/progress_line.h"
#include "cli/stop_signals.h"
#include "cli/usage.h"
#include "labels/address_layout.h"
#include "labels/countries.h"
#include "platform/runtime.h"
#include "print/destination.h"
#include "print/output_file.h"
#include "print/printer.h"
#include "print/printer_settings.h"
#include "print/sheet_catalog.h"

namespace cli {
namespace {

using addressbook::AddressRecord;

constexpr OptionSpec Records{'r', "records", true};
constexpr OptionSpec Return{'\0', "return", true};
constexpr OptionSpec Text{'\0', "text"};
constexpr OptionSpec Copies{'c', "copies", true};
constexpr OptionSpec DryRun{'n', "dry-run"};
constexpr OptionSpec Output{'o', "output", true};
constexpr OptionSpec Printer{'P', "printer", true};
constexpr OptionSpec Sheet{'\0', "sheet", true};
constexpr OptionSpec Start{'\0', "start", true};
constexpr OptionSpec Outline{'\0', "outline"};
constexpr OptionSpec From{'\0', "from", true};
constexpr OptionSpec Book{'\0', "book", true};
constexpr OptionSpec User{'\0', "user", true};
constexpr OptionSpec CaCert{'\0', "cacert", true};
constexpr OptionSpec ListSheetsOption{'\0', "list-sheets"};
constexpr OptionSpec Layout{'\0', "layout", true};
constexpr OptionSpec HomeCountry{'\0', "home-country", true};
constexpr OptionSpec Options[] = {Records, Return, Text, Copies, DryRun, Output,           Printer, Sheet,      Start,
                                  Outline, From,   Book, User,   CaCert, ListSheetsOption, Layout,  HomeCountry};

constexpr char Who[] = "wrenlet print";
constexpr int MaxCopies = 32767;

constexpr std::string_view Help =
    "Usage: wrenlet print small [OPTION]...\n"
    "  or:  wrenlet print large --return=N [OPTION]...\n"
    "  or:  wrenlet print small|large --text [OPTION]... LINE...\n"
    "  or:  wrenlet print --list-sheets\n"
    "Print a label for each address of the book, or for those of --records, with\n"
    "the layouts the Labels menus print: the small label's \"To\" address, or the\n"
    "large label with record N as the return address (and a label of its own\n"
    "only when --records names it).  With --text, print one free-style label of\n"
    "the LINEs instead.  All labels go out as one job.\n"
    "\n"
    "Options:\n"
    "  -r, --records=LIST  the records to print, as 1-20,35,40- (default: all but\n"
    "                      the return address)\n"
    "      --from=SOURCE   the addresses of a vCard or CSV file ('-': standard\n"
    "                      input), a vdir folder or a CardDAV URL, read as\n"
    "                      'wrenlet import' reads it, instead of the book;\n"
    "                      --records and --return count in it\n"
    "      --book=NAME     --from URL: the address book NAME of several\n"
    "      --user=NAME     --from URL: log in as NAME\n"
    "      --cacert=FILE   --from URL: trust the CA certificates of FILE too\n"
    "      --return=N      record N is the return address on large labels\n"
    "      --layout=LAYOUT classic (the default: name, street, city and state,\n"
    "                      zip) or postal (the last lines as the country's post\n"
    "                      writes them, and the country when it is not the home\n"
    "                      one)\n"
    "      --home-country=NAME\n"
    "                      the home country, a name or a code (default: the\n"
    "                      locale's): the book's addresses and those without a\n"
    "                      country follow its rules\n"
    "      --text          the operands are the lines of one free-style label: up\n"
    "                      to 4 on small, 16 on large, 60 characters each\n"
    "  -c, --copies=N      print each label N times, 1 to 32767 (default 1)\n"
    "  -n, --dry-run       list what would print and the number of labels; print\n"
    "                      nothing\n"
    "  -o, --output=FILE   write the printed bytes to FILE ('-': standard output),\n"
    "                      put in its place once whole; the PDF instead when FILE\n"
    "                      ends in .pdf, or with a sheet option or WRENLET_JOB\n"
    "  -P, --printer=NAME  print to the CUPS destination NAME\n"
    "      --sheet=NAME    on a printer that takes sheets, labels on the sheet\n"
    "                      template NAME (\"Avery 5160\") instead of the default\n"
    "      --start=N       begin on the Nth cell of the first sheet\n"
    "      --outline       draw every cell's edge, for a test print on plain paper\n"
    "                      (--start and --outline put a PDF file on sheets)\n"
    "      --list-sheets   list the names of the sheet templates installed\n"
    "  -h, --help          show this help and exit\n"
    "\n"
    "Without -o or -P the labels go where the menus print them: the destination\n"
    "of the Printer menu's settings ('man 5 wrenlet'), with its sheet and offset,\n"
    "else the default CUPS destination, or else LPT1.PRN in the working folder.\n"
    "While printing to a terminal's standard error the count so far is shown;\n"
    "Ctrl-C, SIGTERM or SIGHUP stop after the label being printed, and the job,\n"
    "FILE too, keeps every label printed until then.  A FILE that cannot be\n"
    "written whole is left as it was.\n"
    "\n"
    "Exit status: 0 when every label is printed; 64 for a bad argument, a sheet\n"
    "that is not installed or a start cell that is not on it; 65 for an empty\n"
    "book or source, a record not in it or a source refused as the import\n"
    "refuses it; 66 when there is no book or the --from source is not there; 69\n"
    "when its server cannot be reached; 73 when FILE cannot be made; 74 when the\n"
    "book cannot be read or FILE written; 77 when the server refuses the user;\n"
    "129, 130 or 143 when stopped by SIGHUP, Ctrl-C or SIGTERM; 160 when the\n"
    "printer fails.\n"
    "\n"
    "Examples:\n"
    "  wrenlet print small                 a small label for every address\n"
    "  wrenlet print large --return=1 -r 2-  large labels from record 1 to the rest\n"
    "  wrenlet print small --text -c 40 'Fragile' 'Handle with care'\n";

// A whole number from `low` to `high`, all of the word.
bool ReadNumber(const std::string& word, int low, int high, int& n) {
  if (word.empty() || word.size() > 6) return false;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), n);
  return error == std::errc() && end == word.data() + word.size() && n >= low && n <= high;
}

std::string Counted(long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Code page 437 text as the terminal shows it.
std::string Shown(const std::string& cp437) { return addressbook::Cp437ToUtf8(cp437); }

// UTF-8 lines on one line; a byte 0 of the book shows as the blank the
// screen shows for it.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) {
    if (!out.empty()) out += " / ";
    for (const char c : l) out += c == '\0' ? ' ' : c;
  }
  return out;
}

std::string Amount(const PrintRun& run) {
  std::string text = Counted(run.Labels(), "label", "labels");
  if (!run.FreeStyle()) text += " for " + Counted(static_cast<long>(run.Addresses.size()), "address", "addresses");
  return text;
}

// Makes `printer` the program's printer while it lives, and the one before
// it again afterwards.
class Installed {
 public:
  explicit Installed(print::Printer& printer) : before_(print::CurrentPrinter()) { print::InstallPrinter(&printer); }
  ~Installed() { print::InstallPrinter(&before_); }
  Installed(const Installed&) = delete;
  Installed& operator=(const Installed&) = delete;

 private:
  print::Printer& before_;
};

// The free-style lines of the operands into the run; false after saying
// why when one cannot be printed.
bool TakeText(const Invocation& call, PrintRun& run) {
  for (std::size_t i = 1; i < call.Args.Operands.size(); ++i) {
    std::string line, problem;
    std::vector<std::string> notes;
    if (!LabelText(call.Args.Operands[i], LineWidth, line, notes, &problem)) {
      SayError(call.Err, Who, "line " + std::to_string(i) + ": " + problem);
      return false;
    }
    for (const auto& note : notes) SayError(call.Err, Who, "line " + std::to_string(i) + ": " + note);
    run.Text.push_back(line);
  }
  return true;
}

// The selected addresses of the book into the run; the exit code after
// saying why when there are none to print, else 0.
int TakeAddresses(const Invocation& call, const std::string* from, const ServerOptions& server,
                  const std::vector<addressbook::RecordRange>* named, int returnRecord, PrintRun& run) {
  std::vector<labels::MailAddress> book;
  const std::string holder = from ? "'" + *from + "'" : "the book";
  if (from) {
    if (const int code = ReadAddressesFrom(*from, server, run.Layout, CountryNames(run.HomeCountry), call.Err, book);
        code != 0)
      return code;
    if (book.empty()) {
      SayError(call.Err, Who, holder + " holds no address");
      return Exit::DataError;
    }
  } else {
    std::vector<AddressRecord> records;
    std::string why;
    switch (addressbook::ReadBook(records, &why)) {
      case addressbook::BookRead::Missing:
        SayError(call.Err, Who, std::string("no address book here: no ") + addressbook::AddressFileName);
        return Exit::NoInput;
      case addressbook::BookRead::Failed: SayError(call.Err, Who, why); return Exit::IoError;
      case addressbook::BookRead::Denied: SayError(call.Err, Who, why); return Exit::NoPermission;
      case addressbook::BookRead::Read: break;
    }
    for (const AddressRecord& r : records) book.push_back(labels::AddressOfRecord(r));
    if (book.empty()) {
      SayError(call.Err, Who, "the address book is empty");
      return Exit::DataError;
    }
  }
  const int count = static_cast<int>(book.size());
  std::vector<int> records;
  std::string problem;
  const std::vector<addressbook::RecordRange> every = {{1, 0}};
  if (!addressbook::SelectRecords(named ? *named : every, count, records, &problem, holder)) {
    SayError(call.Err, Who, problem);
    return Exit::DataError;
  }
  if (returnRecord > count) {
    SayError(call.Err, Who,
             "there is no record " + std::to_string(returnRecord) + " for the return address: " + holder +
                 " holds records 1 to " + std::to_string(count));
    return Exit::DataError;
  }
  if (returnRecord > 0) {
    run.ReturnAddress = book[static_cast<std::size_t>(returnRecord - 1)];
    // The sender gets no label to itself unless it is asked for.
    if (!named) std::erase(records, returnRecord);
    if (records.empty()) {
      SayError(call.Err, Who,
               "record " + std::to_string(returnRecord) + " is the return address and " + holder +
                   " holds no other: --records=" + std::to_string(returnRecord) + " prints its label");
      return Exit::DataError;
    }
  }
  for (const int n : records) run.Addresses.push_back(book[static_cast<std::size_t>(n - 1)]);
  return 0;
}

void ListRun(const Invocation& call, const PrintRun& run) {
  if (run.FreeStyle()) {
    std::vector<std::string> text;
    for (const std::string& line : run.Text) text.push_back(Shown(line));
    std::fprintf(call.Out, "text  %s\n", Joined(text).c_str());
  } else {
    if (run.Stock == print::LabelStock::Large) std::fprintf(call.Out, "from  %s\n", Joined(ReturnLinesOf(run)).c_str());
    for (const labels::MailAddress& to : run.Addresses)
      std::fprintf(call.Out, "to    %s\n", Joined(LinesOf(run, to)).c_str());
  }
  std::fprintf(call.Out, "%s, %s each\n", Amount(run).c_str(), Counted(run.Copies, "copy", "copies").c_str());
}

// Where the printer's last job went: the file, or the CUPS queue and the
// job's name there ("labels as job labels-7").
std::string Where(const print::Printer& printer) {
  const std::vector<print::PrintedJob> jobs = printer.PrintedJobs();
  if (jobs.empty()) return "the printer";
  const print::PrintedJob& job = jobs.back();
  std::string where = job.Destination;
  if (job.Went == print::PrintedJob::Way::Cups && job.JobId != 0)
    where += " as job " + job.Destination + "-" + std::to_string(job.JobId);
  if (!job.Kind.empty() && job.Kind != "raw") where += ", as " + job.Kind;
  return where;
}

// Prints the run on `printer`; the exit code.  A raw output file is named
// as the user named it, a printer by where its job went.  A stop signal
// ends the job after the label being printed: what was printed is kept, in
// an output file too.
int PrintOn(const Invocation& call, print::Printer& printer, const std::string& output, const PrintRun& run) {
  Installed installed(printer);
  ProgressLine progress(call.Err, "printing");
  const StopSignals signals;
  long printed = 0;
  const auto where = [&] { return output.empty() ? Where(printer) : output; };
  try {
    printed = PrintLabels(run, [&](long n) {
      progress.Show(n, run.Labels());
      return signals.Caught() == 0;
    });
    printer.EndJob();
  } catch (const print::OutputFailed& e) {
    progress.Clear();
    SayError(call.Err, Who, "cannot write " + where() + ": " + e.Reason);
    return Exit::IoError;
  } catch (const platform::ProgramExit&) {
    progress.Clear();
    throw;
  }
  progress.Clear();
  if (const int signal = signals.Caught()) {
    SayError(call.Err, Who,
             "stopped by " + StopName(signal) + " after " + Counted(printed, "label", "labels") + " of " +
                 std::to_string(run.Labels()) + ", sent to " + where());
    return 128 + signal;
  }
  // A CUPS job was taken whole and did not fail at once: that it was sent
  // is all that is known.
  const std::vector<print::PrintedJob> jobs = printer.PrintedJobs();
  const bool cups = output.empty() && !jobs.empty() && jobs.back().Went == print::PrintedJob::Way::Cups;
  std::fprintf(call.Err, "%s %s to %s\n", cups ? "sent" : "printed", Amount(run).c_str(), Printable(where()).c_str());
  // Labels cut to fit a sheet's cells, as the menus say it at their end.
  const std::string remarks = printer.Remarks();
  for (std::size_t at = 0, end; (end = remarks.find('\n', at)) != std::string::npos; at = end + 1)
    SayError(call.Err, Who, remarks.substr(at, end - at));
  return 0;
}

// The installed sheet templates, one line each: name, paper, labels.
int ListSheetTemplates(const Invocation& call) {
  print::SheetFindings found;
  if (!print::ListSheets(&found)) {
    SayError(call.Err, Who, "cannot read the sheet templates: " + found.Why);
    return Exit::IoError;
  }
  for (const std::string& line : found.Skipped) SayError(call.Err, Who, line);
  // Most names fit the column; a longer one pushes its line on.
  for (const print::SheetChoice& s : found.Sheets) {
    char size[64];
    std::snprintf(size, sizeof size, "%.4g x %.4g in", s.CellWidth / 72, s.CellHeight / 72);
    std::fprintf(call.Out, "%-16s %-9s %3d labels of %-15s %s\n", Printable(s.Name).c_str(),
                 Printable(s.PaperId).c_str(), s.Cells, size, Printable(s.Description).c_str());
  }
  return 0;
}

// What a printer that lays out pages is told, checked before anything is
// read or printed: the sheet named is installed and the start cell on it.
// For a PDF file the whole layout is known here; a queue's own paper
// chooses its default sheet only when it is asked, so without a sheet named
// its start cell is checked then.  0, or the exit code after saying why.
int CheckLayout(const Invocation& call, const print::Destination& destination, print::LabelStock stock) {
  const bool pdf = destination.Is == print::Destination::Kind::PdfOutput;
  if (!pdf && (destination.Is != print::Destination::Kind::Cups || destination.Layout.Sheet.empty())) return 0;
  print::SheetFindings found;
  const bool fits = print::CheckPdfLayout(destination.Layout, stock, &found);
  for (const std::string& line : found.Skipped) SayError(call.Err, Who, line);
  // Without the plugin nothing is known: the first label says so, as it
  // does in the menus.
  if (fits || found.NoReader) return 0;
  return call.UsageError(found.Why + " ('wrenlet print --list-sheets' lists the sheets)");
}

int RunPrint(const Invocation& call) {
  const ParsedArguments& args = call.Args;
  if (args.Has(ListSheetsOption)) {
    if (!args.Operands.empty()) return call.UsageError("extra argument '" + args.Operands.front() + "'");
    return ListSheetTemplates(call);
  }
  if (args.Operands.empty()) return call.UsageError("missing operand");
  PrintRun run;
  const std::string& stock = args.Operands.front();
  if (stock == "small") {
    run.Stock = print::LabelStock::Small;
  } else if (stock == "large") {
    run.Stock = print::LabelStock::Large;
  } else {
    return call.UsageError("unknown label stock '" + stock + "': small or large");
  }

  const bool text = args.Has(Text);
  const std::size_t lines = args.Operands.size() - 1;
  if (!text && lines > 0) return call.UsageError("extra argument '" + args.Operands[1] + "'");
  if (text) {
    if (lines == 0) return call.UsageError("--text needs the lines of the label");
    if (lines > static_cast<std::size_t>(FreeStyleLines(run.Stock)))
      return call.UsageError("a " + stock + " label takes at most " + std::to_string(FreeStyleLines(run.Stock)) +
                             " lines");
    if (args.Has(Records) || args.Has(Return) || args.Has(From))
      return call.UsageError("--text prints no addresses: no --records, --return or --from with it");
  } else if (run.Stock == print::LabelStock::Large && !args.Has(Return)) {
    return call.UsageError("large address labels need --return=N, the record of the return address");
  } else if (run.Stock == print::LabelStock::Small && args.Has(Return)) {
    return call.UsageError("small labels carry no return address");
  }
  if (args.Has(Output) && args.Has(Printer)) return call.UsageError("-o and --printer do not go together");
  // How a printer that lays out pages places the labels, and the addresses
  // on them: the menus' settings, the environment over them, and what the
  // words add.
  print::PrinterSettings settings;
  if (std::string why; !settings.Load(&why)) SayError(call.Err, Who, why + ": the printer settings there are not used");
  if (const std::string* name = args.Last(Layout)) {
    if (!labels::ParseLayout(*name, &run.Layout))
      return call.UsageError("unknown layout '" + *name + "': classic or postal");
  } else {
    labels::ParseLayout(settings.AddressLayout(), &run.Layout);
  }
  const std::string* home = args.Last(HomeCountry);
  run.HomeCountry = home ? *home : labels::LocaleCountry();
  print::Destination destination = print::DestinationFromEnvironment(settings);
  print::PrintOptions& layout = destination.Layout;
  const bool layoutGiven = args.Has(Sheet) || args.Has(Start) || args.Has(Outline);
  if (const std::string* sheet = args.Last(Sheet)) layout.Sheet = *sheet;
  if (const std::string* start = args.Last(Start); start && !ReadNumber(*start, 1, 9999, layout.StartCell))
    return call.UsageError("'" + *start + "' is no cell number");
  if (args.Has(Outline)) layout.Outline = true;
  if (const std::string* path = args.Last(Output)) {
    destination = print::OutputDestination(*path, layout, layoutGiven);
    if (destination.Is == print::Destination::Kind::PdfOutput && *path == "-")
      return call.UsageError("the PDF goes to a file: -o - writes the raw bytes only");
    // Cells and their edges are a sheet's: asked for without a sheet, they
    // ask for the default one.
    print::PrintOptions& asked = destination.Layout;
    if (destination.Is == print::Destination::Kind::PdfOutput && asked.Sheet.empty() && asked.Job.empty() &&
        (args.Has(Start) || args.Has(Outline)))
      asked.Job = "sheets";
  } else if (const std::string* name = args.Last(Printer)) {
    destination.Is = print::Destination::Kind::Cups;
    destination.Name = *name;
  }
  settings.AddTo(destination);

  if (const std::string* copies = args.Last(Copies); copies && !ReadNumber(*copies, 1, MaxCopies, run.Copies))
    return call.UsageError("'" + *copies + "' is no number of copies from 1 to " + std::to_string(MaxCopies));
  int returnRecord = 0;
  if (const std::string* r = args.Last(Return); r && !ReadNumber(*r, 1, 99999, returnRecord))
    return call.UsageError("'" + *r + "' is no record number");
  std::vector<addressbook::RecordRange> ranges;
  if (const std::string* list = args.Last(Records)) {
    std::string problem;
    if (!addressbook::ParseSelection(*list, ranges, &problem)) return call.UsageError(problem);
  }
  if (const int code = CheckLayout(call, destination, run.Stock); code != 0) return code;

  ServerOptions server;
  if (const std::string* from = args.Last(From)) {
    if (const std::string problem = SourceProblem(*from); !problem.empty()) return call.UsageError(problem);
    if (const std::string* v = args.Last(Book)) server.Book = *v;
    if (const std::string* v = args.Last(User)) server.User = *v;
    if (const std::string* v = args.Last(CaCert)) server.CaFile = *v;
  } else if (args.Has(Book) || args.Has(User) || args.Has(CaCert)) {
    return call.UsageError("--book, --user and --cacert are for --from URL");
  }

  if (text) {
    if (!TakeText(call, run)) return Exit::DataError;
  } else if (const int code =
                 TakeAddresses(call, args.Last(From), server, args.Has(Records) ? &ranges : nullptr, returnRecord, run);
             code != 0) {
    return code;
  }

  if (args.Has(DryRun)) {
    ListRun(call, run);
    return 0;
  }
  const std::unique_ptr<print::Printer> printer = print::OpenPrinter(destination);
  // An output file is looked at here, so that one that cannot be made is
  // said as such; nothing takes its place before the job is whole.
  if (std::string why; !printer->Prepare(&why)) {
    SayError(call.Err, Who, "cannot make " + destination.Name + ": " + why);
    return Exit::CantCreate;
  }
  const bool raw = destination.Is == print::Destination::Kind::RawOutput;
  const std::string output = raw ? (destination.Name == "-" ? "standard output" : destination.Name) : std::string();
  return PrintOn(call, *printer, output, run);
}

}  // namespace

Command PrintCommand() {
  return {"print",
          "print labels for many addresses, or a free-style label, at once",
          "wrenlet print small -r 1-20      a small label for each of records 1 to 20",
          Help,
          Options,
          0,
          Command::AnyNumber,
          RunPrint};
}

}  // namespace cli
