#include "cli/exchange_jobs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "addressbook/address_file.h"
#include "addressbook/address_lock.h"
#include "addressbook/address_snapshot.h"
#include "addressbook/exchange/exchange_writers.h"
#include "addressbook/exchange/text_codec.h"
#include "cli/exit_codes.h"
#include "cli/import_sources.h"
#include "cli/usage.h"
#include "platform/runtime.h"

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

// Writes path whole or not at all; false with why set.
bool WriteFileWhole(const std::string& path, const std::string& text, std::string* why) {
  std::string temp = path + ".XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    *why = "cannot create a file beside '" + path + "': " + std::strerror(errno);
    return false;
  }
  // mkstemp makes the file for its owner only; the export is an ordinary file.
  mode_t mask = ::umask(0);
  ::umask(mask);
  bool ok = ::fchmod(fd, 0666 & ~mask) == 0;
  for (std::size_t done = 0; ok && done < text.size();) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    else done += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  int err = errno;
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    *why = "cannot write '" + path + "': " + std::strerror(err);
  }
  return ok;
}

struct Country {
  const char* Code;
  std::vector<std::string> Names;
};

const Country Countries[] = {
    {"US", {"USA", "U.S.A.", "United States", "United States of America", "U.S."}},
    {"GB", {"UK", "U.K.", "United Kingdom", "Great Britain", "England", "Scotland", "Wales", "Northern Ireland"}},
    {"IE", {"Ireland", "Éire", "Eire"}},
    {"CA", {"Canada"}},
    {"AU", {"Australia"}},
    {"NZ", {"New Zealand"}},
    {"DE", {"Germany", "Deutschland", "BRD"}},
    {"AT", {"Austria", "Österreich"}},
    {"CH", {"Switzerland", "Schweiz", "Suisse", "Svizzera"}},
    {"FR", {"France"}},
    {"BE", {"Belgium", "België", "Belgique", "Belgien"}},
    {"NL", {"Netherlands", "Nederland", "The Netherlands", "Holland"}},
    {"LU", {"Luxembourg", "Luxemburg"}},
    {"DK", {"Denmark", "Danmark"}},
    {"SE", {"Sweden", "Sverige"}},
    {"NO", {"Norway", "Norge"}},
    {"FI", {"Finland", "Suomi"}},
    {"ES", {"Spain", "España"}},
    {"PT", {"Portugal"}},
    {"IT", {"Italy", "Italia"}},
    {"PL", {"Poland", "Polska"}},
    {"CZ", {"Czech Republic", "Czechia", "Česko"}},
    {"JP", {"Japan", "日本"}},
    {"MX", {"Mexico", "México"}},
    {"BR", {"Brazil", "Brasil"}},
};

}  // namespace

std::vector<std::string> LocaleCountryNames() {
  const char* locale = nullptr;
  for (const char* var : {"LC_ALL", "LC_ADDRESS", "LANG"}) {
    const char* value = std::getenv(var);
    if (value && *value) {
      locale = value;
      break;
    }
  }
  if (!locale) return {};
  // language_TERRITORY.codeset@modifier
  std::string_view name = locale;
  std::size_t underscore = name.find('_');
  if (underscore == std::string_view::npos || name.size() < underscore + 3) return {};
  std::string code = AsciiUpper(name.substr(underscore + 1, 2));
  for (const Country& c : Countries) {
    if (code != c.Code) continue;
    std::vector<std::string> names = c.Names;
    names.emplace_back(c.Code);
    return names;
  }
  return {code};
}

// "cannot change ADDRESS.DAT: Permission denied; nothing was imported", and
// 77 for its mode or owner, 74 for anything else.
int RefuseBook(std::FILE* err, const BookProblem& problem) {
  SayError(err, Importing, "cannot change " + problem.Name + ": " + problem.Reason + "; nothing was imported");
  return problem.NoPermission ? Exit::NoPermission : Exit::IoError;
}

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
                 "the address file is in use by another WrenLet (its Address Data menu is open); nothing was imported");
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
    if (!e.Message.empty()) std::fprintf(err, "%s\n", e.Message.c_str());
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
  if (!WriteFileWhole(request.File, text, &why)) {
    SayError(err, Exporting, why);
    return Exit::CantCreate;
  }
  return Exit::Ok;
}

}  // namespace cli
