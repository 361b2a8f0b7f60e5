#include "cli/import_sources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "addressbook/carddav_source.h"
#include "addressbook/exchange/vdir_reader.h"
#include "cli/exit_codes.h"
#include "cli/progress_line.h"
#include "cli/stop_signals.h"
#include "cli/usage.h"

namespace cli {

using namespace addressbook;

namespace {

// The whole of fd; false with errno set when a read fails.
bool ReadAll(int fd, std::string& bytes) {
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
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
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *why = "cannot open '" + name + "': " + std::strerror(errno);
    return false;
  }
  const bool ok = ReadAll(fd, bytes);
  const int error = errno;
  ::close(fd);
  if (!ok) *why = "cannot read '" + name + "': " + std::strerror(error);
  return ok;
}

bool IsFolder(const std::string& name) {
  struct stat st {};
  return name != "-" && ::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int ExitFor(CardDavFault fault, int signal) {
  switch (fault) {
    case CardDavFault::None: return Exit::Ok;
    case CardDavFault::NeedsPassword:
    case CardDavFault::Refused: return Exit::NoPermission;
    case CardDavFault::Unreachable: return Exit::Unavailable;
    case CardDavFault::NotFound: return Exit::NoInput;
    case CardDavFault::NotAddressBook: return Exit::DataError;
    case CardDavFault::Ambiguous: return Exit::Usage;
    case CardDavFault::Stopped: return 128 + (signal != 0 ? signal : SIGINT);
  }
  return Exit::Unavailable;
}

// One server read, with the count on a terminal and the stop signals noted.
int ReadServer(const std::string& url, const ServerOptions& server, bool listOnly, std::string_view who,
               std::string_view nothing, CardDavResult& result, std::FILE* err) {
  CardDavSource source;
  source.Url = url;
  source.User = server.User;
  source.CaFile = server.CaFile;
  source.Book = server.Book;
  source.ListOnly = listOnly;
  const StopSignals signals;
  ProgressLine progress(err, "fetching", " cards");
  source.Progress = [&](int fetched, int total) { progress.Show(fetched, total); };
  source.Stop = [&] { return signals.Caught() != 0; };
  result = ReadCardDav(source);
  progress.Clear();
  if (result.Fault == CardDavFault::None) return Exit::Ok;
  const int signal = signals.Caught();
  std::string text = result.Message;
  if (result.Fault == CardDavFault::Stopped)
    text = std::string("stopped by ") + (signal == SIGTERM ? "SIGTERM" : "Ctrl-C") + " while reading " + url;
  SayError(err, who, text + (nothing.empty() ? "" : "; " + std::string(nothing)));
  return ExitFor(result.Fault, signal);
}

}  // namespace

std::string SourceProblem(const std::string& operand) {
  if (!IsUrlSource(operand)) return {};
  SourceUrl url;
  std::string why;
  return ParseSourceUrl(operand, url, &why) ? std::string() : why;
}

int ReadSources(const std::vector<std::string>& sources, const ServerOptions& server, std::string_view who,
                std::string_view nothing, std::vector<ImportFile>& files, std::FILE* err) {
  const auto fail = [&](const std::string& why, int code) {
    SayError(err, who, why + (nothing.empty() ? "" : "; " + std::string(nothing)));
    return code;
  };
  for (const std::string& name : sources) {
    std::string why;
    if (IsUrlSource(name)) {
      CardDavResult result;
      if (const int code = ReadServer(name, server, false, who, nothing, result, err); code != Exit::Ok) return code;
      for (CardDavCard& card : result.Cards) files.push_back({std::move(card.Url), std::move(card.Text)});
    } else if (IsFolder(name)) {
      if (!ReadVdir(name, files, &why)) return fail(why, Exit::NoInput);
    } else {
      ImportFile file{name, {}};
      if (!ReadInput(name, file.Bytes, &why)) return fail(why, Exit::NoInput);
      files.push_back(std::move(file));
    }
  }
  return Exit::Ok;
}

int ListBooks(const std::string& url, const ServerOptions& server, std::string_view who, std::FILE* out,
              std::FILE* err) {
  CardDavResult result;
  if (const int code = ReadServer(url, server, true, who, "", result, err); code != Exit::Ok) return code;
  for (const CardDavBook& book : result.Books) std::fprintf(out, "%s\t%s\n", book.Name.c_str(), book.Url.c_str());
  if (std::fflush(out) != 0) {
    SayError(err, who, std::string("write error: ") + std::strerror(errno));
    return Exit::IoError;
  }
  return Exit::Ok;
}

}  // namespace cli
