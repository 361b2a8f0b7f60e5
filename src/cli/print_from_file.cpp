#include "cli/print_from_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "addressbook/exchange/contact_reading.h"
#include "addressbook/exchange/messages.h"
#include "cli/exchange_jobs.h"
#include "cli/exit_codes.h"

namespace cli {
namespace {

// All of fd; false with errno set when a read fails.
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

}  // namespace

FromFile ReadAddressesFrom(const std::string& name) {
  FromFile from;
  addressbook::ImportFile file{name, {}};
  const int fd = name == "-" ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || !ReadAll(fd, file.Bytes)) {
    from.Said.push_back("cannot read '" + name + "': " + std::strerror(errno));
    if (fd > STDIN_FILENO) ::close(fd);
    from.Code = Exit::NoInput;
    return from;
  }
  if (fd != STDIN_FILENO) ::close(fd);

  addressbook::ReadOptions options;
  options.HomeCountry = LocaleCountryNames();
  addressbook::MessageLog log;
  addressbook::RepeatFilter repeats;
  addressbook::ReadContacts read = addressbook::ReadContactsOf({file}, options, repeats, log);
  for (const addressbook::Message& m : log.All()) from.Said.push_back(addressbook::FormatMessage(m, false));
  if (log.Count(addressbook::Severity::Error) > 0) {
    from.Said.push_back("'" + name + "' cannot be read as addresses: nothing was printed");
    from.Code = Exit::DataError;
    return from;
  }
  for (addressbook::ReadContact& c : read.Contacts) from.Addresses.push_back(c.Mapped.Record);
  return from;
}

}  // namespace cli
