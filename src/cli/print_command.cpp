#include "cli/print_command.h"

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "addressbook/book_read.h"
#include "addressbook/record_selection.h"
#include "cli/exit_codes.h"
#include "cli/label_text.h"
#include "cli/print_from_file.h"
#include "cli/print_run.h"
#include "cli/stop_signals.h"
#include "cli/usage.h"
#include "platform/cp437.h"
#include "platform/runtime.h"
#include "print/destination.h"
#include "print/output_file.h"
#include "print/printer.h"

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
constexpr OptionSpec Options[] = {Records, Return, Text, Copies, DryRun, Output, Printer, Sheet, Start, Outline, From};

constexpr char Who[] = "wrenlet print";
constexpr int MaxCopies = 32767;

constexpr std::string_view Help =
    "Usage: wrenlet print small [OPTION]...\n"
    "  or:  wrenlet print large --return=N [OPTION]...\n"
    "  or:  wrenlet print small|large --text [OPTION]... LINE...\n"
    "Print a label for each address of the book, or for those of --records, with\n"
    "the layouts the Labels menus print: the small label's \"To\" address, or the\n"
    "large label with record N as the return address.  With --text, print one\n"
    "free-style label of the LINEs instead.  All labels go out as one job.\n"
    "\n"
    "Options:\n"
    "  -r, --records=LIST  the records to print, as 1-20,35,40- (default: all)\n"
    "      --from=FILE     the addresses of a vCard or CSV file, read as 'wrenlet\n"
    "                      import' reads it, instead of the book ('-': standard\n"
    "                      input); --records and --return count in the file\n"
    "      --return=N      record N is the return address on large labels\n"
    "      --text          the operands are the lines of one free-style label: up\n"
    "                      to 4 on small, 16 on large, 60 characters each\n"
    "  -c, --copies=N      print each label N times, 1 to 32767 (default 1)\n"
    "  -n, --dry-run       list what would print and the number of labels; print\n"
    "                      nothing\n"
    "  -o, --output=FILE   write the printed bytes to FILE ('-': standard output);\n"
    "                      the PDF instead when FILE ends in .pdf, or with a\n"
    "                      sheet option or WRENLET_JOB\n"
    "  -P, --printer=NAME  print to the CUPS destination NAME\n"
    "      --sheet=NAME    on a printer that takes sheets, labels on the sheet\n"
    "                      template NAME (\"Avery 5160\") instead of the default\n"
    "      --start=N       begin on the Nth cell of the first sheet\n"
    "      --outline       draw every cell's edge, for a test print on plain paper\n"
    "  -h, --help          show this help and exit\n"
    "\n"
    "Without -o or -P the labels go where the menus print them: the default CUPS\n"
    "destination, or else LPT1.PRN in the working folder.  While printing to a\n"
    "terminal's standard error the count so far is shown; Ctrl-C stops after the\n"
    "label being printed, and the job keeps every label printed until then.\n"
    "\n"
    "Exit status: 0 when every label is printed; 64 for a bad argument; 65 for an\n"
    "empty book or file, a record not in it or a file refused as the import\n"
    "refuses it; 66 when there is no book or the --from file cannot be read; 73\n"
    "when FILE cannot be made; 74 when the book cannot be read or FILE written;\n"
    "130 or 143 when stopped by Ctrl-C or SIGTERM; 160 when the printer fails.\n"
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
std::string Shown(const std::string& cp437) {
  std::string out;
  for (const char c : cp437) {
    char buf[4];
    int len = 0;
    cp437::AppendUtf8(cp437::ToUnicode(static_cast<std::uint8_t>(c)), buf, len);
    out.append(buf, static_cast<std::size_t>(len));
  }
  return out;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) {
    if (!out.empty()) out += " / ";
    out += Shown(l);
  }
  return out;
}

std::string Amount(const PrintRun& run) {
  std::string text = Counted(run.Labels(), "label", "labels");
  if (!run.FreeStyle()) text += " for " + Counted(static_cast<long>(run.Addresses.size()), "address", "addresses");
  return text;
}

