#include "cli/exchange_jobs.h"

#include <fcntl.h>
#include <sys/stat.h>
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
#include "cli/usage.h"
#include "labels/countries.h"
#include "platform/runtime.h"

namespace cli {

using namespace addressbook;

namespace {

constexpr char Importing[] = "wrenlet import";
constexpr char Exporting[] = "wrenlet export";


// The whole of fd; false with errno set when a read fails.
bool ReadAll(int fd, std::string& bytes) {
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
}

bool ReadInput(const std::string& name, std::string& bytes, std::string* why) {
  if (name == "-") {
    if (ReadAll(STDIN_FILENO, bytes)) return true;
    *why = std::string("cannot read standard input: ") + std::strerror(errno);
    return false;
  }
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *why = "cannot open '" + name + "': " + std::strerror(errno);
    return false;
  }
  bool ok = ReadAll(fd, bytes);
  int err = errno;
  ::close(fd);
  if (!ok) *why = "cannot read '" + name + "': " + std::strerror(err);
  return ok;
}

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
  std::vector<ImportFile> files;
  for (const std::string& name : request.Files) {
    ImportFile file{name, {}};
    std::string why;
    if (!ReadInput(name, file.Bytes, &why)) {
      SayError(err, Importing, why + "; nothing was imported");
      return Exit::NoInput;
    }
    files.push_back(std::move(file));
  }

  const ImportOptions& options = request.Options;
  try {
    AddressRecord header;
    std::vector<AddressRecord> book;
    HeldBook held;
    if (options.DryRun) {
      std::string why;
      if (!ReadAddressSnapshot(book, &why)) {
        SayError(err, Importing, why);
        return Exit::IoError;
      }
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
      // No book yet is an empty one, which the save then makes.
      ReadAddressFile(header, book);
    }

    ImportPlan plan = PlanImport(book, files, options);
    for (const Message& m : plan.Messages) std::fprintf(err, "%s\n", FormatMessage(m, options.Strict).c_str());
    if (plan.Refused) {
      std::fprintf(err, "%s\n", plan.Summary.c_str());
      return Exit::DataError;
    }
    if (options.DryRun) {
      std::fprintf(err, "%s\n", plan.Summary.c_str());
      if (!WriteOut(out, WriteCsv(plan.Added, false))) {
        SayError(err, Importing, std::string("write error: ") + std::strerror(errno));
        return Exit::IoError;
      }
      return Exit::Ok;
    }
    // Nothing new is no reason to turn the book into its own backup.
    if (!plan.Added.empty() || options.Replace) {
      SaveAddresses(header, plan.Book);
    }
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
  if (!ReadAddressSnapshot(book, &why)) {
    SayError(err, Exporting, why);
    return Exit::IoError;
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
