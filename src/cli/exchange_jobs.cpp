#include "cli/exchange_jobs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "addressbook/address_file.h"
#include "addressbook/address_lock.h"
#include "addressbook/address_snapshot.h"
#include "addressbook/exchange/exchange_writers.h"
#include "addressbook/exchange/text_codec.h"
#include "cli/exit_codes.h"
#include "cli/import_sources.h"
#include "cli/stop_signals.h"
#include "cli/usage.h"
#include "labels/countries.h"
#include "platform/runtime.h"
#include "print/output_file.h"

namespace cli {

using namespace addressbook;

namespace {

constexpr char Importing[] = "wrenlet import";
constexpr char Exporting[] = "wrenlet export";

// Lets the book go however the import ends.
class HeldBook {
 public:
  HeldBook() = default;
  HeldBook(const HeldBook&) = delete;
  HeldBook& operator=(const HeldBook&) = delete;
  ~HeldBook() { UnlockAddressBook(); }
};

bool WriteOut(std::FILE* out, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
}

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && EqualsNoCase(s.substr(s.size() - suffix.size()), suffix);
}

// "cannot change ADDRESS.DAT: Permission denied; nothing was imported", and
// 77 for its mode or owner, 74 for anything else.
int RefuseBook(std::FILE* err, const BookProblem& problem) {
  SayError(err, Importing, "cannot change " + problem.Name + ": " + problem.Reason + "; nothing was imported");
  return problem.NoPermission ? Exit::NoPermission : Exit::IoError;
}

}  // namespace

std::vector<std::string> CountryNames(std::string_view name) {
  const labels::Country* c = labels::FindCountry(name);
  if (!c) return name.empty() ? std::vector<std::string>{} : std::vector<std::string>{std::string(name)};
  std::vector<std::string> names{std::string(c->Name)};
  for (const std::string_view other : c->Names)
    if (!other.empty()) names.emplace_back(other);
  names.emplace_back(c->Code);
  return names;
}

std::vector<std::string> LocaleCountryNames() { return CountryNames(labels::LocaleCountry()); }

int RunImport(const ImportRequest& request, std::FILE* out, std::FILE* err) {
  SourceDocuments inputs;
  if (const int code = ReadSources(request.Files, request.Server, Importing, "nothing was imported", inputs, err);
      code != Exit::Ok)
    return code;

  const ImportOptions& options = request.Options;
  try {
    AddressRecord header;
    std::vector<AddressRecord> book;
    HeldBook held;
    BookProblem problem;
    if (options.DryRun) {
      std::string why;
      bool denied = false;
      if (!ReadAddressSnapshot(book, &why, &denied)) {
        SayError(err, Importing, why);
        return denied ? Exit::NoPermission : Exit::IoError;
      }
      // Said now, as the import itself would.
      if (!BookChangeable(&problem)) return RefuseBook(err, problem);
    } else {
      LockResult lock = LockAddressBook();
      int lockError = errno;
      if (lock == LockResult::Busy) {
        SayError(err, Importing,
                 "the address book is held by another WrenLet; nothing was imported (try again when it has let it go)");
        return Exit::TempFail;
      }
      if (lock == LockResult::Unavailable) {
        SayError(err, Importing,
                 std::string("cannot make the lock file ") + LockFileName + " here: " + std::strerror(lockError) +
                     "; nothing was imported");
        return Exit::CantCreate;
      }
      // No book yet is an empty one, which the save then makes; a book that
      // is there but cannot be changed stays as it is.
      if (ReadAddressFile(header, book, &problem) == BookOpened::Failed) return RefuseBook(err, problem);
    }

    // The files are read as the plan is made, each message said as it comes.
    const ImportPlan plan = PlanImport(book, inputs.Files, options, [&](const Message& m) {
      std::fprintf(err, "%s\n", FormatMessage(m, options.Strict).c_str());
    });
    if (!plan.ReadFailure.empty()) {
      SayError(err, Importing, plan.ReadFailure + "; nothing was imported");
      return Exit::NoInput;
    }
    if (plan.Refused || options.DryRun) std::fprintf(err, "%s\n", plan.Summary.c_str());
    if (plan.Refused) return Exit::DataError;
    if (options.DryRun) {
      if (!WriteOut(out, WriteCsv(plan.Added, false))) {
        SayError(err, Importing, std::string("write error: ") + std::strerror(errno));
        return Exit::IoError;
      }
      return Exit::Ok;
    }
    // Nothing new is no reason to turn the book into its own backup.
    if (plan.Changed) SaveAddresses(header, plan.Book);
    std::fprintf(err, "%s\n", plan.Summary.c_str());
    return Exit::Ok;
  } catch (const platform::ProgramExit& e) {
    // The book's own read or save stopped with its run-time error.
    if (!e.Message.empty()) std::fprintf(err, "%s\n", Printable(e.Message).c_str());
    return e.Code;
  }
}

int RunExport(const ExportRequest& request, std::FILE* out, std::FILE* err) {
  std::vector<AddressRecord> book;
  std::string why;
  bool denied = false;
  if (!ReadAddressSnapshot(book, &why, &denied)) {
    SayError(err, Exporting, why);
    return denied ? Exit::NoPermission : Exit::IoError;
  }
  ExchangeFormat format = request.Format;
  if (format == ExchangeFormat::Detect)
    format = EndsWithNoCase(request.File, ".vcf") || EndsWithNoCase(request.File, ".vcard") ? ExchangeFormat::VCard
                                                                                            : ExchangeFormat::Csv;
  std::string text = format == ExchangeFormat::VCard ? WriteVCards(book) : WriteCsv(book, request.Bom);
  if (request.File.empty()) {
    if (!WriteOut(out, text)) {
      SayError(err, Exporting, std::string("write error: ") + std::strerror(errno));
      return Exit::IoError;
    }
    return Exit::Ok;
  }
  print::OutputFile file;
  if (!file.Open(request.File, &why)) {
    SayError(err, Exporting, "cannot make '" + request.File + "': " + why);
    return Exit::CantCreate;
  }
  // A stop signal while the file is written leaves the one before.
  const StopSignals signals;
  try {
    file.Write(text);
    if (const int signal = signals.Caught()) {
      file.Discard();
      SayError(err, Exporting, "stopped by " + StopName(signal) + ": '" + request.File + "' was not changed");
      return 128 + signal;
    }
    file.Commit();
  } catch (const print::OutputFailed& e) {
    SayError(err, Exporting, "cannot write '" + request.File + "': " + e.Reason);
    return Exit::IoError;
  }
  return Exit::Ok;
}

}  // namespace cli