// The count so far on a terminal's standard error, "printing 57/150", at
// most ten times a second; nothing on a file or a pipe.
class Progress {
 public:
  Progress(std::FILE* err, long total) : err_(err), total_(total), shown_(::isatty(::fileno(err)) == 1) {}

  void After(long printed) {
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    if (printed != 1 && printed != total_ && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    const std::string line = "printing " + std::to_string(printed) + "/" + std::to_string(total_);
    width_ = std::max(width_, line.size());
    std::fprintf(err_, "\r%s", line.c_str());
    std::fflush(err_);
  }

  // Takes the line away again, for the closing word.
  void Clear() {
    if (width_ == 0) return;
    std::fprintf(err_, "\r%s\r", std::string(width_, ' ').c_str());
    std::fflush(err_);
    width_ = 0;
  }

 private:
  std::FILE* err_;
  long total_;
  bool shown_;
  std::size_t width_ = 0;
  std::chrono::steady_clock::time_point last_{};
};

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
int TakeAddresses(const Invocation& call, const std::string* from, const std::vector<addressbook::RecordRange>& ranges,
                  int returnRecord, PrintRun& run) {
  std::vector<AddressRecord> book;
  const std::string holder = from ? "'" + *from + "'" : "the book";
  if (from) {
    FromFile read = ReadAddressesFrom(*from);
    for (const std::string& line : read.Said) SayError(call.Err, Who, line);
    if (read.Code != 0) return read.Code;
    book = std::move(read.Addresses);
    if (book.empty()) {
      SayError(call.Err, Who, holder + " holds no address");
      return Exit::DataError;
    }
  } else {
    std::string why;
    switch (addressbook::ReadBook(book, &why)) {
      case addressbook::BookRead::Missing:
        SayError(call.Err, Who, std::string("no address book here: no ") + addressbook::AddressFileName);
        return Exit::NoInput;
      case addressbook::BookRead::Failed: SayError(call.Err, Who, why); return Exit::IoError;
      case addressbook::BookRead::Read: break;
    }
    if (book.empty()) {
      SayError(call.Err, Who, "the address book is empty");
      return Exit::DataError;
    }
  }
  const int count = static_cast<int>(book.size());
  std::vector<int> records;
  std::string problem;
  if (!addressbook::SelectRecords(ranges, count, records, &problem, holder)) {
    SayError(call.Err, Who, problem);
    return Exit::DataError;
  }
  if (returnRecord > count) {
    SayError(call.Err, Who,
             "there is no record " + std::to_string(returnRecord) + " for the return address: " + holder +
                 " holds records 1 to " + std::to_string(count));
    return Exit::DataError;
  }
  if (returnRecord > 0) run.ReturnAddress = book[static_cast<std::size_t>(returnRecord - 1)];
  for (const int n : records) run.Addresses.push_back(book[static_cast<std::size_t>(n - 1)]);
  return 0;
}

void ListRun(const Invocation& call, const PrintRun& run) {
  if (run.FreeStyle()) {
    std::fprintf(call.Out, "text  %s\n", Joined(run.Text).c_str());
  } else {
    if (run.Stock == print::LabelStock::Large)
      std::fprintf(call.Out, "from  %s\n", Joined(ReturnLinesOf(run)).c_str());
    for (const AddressRecord& to : run.Addresses)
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
// as the user named it, a printer by where its job went.
int PrintOn(const Invocation& call, print::Printer& printer, const std::string& output, const PrintRun& run) {
  Installed installed(printer);
  Progress progress(call.Err, run.Labels());
  const StopSignals signals;
  long printed = 0;
  const auto where = [&] { return output.empty() ? Where(printer) : output; };
  try {
    printed = PrintLabels(run, [&](long n) {
      progress.After(n);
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
             std::string("stopped by ") + (signal == SIGINT ? "Ctrl-C" : "SIGTERM") + " after " +
                 Counted(printed, "label", "labels") + " of " + std::to_string(run.Labels()) + ", sent to " + where());
    return 128 + signal;
  }
  // A CUPS job was taken whole and did not fail at once: that it was sent
  // is all that is known.
  const std::vector<print::PrintedJob> jobs = printer.PrintedJobs();
  const bool cups = output.empty() && !jobs.empty() && jobs.back().Went == print::PrintedJob::Way::Cups;
  std::fprintf(call.Err, "%s %s to %s\n", cups ? "sent" : "printed", Amount(run).c_str(), where().c_str());
  // Labels cut to fit a sheet's cells, as the menus say it at their end.
  const std::string remarks = printer.Remarks();
  for (std::size_t at = 0, end; (end = remarks.find('\n', at)) != std::string::npos; at = end + 1)
    SayError(call.Err, Who, remarks.substr(at, end - at));
  return 0;
}

int RunPrint(const Invocation& call) {
  const ParsedArguments& args = call.Args;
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

  // How a printer that lays out pages places the labels: the menus' settings
  // from the environment, and what the words add.
  print::Destination destination = print::DestinationFromEnvironment();
  print::PrintOptions& layout = destination.Layout;
  const bool layoutGiven = args.Has(Sheet) || args.Has(Start) || args.Has(Outline);
  if (const std::string* sheet = args.Last(Sheet)) layout.Sheet = *sheet;
  if (const std::string* start = args.Last(Start); start && !ReadNumber(*start, 1, 9999, layout.StartCell))
    return call.UsageError("'" + *start + "' is no cell number");
  if (args.Has(Outline)) layout.Outline = true;
  if (const std::string* path = args.Last(Output)) {
    destination = print::OutputDestination(*path, layout, layoutGiven);
    if (destination.Is == print::Destination::Kind::PdfFile && *path == "-")
      return call.UsageError("the PDF goes to a file: -o - writes the raw bytes only");
  } else if (const std::string* name = args.Last(Printer)) {
    destination.Is = print::Destination::Kind::Cups;
    destination.Name = *name;
  }

  if (const std::string* copies = args.Last(Copies); copies && !ReadNumber(*copies, 1, MaxCopies, run.Copies))
    return call.UsageError("'" + *copies + "' is no number of copies from 1 to " + std::to_string(MaxCopies));
  int returnRecord = 0;
  if (const std::string* r = args.Last(Return); r && !ReadNumber(*r, 1, 99999, returnRecord))
    return call.UsageError("'" + *r + "' is no record number");
  std::vector<addressbook::RecordRange> ranges = {{1, 0}};
  if (const std::string* list = args.Last(Records)) {
    std::string problem;
    if (!addressbook::ParseSelection(*list, ranges, &problem)) return call.UsageError(problem);
  }

  if (text) {
    if (!TakeText(call, run)) return Exit::DataError;
  } else if (const int code = TakeAddresses(call, args.Last(From), ranges, returnRecord, run); code != 0) {
    return code;
  }

  if (args.Has(DryRun)) {
    ListRun(call, run);
    return 0;
  }
  const std::unique_ptr<print::Printer> printer = print::OpenPrinter(destination);
  const bool toFile = destination.Is != print::Destination::Kind::Cups;
  // An output file is made here, so that one that cannot be made is said as
  // such.
  if (std::string why; !printer->Prepare(&why)) {
    SayError(call.Err, Who, "cannot make " + destination.Name + ": " + why);
    return Exit::CantCreate;
  }
  const bool raw = destination.Is == print::Destination::Kind::RawOutput;
  const std::string output = raw ? (destination.Name == "-" ? "standard output" : destination.Name) : std::string();
  try {
    return PrintOn(call, *printer, output, run);
  } catch (const platform::ProgramExit&) {
    // A job refused before its first page (a sheet that is not there)
    // leaves no empty file behind.
    std::error_code ec;
    if (toFile && !raw && std::filesystem::file_size(destination.Name, ec) == 0 && !ec)
      std::filesystem::remove(destination.Name, ec);
    throw;
  }
}

}  // namespace

Command PrintCommand() {
  return {"print",
          "print labels for many addresses, or a free-style label, at once",
          "wrenlet print small -r 1-20      a small label for each of records 1 to 20",
          Help,
          Options,
          1,
          Command::AnyNumber,
          RunPrint};
}

}  // namespace cli
