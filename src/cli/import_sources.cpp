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

SourceDocuments::~SourceDocuments() {
  for (const ImportFile& f : Files)
    if (f.Fd > STDIN_FILENO) ::close(f.Fd);
}

int ReadSources(const std::vector<std::string>& sources, const ServerOptions& server, std::string_view who,
                std::string_view nothing, SourceDocuments& documents, std::FILE* err) {
  std::vector<ImportFile>& files = documents.Files;
  const auto fail = [&](const std::string& why, int code) {
    SayError(err, who, why + (nothing.empty() ? "" : "; " + std::string(nothing)));
    return code;
  };
  for (const std::string& name : sources) {
    std::string why;
    if (IsUrlSource(name)) {
      CardDavResult result;
      if (const int code = ReadServer(name, server, false, who, nothing, result, err); code != Exit::Ok) return code;
      for (CardDavCard& card : result.Cards) files.push_back({std::move(card.Url), std::move(card.Text), -1});
    } else if (IsFolder(name)) {
      if (!ReadVdir(name, files, &why)) return fail(why, Exit::NoInput);
    } else {
      // Read as it comes, by the reader.
      const int fd = name == "-" ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) return fail("cannot open '" + name + "': " + std::strerror(errno), Exit::NoInput);
      files.push_back({name, {}, fd});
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
